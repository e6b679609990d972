// What a guarded upgrade statement expected to find, checked in the database catalogue.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

class FbError;
class FbTransaction;

namespace Schema {

// One catalogue fact a statement's failure would show: an object of a kind, by name
// (a column also by its table), that must be there, or, for a drop, must be gone.
struct CatalogFact {
    enum class Kind { Relation, Column, Index, Constraint, PrimaryKey, Generator, Exception, Domain, Trigger,
                      Procedure, Role, Default, NotNull };
    Kind kind = Kind::Relation;
    QString relation;  // the table of a column, constraint or primary key
    QString name;
    bool present = true;
};

// The facts that prove a failed statement "already there": every object a CREATE or an
// ALTER TABLE … ADD makes, every one a DROP removes (as gone), both names of a rename, a
// column's default or NOT NULL dropped (as gone) or NOT NULL set.
// Empty for a statement whose failure no catalogue fact can explain (a data change, a
// change of type, a trigger body): such a failure is never passed over.
QList<CatalogFact> expectedFacts(const QString &sql);

// True when the statement's facts all hold in the catalogue as the transaction sees it
// (its own uncommitted metadata included), so its failure meant "already there".
bool alreadyThere(FbTransaction &tr, const QString &sql);

// What a statement needs to be there to apply: the table an ALTER TABLE or an index names,
// the columns of a key or an index, the table and columns a foreign key references.
QList<CatalogFact> prerequisiteFacts(const QString &sql);

// True when one of the statement's prerequisites is missing from the catalogue, so it
// failed for a reason the catalogue shows (the old steps add keys to tables a later step
// creates): passed over like "already there", and the same on every run.
bool missingPrerequisite(FbTransaction &tr, const QString &sql);

// True for a seed row's insert refused because a row with its key is there already: the
// engine names the key it met, so the row stands as it was.
bool rowAlreadyThere(const QString &sql, const FbError &error);

// A key or index that Firebird builds at commit (primary, unique or foreign key, index).
bool buildsIndex(const QString &sql);
// The table of such a statement (empty for any other).
QString indexedTable(const QString &sql);
// True for a key refused by the rows the table holds (a duplicate, a reference to nothing):
// the shop's rows stay and the key is not made, the same on every run.
bool keyRefusedByRows(const QString &sql, const FbError &error);

// The guard's rule: a failure is passed over only when the catalogue explains it, or the
// table's rows do (a seed row already there, a key its rows refuse).
inline bool explainedByCatalogue(FbTransaction &tr, const QString &sql, const FbError &error)
{
    return alreadyThere(tr, sql) || missingPrerequisite(tr, sql) || rowAlreadyThere(sql, error)
           || keyRefusedByRows(sql, error);
}

} // namespace Schema
