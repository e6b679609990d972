// The pre-sale document (DAV) records: numbering per motive, the reservation that keeps two
// stations from changing one DAV, the integrity digests the PAF registers check, the release and
// the cancellation.
#pragma once

#include <core/currency.h>
#include <core/result.h>
#include <fiscal/paf/davdigest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <initializer_list>

class FbDatabase;
class FbTransaction;
class TClientDataSet;

// DavRegistros: what the DAV editor asks of the records, on the data module's connection and
// with this station's network address. Every statement binds its values. Refusals the editor
// shows come back as Result; database failures throw and leave nothing half written.
class DavRegistros {
public:
    DavRegistros(FbDatabase &db, const QString &mac);

    FbDatabase &Conexao() const { return m_db; }
    QString Mac() const { return m_mac; }

    // The number a new DAV of the motive shows while it is written: the highest one plus 1.
    qint64 ProximoSequencial(int motivo);
    // The number the DAV is saved with, claimed inside the save's transaction: from the highest
    // one plus 1, the first number no other save claimed. A station saving the same motive at
    // the same moment makes this one wait for its end, and its number is then passed over.
    qint64 ReservaSequencial(FbTransaction &transacao, int motivo);

    // The check before a change or a cancel, and the reservation for this station in a
    // transaction of its own. The update takes the DAV only while it is open and free or already
    // this station's, so two stations never both hold it. The value is true when the stored
    // total differs from `totalLista` (the list must be read again); refusals: "DAV já foi
    // cancelado, favor verificar!", "DAV já foi finalizado, favor verificar!", "Este DAV está
    // sendo alterado em outro computador, favor verificar!". A DAV not found passes (false).
    Result<bool> ReservaDAV(int davCod, const Currency &totalLista);
    // The reserving update inside `transacao`: true when the DAV is open and was free or already
    // this station's; false when another station took it since it was read (judged by the row count).
    bool TomaReserva(FbTransaction &transacao, int davCod);

    // Frees the reservation (DAV_LOG 'S') and digests the DAV's new D4 rows, in one transaction.
    // Returns the number of D4 rows digested.
    int LiberaDAV(int davCod);
    // The D4 rows of the DAV without digest get theirs; "D04" advances by their number.
    int GravaMD5RelatorioD04(FbTransaction &transacao, int davCod);

    // The header digest of a save, from the record's values (DAV_SEQ final). A changed DAV whose
    // stored digest does not match its stored values keeps the digest of the stored values.
    QString DigestCabecalho(FbTransaction &transacao, const TClientDataSet &cabecalho, bool novo);
    // Digests the lines of the datasets given (sale, cancelled and returned), every line whatever
    // filter shows: a line without digest gets the one of its values; a line with one keeps the
    // digest of its stored values unless that stored digest still matched them.
    void GravaMD5Itens(FbTransaction &transacao, std::initializer_list<TClientDataSet *> itens);

    // Cancelling: only DAV_SIT 'C' and DAV_DTF change, in one transaction.
    void CancelaDAV(int davCod, const QDate &hoje);

private:
    FbDatabase &m_db;
    QString m_mac;
};
