// The base of every screen of the till that shows data: the parameter it is opened with, grid
// layouts per user, sorting by a column, the grid popup menu, spreadsheet export and printing
// through a document template.
#pragma once

#include <core/clientdataset.h>
#include <widgets/libformzelto.h>
#include <framework/formzelto_rules.h>
#include <framework/gridlayout.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>

class QAction;
class QMenu;
class TDBGrid;
class TParametro;
class TFrmDM;

// TFormZelto: a screen gets its TParametro in SetParametroTela, then builds its controls; the
// concrete screen's constructor ends with CriaTela(), which runs FormCreate: the layout restore
// of every TDBGrid with a data source (popup menu attached, the user's TELA row applied), then
// SetPaginaCadastro or SetPaginaPesquisa. Closing saves the layouts of the users who may arrange
// grids. fDesconsideraConfiguraGrid (dialogs) turns layouts, the popup menu and sorting off.
// The data module comes at construction (none: no layouts, no development items and no export,
// as in a dialog that reads nothing of the program). Boxes go through the message service;
// layout and export rules live in FormZeltoRules.
class TFormZelto : public TFrmlibFormZelto {
    Q_OBJECT
public:
    // The parameter stays the caller's; its AOwner becomes `aOwner`.
    TFormZelto(QWidget *aOwner, TFrmDM *dm, TParametro *parametroTela);
    ~TFormZelto() override;

    // --- hooks for descendants ---
    virtual void SetIndiceOrdem(int index);
    virtual void SetPaginaPesquisa();
    virtual void SetPaginaCadastro();
    virtual QString GetTextoTela();
    virtual void SetParametroTela(TParametro *parametroTela);
    virtual void CancelaFiltro();
    virtual QString GetTabelaPadrao();
    virtual int GetLinhaInicialExcel();
    virtual void AntesExportarExcel();
    virtual QString GetLinhaTituloExcel();
    virtual int GetDeslocamentoLinhaExcel();

    // Sorts the grid's dataset by the column (null dataset: the grid's; null grid: the focused one).
    void OrdenaColuna(int column, TClientDataSet *clientDataSet = nullptr, TDBGrid *dbGrid = nullptr);
    void RestauraColunasPadrao(TDBGrid *dbGrid);
    static bool ExcelInstalado();
    // Writes the grid's visible columns (or a whole dataset) to a new .xlsx in the user's
    // temporary documents folder and opens it. The path written, empty when nothing was.
    QString ExportaGridExcel(const QString &titulo, TDBGrid *dbGrid);
    QString ExportaDataSetExcel(const QString &titulo, TClientDataSet *dataSet);
    // Prints the datasets with a document of that kind (the operator chooses when it has
    // several); `titulo` heads the printed page.
    void ImprimeDocto(const QString &codigoDocto, TClientDataSet *dsItens, TClientDataSet *dsTotalizador,
                      const QString &masterFields = QString(), TClientDataSet *dsSubItens = nullptr,
                      const QString &filtros = QString(), const QString &titulo = QString());
    void ConfiguraDocumento(const QString &codigoDocto, TClientDataSet *dsImpressao, TClientDataSet *dsTotalizador,
                            const QString &masterFields = QString(), TClientDataSet *dsSubImpressao = nullptr);

    // The grid the popup items act on: the focused one, else the one the menu was opened on.
    TDBGrid *GridAtivo() const;
    TListGrid *ListGridDe(const TDBGrid *grid);
    const QList<TListGrid> &ListGrid() const { return m_listGrid; }

    // The data module the screen was given; null without one.
    TFrmDM *Modulo() const { return m_dm; }

    // Designed components.
    QMenu *PopTela = nullptr;   // made for the first grid with a data source
    QAction *PopColuna = nullptr;
    QAction *OrdemDefaut1 = nullptr;
    QAction *OrdemDefaultDecrescente1 = nullptr;
    QAction *N1 = nullptr;
    QAction *PopRestaurar = nullptr;
    QAction *N2 = nullptr;
    QAction *MenSelect = nullptr;
    QAction *MenExportaExcel = nullptr;
    QAction *ExportaExcelGrade = nullptr;
    QAction *MenCopiarColuna = nullptr;
    QAction *MenSalvaTClientDataSet = nullptr;

    bool fDesconsideraConfiguraGrid = false;
    QString OrdemDefault;
    QString BuscaCampo;
    TFieldType BuscaTipo = ftString;
    QString IndexGrid;
    QString mWhereOrigem;
    QString CaptionOriginal;
    int mPrimeiraVez = 0;
    // The last file an export wrote.
    QString UltimaExportacao;

protected:
    // The last line of a concrete screen's constructor; runs FormCreate once.
    void CriaTela();
    virtual void FormCreate();
    void FormClose() override;
    void FormShow() override;
    // A dialog's result ends it like a close: the layouts are saved first.
    void done(int r) override;
    // Restore and save of the grid layouts.
    void RestauraLayouts();
    void GravaLayouts();

protected slots:
    virtual void PopTelaPopup();
    virtual void PopColunaClick();
    virtual void OrdemDefaut1Click();
    virtual void OrdemDefaultDecrescente1Click();
    virtual void PopRestaurarClick();
    virtual void MenSelectClick();
    virtual void MenExportaExcelClick();
    virtual void ExportaExcelGradeClick();
    virtual void MenCopiarColunaClick();
    virtual void MenSalvaTClientDataSetClick();

private:
    void criaPopup();
    QMenu *menuTela();
    void ordemDefault(const QString &direcao);
    void aplicaSeletor(TDBGrid *grid, TClientDataSet &lista);
    void mostraProgresso(bool visivel, int maximo);
    bool conectado() const;
    const TClientDataSet *usuarioAtual() const;
    bool podeConfigurar() const;
    TFrmDM *m_dm = nullptr;
    TParametro *m_parametro = nullptr;
    bool m_preparar = false;
    bool m_criada = false;
    bool m_layoutsGravados = false;
    QList<TListGrid> m_listGrid;
    TDBGrid *m_gridMenu = nullptr;
};
