/*
 * Numbers, reserves, digests, releases and cancels DAV rows in the database. ReservaDAV, LiberaDAV
 * and CancelaDAV open a transaction of their own and work inside retryOnConflict, starting it
 * again when it is no longer active; the methods that receive a transaction write in it and leave
 * the commit to the caller. DAV_MAC is the state shared between stations: TomaReserva writes this
 * station's address there and LiberaDAV sets it back to null. The digest methods compare the
 * stored digest with the stored values before they give out a new one.
 */
#include <dav/davregistros.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/pafcontrol.h>
#include <core/transactionguard.h>

#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtCore/QTime>

#include <ibase.h>
#include <iberror.h>

namespace {

// Either code tells ReservaSequencial that the key is taken, which is a reason to try the next
// number and not a failure.
bool davChaveRepetida(const FbError &e)
{
    return e.gdsCodes().contains(isc_unique_key_violation) || e.gdsCodes().contains(isc_no_dup);
}

qint64 davMaiorSequencial(FbTransaction &t, int motivo)
{
    FbStatement st(t, QStringLiteral("select max(DAV_SEQ) from DOCUMENTOAUXILIARVENDA where DAV_MOT = ?"));
    st.setParam(0, motivo);
    st.execute();
    // The maximum over no rows is one row holding null, so a motive without DAVs gives 0 and its
    // first number is 1.
    const qint64 maior = st.next() && !st.isNull(0) ? st.value(0).toLongLong() : 0;
    st.close();
    return maior;
}

// A missing column and a null both become an invalid QVariant, so the digest calls get the same
// input for either.
QVariant davCampo(const TClientDataSet &ds, const char *nome)
{
    const TField *f = ds.FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->Value() : QVariant();
}

} // namespace

DavRegistros::DavRegistros(FbDatabase &db, const QString &mac) : m_db(db), m_mac(mac.trimmed()) {}

qint64 DavRegistros::ProximoSequencial(int motivo)
{
    FbTransaction t(m_db, true, true);
    const qint64 proximo = davMaiorSequencial(t, motivo) + 1;
    t.commit();
    return proximo;
}

qint64 DavRegistros::ReservaSequencial(FbTransaction &transacao, int motivo)
{
    // The highest saved DAV is just the starting point, because a number may be claimed in
    // DAVSEQUENCIA before its DAV is visible here. With a highest of 120 and 121 already claimed,
    // the first insert breaks the key and the second stores and returns 122.
    qint64 numero = davMaiorSequencial(transacao, motivo) + 1;
    for (;;) {
        try {
            FbStatement st(transacao, QStringLiteral("insert into DAVSEQUENCIA (DSQ_MOT, DSQ_SEQ) values (?, ?)"));
            st.setParam(0, motivo);
            st.setParam(1, numero);
            st.execute();
            return numero;
        } catch (const FbError &e) {
            // Errors other than a repeated key must leave the loop, since a higher number would
            // not cure them and the loop has no other end.
            if (!davChaveRepetida(e))
                throw;
            ++numero;
        }
    }
}

