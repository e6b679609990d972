// The rules of the selection dialog over a catalogue: the listing statement of each page, marking
// rows, everything-or-nothing, clearing, the typed search and quick filter of a page, and turning
// the marks into each parameter's returns when the dialog closes. No widgets: the dialog in
// framework/selfiltro.h binds its grids and keys to these calls and shows the texts they answer.
#pragma once

#include <framework/selecao.h>

#include <core/clientdataset.h>

#include <QtCore/QChar>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <memory>

class FbDatabase;
class TDataSetProvider;

// The product-code settings the typed search pads codes with (PRS_DMD, PRS_DCS, PRS_DMA).
struct CodigoProdutoConfig {
    int dmd = 0;
    int dcs = 0;
    QString dma;
    // From the settings row; zeros when it is closed or lacks the fields.
    static CodigoProdutoConfig daPropriedade(const TClientDataSet &propriedade);
};

// The typed search and the quick filter of one page's main grid. The dialog keeps one and
// hands it the page's dataset with every key; it never opens a box.
class BuscaSelecao {
public:
    static constexpr QChar CtrlC = QChar(3);
    static constexpr QChar CtrlV = QChar(22);
    static constexpr QChar Backspace = QChar(8);

    explicit BuscaSelecao(const QString &captionOriginal = QStringLiteral("Seleção"));

    QString CaptionOriginal() const { return m_captionOriginal; }
    void SetCaptionOriginal(const QString &caption) { m_captionOriginal = caption; }
    // The dialog's caption for the current search state.
    QString Caption() const { return m_caption; }
    QString Busca() const { return m_busca; }
    QString Filtro() const { return m_filtro; }
    QString FiltroCampo() const { return m_filtroCampo; }
    bool FiltroAtivo() const { return m_filtroAtivo; }

    QString BuscaCampo;
    TFieldType BuscaTipo = ftString;
    CodigoProdutoConfig Config;

    // One keystroke on the page's grid. `areaTransferencia` is what Ctrl+V appends; *copia gets
    // the current cell's text on Ctrl+C.
    void BuscaTecla(TClientDataSet *ds, QChar key, const QString &areaTransferencia = {}, QString *copia = nullptr);
    // The refresh after a mark toggle or a title click: the typed text goes.
    void Reinicia();
    // "Cancela Filtro": the full list again, on the row that was current in the filtered one.
    void CancelaFiltro(TClientDataSet *ds);

private:
    void posiciona(TClientDataSet &ds, QChar key);
    void atualizaCaption(const TClientDataSet *ds);
    QVariant chaveTexto() const;

    QString m_captionOriginal;
    QString m_caption;
    QString m_busca;
    QString m_filtro;
    QString m_filtroCampo;
    bool m_filtroAtivo = false;
};

// SelFiltroRules: created by the dialog with the catalogue it edits (not owned) and the data
// module's connection. It owns the page datasets (the data container). Marks live in the
// datasets' NMARCA column with change logging off; codes go into SQL quoted through SqlLiteral
// (text codes) or as the integers the key column holds.
class SelFiltroRules {
public:
    SelFiltroRules(TFiltroPadrao &filtro, FbDatabase &db);
    virtual ~SelFiltroRules();
    SelFiltroRules(const SelFiltroRules &) = delete;
    SelFiltroRules &operator=(const SelFiltroRules &) = delete;

    static constexpr int Limite = 1500;
    static QString MensagemLimite() { return QStringLiteral("Seleção atingiu o número máximo de registros!"); }

    TFiltroPadrao &Filtro() const { return m_filtro; }
    // The activated parameters, in catalogue order.
    QList<TFiltroParametro *> Ativos() const;
    static QString TituloTab(const TFiltroParametro *p);
    // The page datasets ("CDS"N and "CDSSub"N); created empty at construction.
    TClientDataSet *CDS(const TFiltroParametro *p) const;
    TClientDataSet *CDSSub(const TFiltroParametro *p) const;
    bool TemSub(const TFiltroParametro *p) const;

    // Creation: the copies that Cancel restores.
    void Inicializa();
    // The page's statements as they will run (rewrites the returns as opening a page does).
    QString MontaSQL(TFiltroParametro *p);
    QString MontaSQLSub(TFiltroParametro *p, const QVariant &chave) const;
    // Loads the page unless it is loaded already (or `reabre`); database errors reach the caller.
    void AbreTab(TFiltroParametro *p, bool reabre = false);
    // Second level of the current main row, with its marks from ListaSub.
    void AbreSub(TFiltroParametro *p);
    int Marcados(const TFiltroParametro *p) const;

    // F6 on the page's current row: empty, or the message to show (the row stays unmarked).
    QString MarcaRegistro(TFiltroParametro *p);
    // F6 on the second-level grid's current row.
    void MarcaSubRegistro(TFiltroParametro *p);
    // F7: everything, or nothing when everything is marked.
    void SelecionaTodos(TFiltroParametro *p);
    // F4 (one page) and F5 (every page), after the user said yes.
    void LimpaSelecao(TFiltroParametro *p);
    // "Situação": the page's marks go and it is loaded again.
    void AlteraSituacao(TFiltroParametro *p, TSituacao situacao);
    // Entering "Município": only municipalities of the marked states.
    void FiltraMunicipios();

    // F8: the first parameter that requires a mark and has none, or null when the dialog may close.
    TFiltroParametro *ValidaConfirmacao() const;
    static QString MensagemNenhum() { return QStringLiteral("Não foi selecionado nenhum registro! Favor verificar!"); }
    // Every close: 1 confirmed, 2 cancelled. Fills the returns and the catalogue's joined texts.
    void Fecha(int modal);
    int Modal() const { return m_modal; }
    // The joined fragments of the last close (what the button's bold caption follows).
    QString SelecaoJunta() const { return m_selecaoJunta; }

    void FinalizaSelecao(int status, TFiltroParametro *p, TClientDataSet *cds);

protected:
    virtual QString MontaWhere(const QString &sql, TFiltroParametro *p) const;
    virtual void AposAbrirTab(TFiltroParametro *) {}
    virtual void MontaSelecaoExcecao(TFiltroParametro *p);
    virtual void MontaSelecaoLista(TFiltroParametro *p);
    virtual void AposFinalizar(TFiltroParametro *) {}

private:
    struct Pagina;
    Pagina *pagina(const TFiltroParametro *p) const;
    QString entrada(const TFiltroParametro *p, const TField *f) const;
    QString impressao(const TFiltroParametro *p, const TClientDataSet &ds) const;
    void marcaLinha(TClientDataSet &ds, int valor);
    void marcaSubRegistros(TFiltroParametro *p);
    void atualizaQtd(TFiltroParametro *p);
    static void tiraVirgulas(TFiltroParametro *p);
    static void poeVirgulas(TFiltroParametro *p);

    TFiltroPadrao &m_filtro;
    FbDatabase &m_db;
    QHash<const TFiltroParametro *, std::shared_ptr<Pagina>> m_paginas;
    struct Copia {
        TSelecaoTodos todos = stNao;
        QMap<int, QString> subImpressao;
    };
    QHash<const TFiltroParametro *, Copia> m_copias;
    int m_modal = 0;
    QString m_selecaoJunta;
};
