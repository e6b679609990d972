// The column chooser of a grid ("Colunas"): which fields show, in which order, under which titles.
#pragma once

#include <framework/colunasrules.h>
#include <framework/relatorio.h>

#include <QtCore/QHash>

class ListaColunasWidget;
class QToolButton;
class TDBGrid;

// TFrmAddColuna: opened by "Colunas do grid" of every data screen (TFormZelto::PopColunaClick).
// Lists the grid's visible columns and the dataset's other visible fields; on "F8-Confirma" the
// caller rebuilds the grid from ColunasResultado. Never changes the grid itself.
class TFrmAddColuna : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmAddColuna(QWidget *aOwner, TFrmDM *dm, TDBGrid *dbGrid, const QString &tableDefault);

    // The chooser run modally for a grid; on OK `lista` holds NOME_CAMPO, DESCRICAO_CAMPO,
    // TAMANHO_CAMPO and ORDEM of the visible columns in order.
    static bool Executa(QWidget *tela, TFrmDM *dm, const QString &tabela, TDBGrid *grid, TClientDataSet &lista);

    void ColunasResultado(TClientDataSet &lista) const;
    ListaColunasRules &Rules() { return m_rules; }

    QString FNameTela;
    QString FTableDefault;
    TDBGrid *FDBGrid = nullptr;
    QHash<QString, QString> DicField;
    ListaColunasWidget *Listas = nullptr;
    QToolButton *BtnCamposAdicionais = nullptr;

private:
    ListaColunasRules m_rules{ListaColunasRules::Modo::Seletor};
};
