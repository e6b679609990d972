#include "pafcontrol.h"

#include <core/fbdatabase.h>
#include <core/scrambler.h>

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

} // namespace

int ContaRegistrosPAF(FbTransaction &transacao, const QString &tipo)
{
    const QString table = tableOf(tipo);
    if (table.isEmpty())
        throw std::invalid_argument("ContaRegistrosPAF: register code without a count: " + tipo.toStdString());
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
        const int count = ContaRegistrosPAF(transacao, tipo);
        const QString key = chaveEmbaralhamento();
        const QString scrambled = EmbaralhaTexto(QString::number(count), key, 0, 1);
        if (scrambled.isEmpty())
            throw std::runtime_error("A chave de embaralhamento da instalação é inválida.");

        FbStatement find(transacao, QStringLiteral("select CTP_CPT from CONTROLEPAF where CTP_TIP = :CTP_TIP "));
        find.setParam(QStringLiteral("CTP_TIP"), tipo);
        find.execute();
        const bool exists = find.next();
        const QString stored = exists ? find.value(0).toString() : QString();
        find.close();

        if (exists) {
            bool ok = false;
            int previous = DesembaralhaTexto(stored, key).toInt(&ok);
            if (!ok)
                previous = 0;
            if (count != previous + incremento)
                return;
            // The stored count is already right: the same number again would only cost page writes.
            if (ok && incremento == 0)
                return;
            FbStatement update(transacao, QStringLiteral("update CONTROLEPAF   set CTP_CPT = :CTP_CPT where CTP_TIP = :CTP_TIP "));
            update.setParam(QStringLiteral("CTP_CPT"), scrambled);
            update.setParam(QStringLiteral("CTP_TIP"), tipo);
            update.execute();
        } else {
            FbStatement insert(transacao, QStringLiteral("insert into CONTROLEPAF ( CTP_TIP, CTP_CPT)                  values (:CTP_TIP,:CTP_CPT) "));
            insert.setParam(QStringLiteral("CTP_TIP"), tipo);
            insert.setParam(QStringLiteral("CTP_CPT"), scrambled);
            insert.execute();
        }
    } catch (...) {
        if (transacao.isActive())
            transacao.rollback();
        throw;
    }
}
