// The column picker ("Colunas") and the table picker ("Tabelas para ser relacionadas") of the
// extra-field editor.
#pragma once

#include <framework/cadastro.h>
#include <framework/colunasrules.h>
#include <framework/relatorio.h>

class ListaColunasWidget;

// TFrmCamposBanco: chooses an ordered list of columns of one table, key columns marked and
// listed first. GetCamposAdicionado gives the choice as "A;B".
class TFrmCamposBanco : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmCamposBanco(QWidget *aOwner, TFrmDM *dm, const QString &tabela, const QString &campos);

    QString GetCamposAdicionado() const { return m_rules.GetCamposAdicionado(); }
    ListaColunasRules &Rules() { return m_rules; }

    QString FTabela;
    QString FCampos;
    ListaColunasWidget *Listas = nullptr;

private:
    ListaColunasRules m_rules{ListaColunasRules::Modo::Picker};
};

// TFrmPesTabelaBanco: a look-up of the database's user tables (views and `tabelaExcluida` left
// out); a double click or Enter on a row ends it with OK, the name is CDSCadastro's TABELA.
class TFrmPesTabelaBanco : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmPesTabelaBanco(QWidget *aOwner, TFrmDM *dm, const QString &tabelaExcluida);
};
