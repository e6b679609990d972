// Catalogue reads of the column and table pickers and the extra-field editor: the columns of a
// table with their key mark, user tables, and the editor's field rows. Names go into SQL only
// through the literal helper. No widgets.
#pragma once

#include <framework/colunasrules.h>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;

namespace CamposBancoRules {

// The columns of `tabela` in (`escolhidos`) or not in `campos` (";"-separated; all columns when
// it is empty and not `escolhidos`), key columns first, each with its key mark.
QList<ColunaItem> Colunas(FbDatabase &db, const QString &tabela, const QString &campos, bool escolhidos);
// The table picker's statement: user tables, no views, `exceto` left out, by name.
QString SqlTabelas(const QString &exceto);
// True when `tabela` is one of the user tables that SqlTabelas lists.
bool TabelaExiste(FbDatabase &db, const QString &tabela, const QString &exceto);
// The editor's rows for the columns of `tabela` (BLOB columns left out), or only those named in
// `somente` when it is not empty. A column whose name is a key of `dicionario` (field -> title
// shown in the grid) comes with state 1 and that title.
QList<CampoEditor> CamposTabela(FbDatabase &db, const QString &tabela, const QHash<QString, QString> &dicionario,
                                const QStringList &somente = QStringList());

} // namespace CamposBancoRules