Result<bool> DavRegistros::ReservaDAV(int davCod, const Currency &totalLista)
{
    struct Lido {
        bool achou = false;
        QString sit, mac;
        Currency tot;
    };
    const auto le = [&](FbTransaction &t) {
        Lido l;
        FbStatement st(
            t, QStringLiteral("select DAV_SIT, DAV_MAC, DAV_TOT from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"));
        st.setParam(0, davCod);
        st.execute();
        if (st.next()) {
            l.achou = true;
            l.sit = st.value(0).toString().trimmed();
            l.mac = st.value(1).toString().trimmed();
            l.tot = Currency::fromVariant(st.value(2));
        }
        st.close();
        return l;
    };
    // An empty text means no objection. The situation is tested before the station, so a cancelled
    // or finished DAV is reported as such even while DAV_MAC holds another address.
    const auto recusa = [&](const Lido &l) -> QString {
        if (l.sit == QLatin1String("C"))
            return QStringLiteral("DAV já foi cancelado, favor verificar!");
        if (l.sit == QLatin1String("F"))
            return QStringLiteral("DAV já foi finalizado, favor verificar!");
        if (!l.mac.isEmpty() && l.mac.compare(m_mac, Qt::CaseInsensitive) != 0)
            return QStringLiteral("Este DAV está sendo alterado em outro computador, favor verificar!");
        return QString();
    };

    bool atualizaLista = false;
    Result<bool> resultado(false);
    TransactionGuard g(m_db);
    // The body may run again after a conflict, so each way out of it assigns resultado afresh.
    retryOnConflict(g.transaction(), [&] {
        if (!g.transaction().isActive())
            g.transaction().start();
        const Lido l = le(g.transaction());
        if (!l.achou) {
            resultado = Result<bool>(false);
            return;
        }
        if (const QString r = recusa(l); !r.isEmpty()) {
            resultado = Result<bool>(Failure(r));
            return;
        }
        atualizaLista = l.tot != totalLista;
        if (TomaReserva(g.transaction(), davCod)) {
            resultado = Result<bool>(atualizaLista);
            return;
        }
        // No row was updated although the first read allowed it, so the DAV changed in between.
        // Reading it again finds the present reason; when none shows any more, the other-computer
        // text is used.
        const QString r = recusa(le(g.transaction()));
        resultado = Result<bool>(Failure(
            r.isEmpty() ? QStringLiteral("Este DAV está sendo alterado em outro computador, favor verificar!") : r));
    });
    // A refusal skips the commit, as it has no reservation to keep.
    if (resultado)
        g.commit();
    return resultado;
}

bool DavRegistros::TomaReserva(FbTransaction &transacao, int davCod)
{
    // Between the read and here another station may have taken it: the condition says.
    FbStatement up(transacao,
                   QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_MAC = :MAC where DAV_COD = :COD "
                                  "and DAV_SIT = 'A' and (DAV_MAC is null or trim(DAV_MAC) = '' or DAV_MAC = :MAC)"));
    up.setParam(QStringLiteral("MAC"), m_mac);
    up.setParam(QStringLiteral("COD"), davCod);
    up.execute();
    return up.rowsAffected() == 1;
}

int DavRegistros::LiberaDAV(int davCod)
{
    TransactionGuard g(m_db);
    int digeridos = 0;
    retryOnConflict(g.transaction(), [&] {
        if (!g.transaction().isActive())
            g.transaction().start();
        FbStatement st(g.transaction(),
                       QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_MAC = NULL, DAV_LOG = 'S' "
                                      "where DAV_COD = ?"));
        st.setParam(0, davCod);
        st.execute();
        st.close();
        // The digests are written before the commit that publishes the release, so other stations
        // see the free DAV and its digested rows together.
        digeridos = GravaMD5RelatorioD04(g.transaction(), davCod);
        g.commit();
    });
    return digeridos;
}

int DavRegistros::GravaMD5RelatorioD04(FbTransaction &transacao, int davCod)
{
    struct Linha {
        int cod;
        QString md5;
    };
    // The rows are gathered first and updated after the cursor is closed, because the updates fill
    // D04_MD5, the very column the select filters on.
    QList<Linha> linhas;
    {
        FbStatement st(transacao,
                       QStringLiteral("select D04_COD, D04_DAV, D04_DTA, D04_HRA, D04_PRO, D04_QTD, D04_PRU, "
                                      "D04_SIT, D04_TIP from RELATORIOD04 where D04_DAV = ? and D04_MD5 is null"));
        st.setParam(0, davCod);
        st.execute();
        while (st.next())
            linhas << Linha{st.value(0).toInt(),
                            DavDigest::Digest(DavDigest::Texto({st.value(1), st.value(2), st.value(3), st.value(4),
                                                                st.value(5), st.value(6), st.value(7), st.value(8)}))};
        st.close();
    }
    for (const Linha &l : std::as_const(linhas)) {
        FbStatement up(transacao, QStringLiteral("update RELATORIOD04 set D04_MD5 = ? where D04_COD = ?"));
        up.setParam(0, l.md5);
        up.setParam(1, l.cod);
        up.execute();
    }
    GravaControlePAF(transacao, QStringLiteral("D04"), int(linhas.size()));
    return int(linhas.size());
}

