// The rules of the DAV editor "Documento auxiliar de venda (DAV)": the search, the marking of
// DAVs, the enabling of the commands, a new DAV's defaults, the look-ups of the header fields,
// the save with its customer and discount checks, and the cancel.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>

class Autorizacao;
class DavRegistros;
class FbDatabase;
class FbTransaction;
class TClientDataSet;

// The settings the editor reads, taken once when it is created.
struct ConfigDav {
    QString tipoPauta; // PRS_TPTA
    int cdq = 0; // PRS_CDQ
    QString upv, upa; // PRS_UPV, PRS_UPA
    Currency pmd; // PRS_PMD: customer's maximum discount, 0 none
    QString bpmd; // PRS_BPMD
    Currency ldmp; // PRS_LDMP: above the condition's own discount, 0 none
    QString bev; // PRS_BEV
    int idav = 0; // PRS_IDAV
    QString rfid; // PRS_RFID
    int tipoPDV = 0; // CbTipoPDV_ItemIndex of the station file
    // Prices and code entry of the lines.
    QString tpp; // PRS_TPP: 'P' the retail/wholesale difference as DAV percentages
    Currency dpv, dpa; // PRS_DPV, PRS_DPA: above 0 a surcharge, else a discount
    QString tppl, ppdt, tdpp; // PRS_TPPL promotions, PRS_PPDT prices per size, PRS_TDPP discount over all
    Currency pdsl; // PRS_PDSL: discount of RFID readings of product line "2"
    int cde = 2; // PRS_CDE
    int dcs = 0, dmd = 0; // PRS_DCS, PRS_DMD
    QString off, cuni, bmpi; // PRS_OFF, PRS_CUNI, PRS_BMPI

    static ConfigDav Carrega(const TClientDataSet &propriedade, int tipoPDV);
};

// The search filter box.
struct FiltroDav {
    enum Situacao { Aberto, Finalizado, Cancelado, Todas };
    enum Tipo { PedidoVenda, Orcamento, Condicional, Todos };
    Situacao situacao = Aberto;
    Tipo tipo = Todos;
    QDate emissaoInicial, emissaoFinal, cancelamentoInicial, cancelamentoFinal, finalizacaoInicial, finalizacaoFinal;
};

// Where a refused save puts the focus.
enum class CampoDav { Nenhum, Cliente, Condicao, Desconto };

// What the enabling of the commands looks at.
struct EntradaHabilitacaoDav {
    int estadoLista = 1; // TDataSetState of the header list
    int estadoItens = 1; // of the item lines
    int registros = 0;
    bool filtro = false; // the framework's filter box in use
    int marcados = 0;
    QString situacao; // DAV_SIT of the current DAV
    bool temNota = false; // DAV_NTF filled
    int linhasPagina = 0; // lines on the item page shown
    QString modo; // Parametro2
    bool devolucao = false; // the value "Devolução" had before
};

struct HabilitacaoDav {
    bool inclui = false, altera = false, cancela = false, imprime = false, mescla = false, geraVenda = false;
    bool grava = false, cancelaEdicao = false, cabecalho = false, outras = false, codigoBarras = false;
    bool itemInclui = false, itemCancela = false, itemGrava = false, itemCancelaEdicao = false, grade = false;
    bool devolucao = false, conferencia = false;
};

// The dialogs a save may need beyond the gate, given by the screen.
class DavDialogos {
public:
    virtual ~DavDialogos() = default;
    // The operator identification dialog with the title; true when it ended with OK.
    virtual bool InformaOperador(const QString &titulo) = 0;
};

// MovVendaDavRules: created by the screen with the parameters it was opened with (Parametro the
// motive, Parametro2 the mode: empty, "V", "VN" or "N"). It never shows a box: refusals come back
// with the system's text, the gate and the operator dialog are asked through their services.
// `autorizacao`: the gate of the screen's data module; without one a release that needs it is
// refused (ServicoAusente).
class MovVendaDavRules {
public:
    using Permissao = std::function<bool(const QString &componente)>;

    MovVendaDavRules(FbDatabase &db, DavRegistros &registros, const ConfigDav &config, const QString &motivo,
                     const QString &modo, DavDialogos &dialogos, Autorizacao *autorizacao);

    const ConfigDav &Config() const { return m_config; }
    int Motivo() const { return m_motivo; }
    QString Modo() const { return m_modo; }
    DavRegistros &Registros() const { return m_registros; }
    // "F7-Gera venda" from the sale screens, "F7-Gera N.F." from the note editor.
    QString CaptionGeraVenda() const;

