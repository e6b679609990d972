// The tile editor: which menu items of the main frame are tiles, and how each looks.
#pragma once

#include <QtWidgets/QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TFrmDM;
class TFrmPrincipalPAF;

// TFrmFerMenu ("Configura menu principal"): edits the frame's item list row by row and saves
// each edited row to table MENU with "F8-Aplica"; the frame rebuilds its tiles afterwards.
// "Exporta Menu" (maker support only) writes the list of all items to MenuVeziDAZOZO.txt.
class TFrmFerMenu : public QDialog {
    Q_OBJECT
public:
    // Icons in the tile icon list.
    static constexpr int kIcones = 116;

    // The rows are written on the module's connection; its support user may export the menu.
    TFrmFerMenu(TFrmPrincipalPAF &principal, TFrmDM &dm, QWidget *parent = nullptr);

    void BtnGravaClick();
    void BtnProximoClick();
    void BtnAnteriorClick();
    void BtnExportaMenuClick();
    // The export file: C:\ZeltoExp\MenuVeziDAZOZO.txt on the platform roots.
    static QString arquivoExportacao();
    QPushButton *BtnExportaMenu = nullptr;

private:
    void mostraLinha();
    void editado();
    int linhaAtual() const;
    void filtra();

    TFrmPrincipalPAF &m_principal;
    TFrmDM &m_dm;
    QLineEdit *EdtBuscaMenu = nullptr;
    QListWidget *DBGMenu = nullptr;
    QCheckBox *ChkAtivo = nullptr;
    QCheckBox *ChkLarge = nullptr;
    QLineEdit *EdtDescricao = nullptr;
    QToolButton *Image1 = nullptr;
    QPushButton *BtnGrava = nullptr;
    QPushButton *BtnCancela = nullptr;
    std::vector<int> m_linhas;
    bool m_editando = false;
    bool m_mostrando = false;
};