QString DavRegistros::DigestCabecalho(FbTransaction &transacao, const TClientDataSet &cab, bool novo)
{
    const QString atual =
        DavDigest::Cabecalho(davCampo(cab, "DAV_SEQ"), davCampo(cab, "DAV_DTE"), davCampo(cab, "DAV_FRM"),
                             davCampo(cab, "DAV_TOT"), davCampo(cab, "DAV_INC"));
    if (novo)
        return atual;
    FbStatement st(transacao, QStringLiteral("select DAV_SEQ, DAV_DTE, DAV_FRM, DAV_TOT, DAV_INC, DAV_MD5 "
                                             "from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"));
    st.setParam(0, davCampo(cab, "DAV_COD"));
    st.execute();
    if (!st.next())
        return atual;
    // This is computed from the stored columns, not from the screen. When it differs from DAV_MD5,
    // the digest of the old values is returned, and it will not match the new values saved beside
    // it, so the mismatch outlives the save.
    const QString guardado = DavDigest::Cabecalho(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4));
    const QString md5 = st.value(5).toString().trimmed();
    st.close();
    // A header changed outside the program keeps showing it.
    return md5.compare(guardado, Qt::CaseInsensitive) == 0 ? atual : guardado;
}

void DavRegistros::GravaMD5Itens(FbTransaction &transacao, std::initializer_list<TClientDataSet *> itens)
{
    for (TClientDataSet *ds : itens) {
        if (!ds || !ds->Active())
            continue;
        // Filter, position and hook are remembered here and put back by the guard, also when a
        // Post throws. The filter has to be off or the walk would miss the lines of the page not
        // shown.
        const bool filtrado = ds->Filtered();
        const TBookmark marca = ds->GetBookmark();
        ds->SetFiltered(false);
        ds->DisableControls();
        // The digest is not a value the operator typed: the line's hooks stay quiet meanwhile.
        const auto antesPost = ds->BeforePost;
        ds->BeforePost = nullptr;
        auto volta = qScopeGuard([&] {
            ds->BeforePost = antesPost;
            ds->SetFiltered(filtrado);
            if (ds->BookmarkValid(marca))
                ds->GotoBookmark(marca);
            ds->EnableControls();
        });
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const QString atual =
                DavDigest::Item(davCampo(*ds, "DAI_DAV"), davCampo(*ds, "DAI_PRO"), davCampo(*ds, "DAI_QTD"),
                                davCampo(*ds, "DAI_PRU"), davCampo(*ds, "DAI_SIT"));
            const QString tinha = davCampo(*ds, "DAI_MD5").toString().trimmed();
            QString md5 = atual;
            // A line that never had a digest needs no comparison with the database and takes the
            // one of its present values.
            if (!tinha.isEmpty()) {
                FbStatement st(transacao, QStringLiteral("select DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU, DAI_SIT, DAI_MD5 "
                                                         "from DOCUMENTOAUXILIARVENDAITENS where DAI_COD = ?"));
                st.setParam(0, davCampo(*ds, "DAI_COD"));
                st.execute();
                if (st.next()) {
                    const QString guardado =
                        DavDigest::Item(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4));
                    // A line changed outside the program keeps showing it.
                    if (st.value(5).toString().trimmed().compare(guardado, Qt::CaseInsensitive) != 0)
                        md5 = guardado;
                }
                st.close();
            }
            // Posting on a difference alone keeps unchanged lines from being marked as modified.
            if (tinha != md5) {
                ds->Edit();
                ds->FieldByName(QStringLiteral("DAI_MD5"))->SetAsString(md5);
                ds->Post();
            }
        }
    }
}

void DavRegistros::CancelaDAV(int davCod, const QDate &hoje)
{
    TransactionGuard g(m_db);
    retryOnConflict(g.transaction(), [&] {
        if (!g.transaction().isActive())
            g.transaction().start();
        // The statement has no condition on situation or station, so the caller must hold the
        // reservation first, as BtnExcluiClick does. DAV_DTF takes the cancellation date, and the
        // screen then labels that field "Cancelado".
        FbStatement st(g.transaction(),
                       QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_SIT = :SIT, DAV_DTF = :DTF "
                                      "where DAV_COD = :COD"));
        st.setParam(QStringLiteral("SIT"), QStringLiteral("C"));
        st.setParam(QStringLiteral("DTF"), hoje);
        st.setParam(QStringLiteral("COD"), davCod);
        st.execute();
        st.close();
        g.commit();
    });
}
