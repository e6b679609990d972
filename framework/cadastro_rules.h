// The rules of the registration screen base: the incremental search and the quick filter on the
// sort column, the button states, and include/change/delete/save/cancel on the screen's dataset.
// No widgets: the screen hands in what it shows and applies what comes back.
#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>
#include <functional>

class TClientDataSet;
class TField;

// CadastroRules keeps the search text (Busca), the quick filter (FiltroCampo, Filtro,
// FiltroAdicional) and the caption without them (TituloForm). It never shows a box: the screen
// asks the confirmations and shows the texts returned.
class CadastroRules {
public:
    // What the screen shows while a key is handled.
    struct Contexto {
        bool paginaCadastroAtiva = false;
        bool botoesFiltroVisiveis = true;   // BtnFiltro or BtnFiltroDesativa visible
        QString areaTransferencia;          // what Ctrl+V appends
        // Product-code settings PRS_DMA, PRS_DMD, PRS_DCS.
        QString prsDMA;
        int prsDMD = 0;
        int prsDCS = 0;
    };

    // One typed character (QChar(0): no key). `caption` is the screen's caption, changed to
    // show the search or the filter. Errors while positioning are swallowed.
    void Pesquisa(QChar key, TClientDataSet *dataSet, const QString &buscaCampo, QString &caption,
                  const Contexto &contexto);
    // Ctrl+C while searching: the screen copies the focused cell.
    bool PediuCopia() const { return m_pediuCopia; }

    // The quick filter is on (BtnFiltro hidden, BtnFiltroDesativa shown).
    bool FiltroAtivo() const { return m_filtroAtivo; }
    // "Cancela Filtro": back to FiltroAdicional or no filter, the current record kept by its
    // key fields (pfInKey) or by FiltroCampo, the caption back to TituloForm.
    void CancelaFiltro(TClientDataSet &dataSet, QString &caption);
    // The filter text of a typed value on a field: FIELD like '%VALUE%' with quotes doubled.
    static QString ExpressaoFiltro(const QString &campo, const QString &valor);

    QString Busca;
    bool mVirgulaDigitada = false;
    QString FiltroCampo;
    QString Filtro;
    QString FiltroAdicional;
    QString TituloForm;

    // Whether the current user may use a control (form, component name, tag).
    using Permissao = std::function<bool(const QString &tela, const QString &componente, int tag)>;

    struct Entrada {
        bool aberto = false;          // CDSCadastro open
        int estado = 0;               // TDataSetState
        bool temRegistro = false;     // a current record
        int registros = 0;
        bool pnlBotaoVisivel = true;
        bool selecaoOciosa = true;    // GRBSelecao.Tag 0
        bool grbSelecaoVisivel = false;
        bool paginaCadastroAtiva = false;
        bool paginaPesquisaAtiva = true;
        bool whereOrigem = false;
        QString tela;
        int tagInclui = 2, tagAltera = 3, tagExclui = 4, tagMostra = 0;
    };
    struct Estados {
        bool consulta = false, inclui = false, altera = false, exclui = false, excel = false, grava = false,
             cancela = false, navegador = false, tabCadastro = false, pesquisa = false, mostra = false,
             filtro = false, selecao = false;
    };
    // The enabled table of the screen's controls.
    static Estados CalculaEstados(const Entrada &entrada, const Permissao &permissao);

    // F2, F3: a new or the current record in edit.
    static void Inclui(TClientDataSet &dataSet);
    static void Altera(TClientDataSet &dataSet);
    // F4 after "Confirma a exclusão?": delete and apply; false (changes kept for a retry) when
    // the database refused.
    static bool Exclui(TClientDataSet &dataSet);
    // F8: post, then apply the pending changes. An apply the database refused leaves the record
    // in insert or edit with what was typed (its change taken out of the log), false.
    static bool Grava(TClientDataSet &dataSet);
    // "Cancela" after "Deseja cancelar?": the edit and every pending change are dropped.
    static void Cancela(TClientDataSet &dataSet);

private:
    void pesquisaFiltro(QChar key, TClientDataSet &ds, TField &campo, QString &caption, const Contexto &c);
    void aplicaFiltro(TClientDataSet &ds);
    void posiciona(QChar key, TClientDataSet &ds, TField &campo, const Contexto &c);
    bool m_filtroAtivo = false;
    bool m_pediuCopia = false;
};
