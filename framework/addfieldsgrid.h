// The extra-field editor of a grid: further columns of the screen's main table and columns of
// joined tables, kept in TELA.TEL_FID.
#pragma once

#include <framework/addfieldsgrid_rules.h>
#include <framework/cadastro.h>

#include <QtCore/QHash>
#include <memory>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QToolButton;

// TFrmAddFieldsGrid: opened modally by the column chooser's extra-field button. The search page
// lists the field rows (CDSCadastro, kept from the rules); the record page edits a row's title and
// the joined tables. It writes TEL_FID whenever it closes; the chooser then reads Rules().campos.
class TFrmAddFieldsGrid : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmAddFieldsGrid(QWidget *aOwner, TFrmDM *dm, const QHash<QString, QString> &dicField, TDBGrid *dbGrid,
                      const QString &nameTela, const QString &tableDefault);

    AddFieldsGridRules &Rules() { return *m_rules; }

    QString FTableDefault;
    QString FNameTela;
    TDBGrid *FDBGrid = nullptr;
    QHash<QString, QString> FDicField;

    QComboBox *CmbFiltro = nullptr;
    QLineEdit *EdtTitulo = nullptr;
    QTabWidget *PagTabela = nullptr;
    QWidget *TabLigacao = nullptr;
    QTableWidget *GrdTabela = nullptr;
    QLineEdit *EdtTabela = nullptr;
    QLineEdit *EdtCampos = nullptr;
    QLineEdit *EdtCamposLigacao = nullptr;
    QToolButton *BtnPesTabela = nullptr;
    QToolButton *BtnPesCampos = nullptr;
    QToolButton *BtnPesCamposLigacao = nullptr;
    QPushButton *BtnIncluiTab = nullptr;
    QPushButton *BtnAlteraTab = nullptr;
    QPushButton *BtnExcluiTab = nullptr;
    QPushButton *BtnGravaTab = nullptr;
    QPushButton *BtnCancelaTab = nullptr;
    QPushButton *BtnAddColuna = nullptr;

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void FormClose() override;

protected slots:
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnCancelaClick() override;
    void BtnIncluiTabClick();
    void BtnAlteraTabClick();
    void BtnExcluiTabClick();
    void BtnGravaTabClick();
    void BtnCancelaTabClick();
    void BtnAddColunaClick();
    void BtnPesTabelaClick();
    void BtnPesCamposClick();
    void BtnPesCamposLigacaoClick();
    void EdtTabelaExit();
    void CmbFiltroChange();

private:
    void mostraCampos();
    void mostraTabelas();
    void estados();
    void editaTabela(int linha);
    QString escolheColunas(const QString &tabela, const QString &campos, bool *ok);
    std::unique_ptr<AddFieldsGridRules> m_rules;
    bool m_editandoTabela = false;
    int m_linhaTabela = -1;
    QString m_camposAdd;
    QString m_tabelaAntes;
    bool m_gravou = false;
};
