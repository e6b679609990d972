// The multi-kind selection form "Seleção" of the customer registration and the PAF screens: its
// filter record (which kinds to offer and what was chosen last time), the page of each kind, and
// the rules that mark rows and compose each kind's result. No widgets here.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <memory>

class FbDatabase;
class TDataSetProvider;

// The kinds, in page order; SubGrupo belongs to the group page.
enum class TipoSelecao {
    Cliente, Vendedor, Guia, Municipio, Estado, Cfop, Grupo, SubGrupo, Marca, OpComercial, DocFiscal, Produto,
    Modelo, Artigo, Cor, FormaPagto, Filial, Funcionario, Colecao, GpoEcon, CanalVenda, Operador
};
constexpr int QtdTiposSelecao = 22;

// The filter record a screen fills before creating the form: writing a kind's text (even an
// empty one) offers that kind; nothing takes the offer back.
class TFiltro {
public:
    QString Valor(TipoSelecao tipo) const { return m_texto[size_t(tipo)]; }
    void SetValor(TipoSelecao tipo, const QString &texto);
    bool isPar(TipoSelecao tipo) const { return m_flag[size_t(tipo)]; }

private:
    friend class SelecaoFormRules;
    std::array<QString, QtdTiposSelecao> m_texto;
    std::array<bool, QtdTiposSelecao> m_flag{};
};

// How a code is written into the lists.
enum class EntradaSelecao { Numero, Texto, TresDigitos, Cfop, Guia };

// One page of the form.
struct AbaSelecao {
    TipoSelecao tipo;
    QString nome;         // stem of the control names: "Tab" + nome, "DBG" + nome...
    QString titulo;
    QString chave;
    EntradaSelecao entrada;
    QString colunas;      // the select list before the marking column
    QString resto;        // from clause, condition and order
    QString prefixoNotIn;
    QString todos;
    QString cabecalho;
    QString codImpressao;
    QString descImpressao;
    int ordem;            // sort column (0 is the check column)
};
const QList<AbaSelecao> &AbasSelecao();
const AbaSelecao *AbaDe(TipoSelecao tipo);

// SelecaoFormRules: made by the form with the caller's record (borrowed) and the connection.
// Loads the offered pages, keeps the selected and not-selected lists while the form is open, and
// on F8 fills the results (mSelCod) and the summary. The result of a page is always built from
// its marked rows, so it names exactly what the user sees marked.
class SelecaoFormRules {
public:
    SelecaoFormRules(TFiltro &filtro, FbDatabase &db);
    ~SelecaoFormRules();
    SelecaoFormRules(const SelecaoFormRules &) = delete;
    SelecaoFormRules &operator=(const SelecaoFormRules &) = delete;

    static constexpr int Limite = 1500;
    static QString MensagemLimite() { return QStringLiteral("Seleção atingiu o número máximo de registros!"); }

    // Creation: loads every offered page (database errors reach the caller).
    void Cria();
    bool Visivel(TipoSelecao tipo) const;
    TClientDataSet *CDS(TipoSelecao tipo) const;
    // The subgroups of every group (the form shows those of the current group).
    TClientDataSet *CDSSubGrupo() const;
    bool ComSubGrupo() const { return m_filtro.isPar(TipoSelecao::SubGrupo); }
    int Marcados(TipoSelecao tipo) const;
    // 1 in general-selection mode.
    int Modo(TipoSelecao tipo) const;
    QString ListaSelecionados(TipoSelecao tipo) const;
    QString ListaNaoSelecionados(TipoSelecao tipo) const;
    // The group page's situation condition: 0 "Ativos", 1 "Inativos", 2 "Todos".
    void SetSituacaoGrupo(int indice);
    QString mSit;

    // F6 on the current row: empty, or the message to show.
    QString Marca(TipoSelecao tipo);
    // Shows only the subgroups of the current group (the form calls it when the group row moves).
    void FiltraSubGrupos();
    // A double click on a subgroup of the current group.
    void MarcaSubGrupo();
    // F7.
    void SelecionaGeral(TipoSelecao tipo);
    // F4 / F5 after the yes.
    void Limpa(TipoSelecao tipo);
    void LimpaGeral();
    // F8.
    void Confirma();
    QString mSelCod(TipoSelecao tipo) const { return m_result[size_t(tipo)]; }
    QString mSelImpressao;

private:
    struct Pagina;
    QString entrada(const AbaSelecao &aba, const TClientDataSet &ds) const;
    QString sqlDe(const AbaSelecao &aba);
    void abreGrupo();
    void marcaLinha(TClientDataSet &ds, int valor);
    void marcaSubsDoGrupo(int grupo, int valor);
    void montaImpressao();

    TFiltro &m_filtro;
    FbDatabase &m_db;
    std::array<std::unique_ptr<Pagina>, QtdTiposSelecao> m_paginas;
    std::unique_ptr<TDataSetProvider> m_dspSub;
    std::unique_ptr<TClientDataSet> m_cdsSub;
    std::array<QString, QtdTiposSelecao> m_result;
    QString m_condicaoGuia;
};
