// Rules of the column chooser ("Colunas": the grid's visible and available fields), the column
// picker (columns of one table, key columns marked) and the extra-field editor's checks and
// stored configuration. No widgets.
#pragma once

#include <framework/fieldsconf.h>
#include <framework/gridlayout.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;
class TClientDataSet;

// One row of either list.
struct ColunaItem {
    QString nome;          // NOME_CAMPO
    QString descricao;     // DESCRICAO_CAMPO
    int tamanho = -1;      // TAMANHO_CAMPO: width in pixels, -1 none
    bool chave = false;    // CHAVE: a primary-key column (picker)
};

// The two lists with their movers. The chooser never lets the last visible column go; the
// picker may empty its chosen list. Moving a row up, down or by drag and drop drops its width.
class ListaColunasRules {
public:
    enum class Modo { Seletor, Picker };
    explicit ListaColunasRules(Modo modo = Modo::Seletor) : m_modo(modo) {}

    QList<ColunaItem> disponiveis;
    QList<ColunaItem> visiveis;     // in ORDEM order

    // The chooser's lists from a grid's visible columns and the dataset's other visible fields.
    void CarregaDaGrid(const QList<TColumn> &colunas, const TClientDataSet &dataSet);
    // "Disponíveis" title: the title, or, when shorter than two characters, title " - " field in lower case.
    static QString DescricaoCampo(const QString &titulo, const QString &campo);

    bool PodeAdicionar() const { return !disponiveis.isEmpty(); }
    bool PodeRemover() const { return m_modo == Modo::Seletor ? visiveis.size() > 1 : !visiveis.isEmpty(); }
    bool PodeSubir(int linha) const { return linha > 0 && linha < visiveis.size(); }
    bool PodeDescer(int linha) const { return linha >= 0 && linha < visiveis.size() - 1; }

    void Adiciona(int linhaDisponivel);     // ">"
    void AdicionaTodos();                   // ">>"
    void Remove(int linhaVisivel);          // "<"
    void RemoveTodos();                     // "<<": the chooser keeps the first row
    void Sobe(int linha);
    void Desce(int linha);
    // Drag and drop: the row goes just before the target row.
    void Solta(int origem, int destino);

    // The chosen names each followed by ";", the last ";" removed.
    QString GetCamposAdicionado() const;
    // The chooser's result as grid columns (TAMANHO_CAMPO above 0 gives the width).
    QList<TColumn> Colunas() const;

private:
    Modo m_modo;
};

// The check of a joined-table row before it is posted: the message of the first missing entry, or
// empty when it may be posted.
QString ValidaTabelaLigacao(const QString &tabela, const QString &campos, const QString &camposLigacao);

// One field row of the extra-field editor.
struct CampoEditor {
    QString campo, descricao, tipoCampo;
    int tamanho = 0;
    double escala = 0;
    int colunaAdd = 0;      // 0 plain, 1 in the grid, 2 edited, 3 configured earlier
    QString titulo, tabela, aliasTab;
};
// One joined-table row of the editor.
struct TabelaLigacaoEditor {
    QString alias, campos, tabela, camposLigacao, camposAdd;
};
// The configuration the editor stores when it closes: every joined table, and the fields with
// state 2 or 3 grouped by table name (name and alias of each table's last row).
TRootFieldsGrid MontaConfiguracao(const QList<CampoEditor> &campos, const QList<TabelaLigacaoEditor> &tabelas);
// Writes TEL_FID of the screen and grid in one transaction (the row is created when missing).
// Rolls back and rethrows on failure.
void GravaTelFid(FbDatabase &db, const QString &tela, const QString &grid, const QByteArray &json);