    // The header list's statement without the search filter (mSQLEntrada).
    QString SQLEntrada() const;
    // The list statement for the filter box; the dates go as the named parameters in `params`.
    QString SQLPesquisa(const FiltroDav &filtro, QVariantMap &params) const;
    static bool DatasCancelamento(FiltroDav::Situacao s) { return s == FiltroDav::Cancelado || s == FiltroDav::Todas; }
    static bool DatasFinalizacao(FiltroDav::Situacao s) { return s == FiltroDav::Finalizado || s == FiltroDav::Todas; }
    // The lines of the current header: sale and cancelled ones, or the returned ones.
    static QString SQLItens(bool devolucao);
    // Field set-up of the opened list (required marks of columns with a database default).
    static void PreparaLista(TClientDataSet &lista);
    // Field set-up and hooks of an item dataset: the key from GEN_DAI_COD when a new line is
    // posted, the line's defaults, the item total.
    void PreparaItens(TClientDataSet &itens, bool devolucao = false);
    // The page filter of the item lines.
    static QString FiltroPagina(bool cancelados);

    // Marking: a click on the mark of an open DAV toggles it; other DAVs are not marked.
    static void MarcaSelecao(TClientDataSet &lista);
    // A click on the mark column's title: "S" unmarks every open DAV, anything else marks them all;
    // returns the title's new letter ("D" after marking all, "S" after unmarking). With one DAV
    // in the list it toggles that one and the letter stays.
    static QString MarcaTodos(TClientDataSet &lista, const QString &titulo);
    static int Marcados(const TClientDataSet &lista);
    static Currency TotalSelecao(const TClientDataSet &lista);

    // The enabled table of the commands; `permite` is the user's right on a button of this screen.
    HabilitacaoDav Habilita(const EntradaHabilitacaoDav &e, const Permissao &permite) const;

    // A new DAV's key, number and defaults (OnNewRecord of the list).
    void NovoRegistro(TClientDataSet &lista);

    // The document kind of a typed document: "CNPJ", "CPF", "EX", or the current kind.
    static QString TipoDocumento(const QString &documento, const QString &tipoAtual);
    // The customer (or, with payment form "6", the salesperson employee) of the document:
    // fills the name and phones and answers true; false when there is none (the search opens).
    bool ProcuraCliente(TClientDataSet &lista, const QString &tipo, const QString &documento);
    // The salesperson of the code: DAV_FUN's name; false when there is none.
    bool ProcuraVendedor(TClientDataSet &lista, int codigo);
    // The active condition of the code for the DAV's price kind; `entrada` the code on entering
    // the field, `formaEntrada` the payment form then. False when there is none.
    bool ProcuraCondicao(TClientDataSet &lista, int codigo, int entrada, int formaEntrada);

    // DAV_TOP and DAV_TOT from the sale lines (the editor's totals, kept on the header).
    static void CalculaTotais(TClientDataSet &lista, TClientDataSet &itens);

    // The save's checks in order; `foco` names the field to correct.
    Result<void> ValidaGravacao(TClientDataSet &lista, CampoDav &foco);
    // The save itself: totals, then in one transaction the number of a new DAV, the digests of
    // the header and of every line, the apply of header and lines and the D02 and D03 counts.
    // At the first error nothing is written and the DAV is back in insert or edit as typed, its
    // lines pending, still reserved (F8 again saves it once); the refusal carries the database's
    // reconcile text. The reservation is released after the commit.
    // `antesDeConfirmar` runs inside the same transaction after the apply; when it throws, nothing
    // of the save stays either.
    Result<void> Grava(TClientDataSet &lista, TClientDataSet &itens, TClientDataSet *devolucao, bool novo,
                       const std::function<void(FbTransaction &)> &antesDeConfirmar = {});

    // The merge of the marked DAVs (SELECAO "X", in list order) into a new open DAV: refused with
    // "Pauta definida difere..." (kind 'M', DAV_EPT) or "Tipo definido difere..." (DAV_VAV under
    // 'S', DAV_FRM); sale lines of equal product, price, tag and unique code summed (a tagged one
    // only once), returned lines summed; payment condition, form and salesperson kept when every
    // marked DAV has the first one's, else "" / "1" / `operadorCaixa` (when above 0). The new DAV
    // is saved and the marked ones cancelled ("Mesclado para o DAV número: " + its number) in one
    // transaction. The new DAV_COD.
    Result<int> Mescla(TClientDataSet &lista, TClientDataSet &itens, TClientDataSet &devolucao, int operadorCaixa);

    // Cancelling by PRS_BEV: "S" refused, "E" and "G" the sale permission "Estorno de DAV".
    Result<void> PodeCancelar();

private:
    FbDatabase &m_db;
    DavRegistros &m_registros;
    ConfigDav m_config;
    int m_motivo = 2;
    QString m_modo;
    DavDialogos &m_dialogos;
    Autorizacao *m_autorizacao;

    Autorizacao &portao() const;
};
