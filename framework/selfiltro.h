// The selection dialog over a catalogue ("Seleção"): one page per activated parameter, marks in
// the grids' "S" column, F3 to F8 and the typed search. Its rules are in selfiltro_rules.h.
#pragma once

#include <widgets/libformzelto.h>
#include <framework/selfiltro_rules.h>

#include <QtCore/QList>
#include <memory>

class TButtonSelecaoPDV;

class FbDatabase;
class TClientDataSet;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TButtonSelecaoPDV;
class TDBGrid;

// TFrmSelFiltro: created, shown modally and freed by the data module's selection call for a
// button's catalogue, or for a catalogue of the caller. It edits the catalogue it is given (not
// owned); every close writes the returns (confirmed or restored) before the caller reads them.
// `propriedade`: the settings row for the product code's search and the marks' colour (none:
// the defaults).
class TFrmSelFiltro : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmSelFiltro(TButtonSelecaoPDV *botao, FbDatabase &db, const TClientDataSet *propriedade);
    TFrmSelFiltro(QWidget *aOwner, TFiltroPadrao *filtros, FbDatabase &db, const TClientDataSet *propriedade);
    ~TFrmSelFiltro() override;

    SelFiltroRules &Rules() const { return *m_rules; }
    const BuscaSelecao &Busca() const { return m_busca; }
    // The parameter of the visible page (null with no page).
    TFiltroParametro *ParametroAtivo() const;
    TDBGrid *Grid(const TFiltroParametro *p) const;
    TDBGrid *SubGrid(const TFiltroParametro *p) const;
    void MostraPagina(const TFiltroParametro *p);

    QTabWidget *PagSelecao = nullptr;
    QPushButton *BtnCadastro = nullptr;
    QPushButton *BtnLimpa = nullptr;
    QPushButton *BtnLimpaTodos = nullptr;
    QPushButton *BtnSelecao = nullptr;
    QPushButton *BtnSelGeral = nullptr;
    QPushButton *BtnConfirma = nullptr;
    QPushButton *BtnCancela = nullptr;
    QPushButton *BtnAtivaFiltro = nullptr;
    QPushButton *BtnCancelaFiltro = nullptr;
    QLabel *LblTotal = nullptr;
    QLabel *LblSelecionados = nullptr;

    void done(int r) override;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The font colour of marked rows (the point-of-sale variant's PRS_CSE).
    virtual QColor GetCorSelecao() const;

private slots:
    void PagSelecaoChange();
    void BtnCadastroClick();
    void BtnLimpaClick();
    void BtnLimpaTodosClick();
    void BtnSelecaoClick();
    void BtnSelGeralClick();
    void BtnConfirmaClick();
    void BtnAtivaFiltroClick();
    void BtnCancelaFiltroClick();

private:
    struct Aba {
        TFiltroParametro *parametro = nullptr;
        QWidget *tab = nullptr;
        TDBGrid *grid = nullptr;
        TDBGrid *sub = nullptr;
        QComboBox *situacao = nullptr;
    };
    void monta();
    const Aba *aba(const TFiltroParametro *p) const;
    void colunas(TDBGrid *grid);
    void atualizaContadores();
    void ordena(const Aba &a, int coluna);
    void marca(bool noSub);
    void reiniciaBusca();
    void situacaoMudou(const Aba &a, int indice);

protected:
    const TClientDataSet *m_propriedade;

private:
    TFiltroPadrao *m_filtro;
    std::unique_ptr<SelFiltroRules> m_rules;
    BuscaSelecao m_busca;
    QList<Aba> m_abas;
    bool m_fechado = false;
};

// The variant the till opens; it paints marked rows in the settings' selection colour.
class TFrmSelFiltroPDV : public TFrmSelFiltro {
    Q_OBJECT
public:
    using TFrmSelFiltro::TFrmSelFiltro;

protected:
    QColor GetCorSelecao() const override;
};

// The selection dialog of a hosting button on the data module it was given, modally: true when
// closed with OK (false when it was given none). TButtonSelecaoPDV opens it by default.
bool AbreDialogoSelecao(TButtonSelecaoPDV *botao);
