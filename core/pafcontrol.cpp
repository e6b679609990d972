#include "pafcontrol.h"

#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>

#include <ibase.h>

#include <QtCore/QHash>
#include <QtCore/QMap>

#include <stdexcept>

namespace {

QString tableOf(const QString &tipo)
{
    static const QHash<QString, QString> tables = {
        {QStringLiteral("ETQ"), QStringLiteral("PRODUTO where PRO_SIT = 'A'")},
        {QStringLiteral("PRO"), QStringLiteral("PRODUTO where PRO_SIT = 'A'")},
        {QStringLiteral("R01"), QStringLiteral("RELATORIOR01")},
        {QStringLiteral("R02"), QStringLiteral("RELATORIOR02")},
        {QStringLiteral("R03"), QStringLiteral("RELATORIOR03")},
        {QStringLiteral("R04"), QStringLiteral("RELATORIOR04")},
        {QStringLiteral("R05"), QStringLiteral("RELATORIOR05")},
        {QStringLiteral("R06"), QStringLiteral("RELATORIOR06")},
        {QStringLiteral("R07"), QStringLiteral("RELATORIOR07")},
        {QStringLiteral("A02"), QStringLiteral("RELATORIOA02")},
        {QStringLiteral("J01"), QStringLiteral("NOTAFISCAL")},
        {QStringLiteral("J02"), QStringLiteral("NOTAFISCALITENS")},
        {QStringLiteral("D02"), QStringLiteral("DOCUMENTOAUXILIARVENDA")},
        {QStringLiteral("D03"), QStringLiteral("DOCUMENTOAUXILIARVENDAITENS")},
        {QStringLiteral("D04"), QStringLiteral("RELATORIOD04")},
    };
    return tables.value(tipo);
}

QString scrambled(int n)
{
    const QString text = EmbaralhaTexto(QString::number(n), chaveEmbaralhamento(), 0, 1);
    if (text.isEmpty())
        throw PdvError(QStringLiteral("A chave de embaralhamento da instalação é inválida."));
    return text;
}

// A stored value that does not unscramble to a number reads as 0, as the integrity test
// reads it.
int unscrambled(const QString &text)
{
    bool ok = false;
    const int n = DesembaralhaTexto(text, chaveEmbaralhamento()).toInt(&ok);
    return ok ? n : 0;
}

// The CONTROLEPAF row of a code: false when there is none. Its count is unscrambled only
// when asked for: a write needs to know the row is there, on every register it writes.
bool storedBase(FbTransaction &transacao, const QString &tipo, int *value)
{
    FbStatement find(transacao, QStringLiteral("select CTP_CPT from CONTROLEPAF where CTP_TIP = :CTP_TIP "));
    find.setParam(0, tipo);
    find.execute();
    const bool exists = find.next();
    if (value)
        *value = exists ? unscrambled(find.value(0).toString()) : 0;
    find.close();
    return exists;
}

void insertBase(FbTransaction &transacao, const QString &tipo, int count)
{
    FbStatement insert(transacao, QStringLiteral("insert into CONTROLEPAF ( CTP_TIP, CTP_CPT)                  values (:CTP_TIP,:CTP_CPT) "));
    insert.setParam(QStringLiteral("CTP_TIP"), tipo);
    insert.setParam(QStringLiteral("CTP_CPT"), scrambled(count));
    insert.execute();
}

} // namespace

int ContaRegistrosPAF(FbTransaction &transacao, const QString &tipo)
{
    const QString table = tableOf(tipo);
    if (table.isEmpty())
        throw PdvError(QStringLiteral("ContaRegistrosPAF: register code without a count: ") + tipo);
    // The table names come from the list above, never from outside.
    FbStatement query(transacao, QStringLiteral("select Cast(Count(*) as Integer) as C from ") + table + QLatin1Char(' '));
    query.execute();
    const int count = query.next() ? query.value(QStringLiteral("C")).toInt() : 0;
    query.close();
    return count;
}

