// Rules of the extra-field editor: its field rows and joined tables, the stored TEL_FID read on
// opening and written on closing, and the rows the column chooser takes back. No widgets.
#pragma once

#include <framework/colunasrules.h>

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

class FbDatabase;

// AddFieldsGridRules: one per open editor (TFrmAddFieldsGrid). Field rows are found by CAMPO,
// joined tables by their position. Table and column names reach SQL only through the catalogue
// helpers of CamposBancoRules; a joined table that is not a user table is refused.
class AddFieldsGridRules {
public:
    AddFieldsGridRules(FbDatabase &db, const QString &nameTela, const QString &grid, const QString &tableDefault,
                       const QHash<QString, QString> &dicField);

    QList<CampoEditor> campos;
    QList<TabelaLigacaoEditor> tabelas;

    // The main table's columns, then the stored configuration (state 3). Throws EConvertError for
    // a stored text that is no JSON object.
    void Carrega();
    int IndiceCampo(const QString &campo) const;
    // "F8-Grava" on a field row: the new title (state 2, ALIAS_TAB when it had a title when
    // loaded), then the chosen columns of every joined table not yet listed (state 2).
    void GravaCampo(const QString &campo, const QString &titulo);
    void AdicionaCamposLigacao();
    // "F8-Grava" on a joined-table row (linha -1 adds it): the first refusal text, or empty when
    // stored with its alias.
    QString GravaTabela(int linha, TabelaLigacaoEditor tabela);
    void ExcluiTabela(int linha);
    // True when `tabela` is a user table other than the main table.
    bool TabelaValida(const QString &tabela) const;

    QByteArray Configuracao() const;
    // Writes TEL_FID (one transaction; FbError on failure, rolled back).
    void Grava() const;
    // The chooser takes back every row of state 2: an existing visible row is updated, else added.
    static void AplicaNoSeletor(ListaColunasRules &seletor, const QList<CampoEditor> &campos);

private:
    FbDatabase &m_db;
    QString m_nameTela, m_grid, m_tableDefault;
    QHash<QString, QString> m_dicField;
    QHash<QString, QString> m_tituloCarregado;   // CAMPO -> title as loaded (null: none)
};