void GravaControlePAF(FbTransaction &transacao, const QString &tipo, int incremento)
{
    try {
        if (tableOf(tipo).isEmpty())
            throw PdvError(QStringLiteral("GravaControlePAF: register code without a count: ") + tipo);
        if (incremento != 0) {
            // Appended, never updated in place: no row that every till's sale must lock. Only
            // beside a stored count, so a register's first write stores the count instead, in
            // one statement with the look-up of that count.
            FbStatement append(transacao,
                               QStringLiteral("insert into CONTROLEPAFMOV (CPM_TIP, CPM_CPT) "
                                              "select CTP_TIP, cast(:CPM_CPT as varchar(100) character set ISO8859_1) "
                                              "from CONTROLEPAF where CTP_TIP = :CTP_TIP"));
            // By position: the count, then the code.
            append.setParam(0, scrambled(incremento));
            append.setParam(1, tipo);
            append.execute();
            if (append.rowsAffected() > 0)
                return;
        }
        if (incremento != 0 || !storedBase(transacao, tipo, nullptr)) {
            // The first write of a register: its count starts from the table as it is.
            try {
                insertBase(transacao, tipo, ContaRegistrosPAF(transacao, tipo));
            } catch (const FbError &e) {
                // Another till stored the first count meanwhile: a conflict like any other, so
                // the writer's whole unit runs again and then appends its increment to that count.
                if (!e.hasGds(isc_unique_key_violation) && !e.hasGds(isc_no_dup))
                    throw;
                QList<qint64> codes = e.gdsCodes();
                codes.prepend(isc_update_conflict);
                throw FbError(e.message(), codes, e.sqlCode());
            }
            return;
        }
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        if (transacao.isActive())
            transacao.rollback();
        throw;
    }
}

int ValorControlePAF(FbTransaction &transacao, const QString &tipo, bool *existe)
{
    int value = 0;
    const bool exists = storedBase(transacao, tipo, &value);
    if (existe)
        *existe = exists;
    FbStatement deltas(transacao, QStringLiteral("select CPM_CPT from CONTROLEPAFMOV where CPM_TIP = :CPM_TIP"));
    deltas.setParam(QStringLiteral("CPM_TIP"), tipo);
    deltas.execute();
    while (deltas.next())
        value += unscrambled(deltas.value(0).toString());
    return value;
}

int RestauraControlePAF(FbTransaction &transacao, const QString &tipo, bool criaQuandoFalta)
{
    const int real = ContaRegistrosPAF(transacao, tipo);
    FbStatement drop(transacao, QStringLiteral("delete from CONTROLEPAFMOV where CPM_TIP = :CPM_TIP"));
    drop.setParam(QStringLiteral("CPM_TIP"), tipo);
    drop.execute();
    if (!storedBase(transacao, tipo, nullptr)) {
        if (!criaQuandoFalta)
            return -1;
        insertBase(transacao, tipo, real);
        return real;
    }
    FbStatement update(transacao, QStringLiteral("UPDATE CONTROLEPAF SET CTP_CPT = :CTP_CPT where CTP_TIP = :CTP_TIP "));
    update.setParam(QStringLiteral("CTP_CPT"), scrambled(real));
    update.setParam(QStringLiteral("CTP_TIP"), tipo);
    update.execute();
    return real;
}

int ConsolidaControlePAF(FbDatabase &db)
{
    try {
        TransactionGuard guard(db);
        FbTransaction &tr = guard.transaction();
        // Each increment read is deleted through the same cursor, so only what this fold
        // took leaves the table; rows other tills have not committed yet are not seen, and
        // a second fold at the same time fails on the first one's deletes instead of
        // taking them twice.
        FbStatement take(tr, QStringLiteral(
                                 "execute block returns (TIP varchar(3) character set ISO8859_1, "
                                 "CPT varchar(100) character set ISO8859_1) as "
                                 "begin "
                                 "  for select CPM_TIP, CPM_CPT from CONTROLEPAFMOV as cursor C do "
                                 "  begin "
                                 "    TIP = C.CPM_TIP; CPT = C.CPM_CPT; "
                                 "    delete from CONTROLEPAFMOV where current of C; "
                                 "    suspend; "
                                 "  end "
                                 "end"));
        take.execute();
        QMap<QString, int> sums;
        int folded = 0;
        while (take.next()) {
            sums[take.value(0).toString()] += unscrambled(take.value(1).toString());
            ++folded;
        }
        take.close();
        if (folded == 0)
            return 0;
        FbStatement update(tr, QStringLiteral("update CONTROLEPAF   set CTP_CPT = :CTP_CPT where CTP_TIP = :CTP_TIP "));
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            int base = 0;
            if (!storedBase(tr, it.key(), &base)) {
                insertBase(tr, it.key(), it.value());
                continue;
            }
            update.setParam(QStringLiteral("CTP_CPT"), scrambled(base + it.value()));
            update.setParam(QStringLiteral("CTP_TIP"), it.key());
            update.execute();
        }
        guard.commit();
        return folded;
    } catch (const std::exception &e) {
        qWarning("ConsolidaControlePAF: PAF counts not folded: %s", qUtf8Printable(errorText(e)));
        return 0;
    }
}
