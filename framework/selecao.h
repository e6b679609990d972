// The selection filter model: what a screen's "F6-Seleção" may filter by, the codes the user
// chose per kind of registration, and the SQL condition and printed header made from them.
// No widgets and no queries: the selection dialog lists the rows, this turns choices into text.
#pragma once

#include <framework/selecao_tipos.h>

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

class TFiltroPadrao;

// The four texts with which the dialog opens the registration screen of a kind.
class TParametroCadastro {
public:
    QString WhereOrigem;
    QString Parametro;
    QString Parametro2;
    QString Parametro3;
};

// The settings record from which a parameter is built.
class TCamposPar {
public:
    QString CampoRetorno;
    QString CampoRetornoCodImpressao;
    QString CampoDescRetorno;
    QString Componente;
    QString SQlNaoDefinido;
    QString CampoIntegracao;
    QString CampoRetornoSub;
    QString CampoRetornoSubCCP;
    QString CampoDescRetornoSub;
    QString SQlNaoDefinidoSub;
    QString SQL;
    QString SQLJoin;
    QString SQLSub;
    QString Where;
    QString GroupBy;
    QString NomeTabela;
    QString WhereAdicionalAtivo;
    QString WhereAdicionalInativo;
    QString WhereAdicionalSubAtivo;
    QString WhereAdicionalSubInativo;
    QString TituloTab;
    bool FiltroTela = true;
    TTipoConsulta TipoConsulta = tcColaborador;
    bool RetornoString = false;
    QString NomeTelaCadastro;
    std::shared_ptr<TParametroCadastro> ParametroCadastro;
    TCondicao Condicao = cOr;
};

// The result of one parameter's selection.
struct TControles {
    QString Codigo;
    QString Descricao;
    QString Selecao;
    QString Impressao;
    QString CodigoNaoSelecionado;
    int QtdSelecionada = 0;
    QString SelecaoWhere;
};

// The button that hosts a catalogue: only its font is touched (bold while any condition exists).
class TSelecaoHost {
public:
    virtual ~TSelecaoHost() = default;
    virtual void SetNegrito(bool negrito) = 0;
};

// One kind of registration on the selection dialog. A screen activates it by setting
// CampoSelecao to a column of its own query; the dialog fills the results through the
// Seleciona... calls, which render every code as an SQL literal (quoted text or a whole number),
// so no listed value reaches the screen's query unescaped.
class TFiltroParametro {
public:
    explicit TFiltroParametro(TFiltroPadrao *owner);
    TFiltroParametro(TFiltroPadrao *owner, const TCamposPar &campos);
    virtual ~TFiltroParametro();
    TFiltroParametro(const TFiltroParametro &) = delete;
    TFiltroParametro &operator=(const TFiltroParametro &) = delete;

    // Listing.
    QString SQL, SQLSub, SQLJoin, Where, GroupBy, NomeTabela, SQLNaoDefinido, SQLNaoDefinidoSub;
    QString WhereAdicionalAtivo, WhereAdicionalInativo, WhereAdicionalSubAtivo, WhereAdicionalSubInativo;

    QString CampoPadraoRetorno() const { return m_campoRetorno; }
    QString CampoPadraoIntegracao() const { return m_campoIntegracao; }
    QString CampoPadraoRetornoSub() const { return m_campoRetornoSub; }
    QString CampoPadraoRetornoSubCCP() const { return m_campoRetornoSubCCP; }
    QString CampoPadraoDescRetorno() const { return m_campoDescRetorno; }
    QString CampoPadraoDescRetornoSub() const { return m_campoDescRetornoSub; }
    QString NomeComponente() const { return m_nomeComponente; }
    TTipoConsulta TipoConsulta() const { return m_tipoConsulta; }
    QString CampoPadraoCodImpressao;

    QString TituloTab;
    bool FiltroTela = true;
    bool RetornoString = false;
    TCondicao Condicao = cOr;
    QString NomeTelaCadastro;
    std::shared_ptr<TParametroCadastro> ParametroCadastro;
    // The caption of the dialog's page for this kind (TituloTab replaces it when set).
    QString TituloPagina;

    QString CampoSelecao() const { return m_campoSelecao; }
    // Also shows (non-empty) or hides (empty) the page.
    void SetCampoSelecao(const QString &campo);
    bool AgrupaRetorno = true;
    TSituacao Situacao = tsTodos;
    bool ValidaAoConfimar = false;

    bool AtivaTab() const { return m_ativaTab; }
    TSelecaoTodos SelecaoTodos = stNao;
    TSelecaoTodos SubSelecaoTodos = stNao;
    TFiltroPadrao *Filtro() const { return m_filtro; }

    TControles Retornos;
    TControles RetornosAnteriores;
    QMap<int, QString> ListaSubAnterior;
    QMap<int, QString> ListaSub;
    QMap<int, QString> ListaSubImpressao;

    void ClearRetornos();

    // --- what the dialog calls ---
    // The codes as they go into SQL: a quoted literal each when RetornoString, else whole numbers
    // (anything else is left out). Joined by "," without spaces.
    QString ListaCodigos(const QStringList &codigos) const;
    // The choice of the page: chosen and unchosen codes (raw values of CampoPadraoRetorno) and
    // the printable code and description of each chosen row. Nothing chosen clears the results;
    // otherwise Codigo, CodigoNaoSelecionado, QtdSelecionada, Impressao and Selecao are set.
    void Seleciona(const QStringList &escolhidos, const QStringList &naoEscolhidos,
                   const QList<QPair<QString, QString>> &impressao = {});
    // Second-level codes chosen under one first-level code (empty list removes the entry).
    void SelecionaSub(int codigo, const QStringList &subcodigos, const QString &impressao = QString());
    // Selecao from the current Retornos and ListaSub, in the forms below.
    QString MontaSelecao() const;
    // The clause that narrows the list by Situacao.
    QString WhereAdicional() const;

    // The condition forms (C = CampoSelecao): the in-list, the sub-query over NomeTabela for
    // large choices, and the second-level terms.
    static constexpr int LimiteLista = 1500;

protected:
    virtual bool TemSubSelecao() const { return false; }
    virtual QString CampoSub() const { return QString(); }

private:
    QString formaLista() const;
    QString formaSubConsulta() const;
    QString formaSubSelecao() const;
    bool contemNaoDefinido(const QString &codigos) const;

    TFiltroPadrao *m_filtro;
    QString m_campoRetorno, m_campoIntegracao, m_campoRetornoSub, m_campoRetornoSubCCP, m_campoDescRetorno,
        m_campoDescRetornoSub, m_nomeComponente;
    TTipoConsulta m_tipoConsulta = tcColaborador;
    QString m_campoSelecao;
    bool m_ativaTab = false;
};

// Customers and persons: list only those with an e-mail address.
class TFiltroParametroEmail : public TFiltroParametro {
public:
    using TFiltroParametro::TFiltroParametro;
    bool Email = false;
    // The listing statement and where-clause for the current Email setting: in e-mail mode the
    // placeholder column becomes the real one and only rows with an address are listed.
    QString SQLListagem() const;
    QString WhereListagem() const;
};

// Kinds with a second level (groups and subgroups, brands and sub-brands...).
class TFiltroParametroSubSelecao : public TFiltroParametro {
public:
    using TFiltroParametro::TFiltroParametro;
    QString CampoSubSelecao;
    bool NaoRetornarSubSelecao = false;

protected:
    bool TemSubSelecao() const override { return !SQLSub.isEmpty() && !NaoRetornarSubSelecao; }
    QString CampoSub() const override { return CampoSubSelecao; }
};

// The catalogue: one parameter per kind, in creation order. The base knows no kinds of its own
// (it only prepares the settings record); a descendant creates the parameters.
class TFiltroPadrao {
public:
    explicit TFiltroPadrao(TSelecaoHost *owner = nullptr);
    virtual ~TFiltroPadrao();
    TFiltroPadrao(const TFiltroPadrao &) = delete;
    TFiltroPadrao &operator=(const TFiltroPadrao &) = delete;

    TSelecaoHost *Owner() const { return m_owner; }
    const QList<TFiltroParametro *> &ListaParametros() const { return m_lista; }
    // The parameter stored under a property name ("Grupo", "Cliente"...), null when none.
    TFiltroParametro *Parametro(const QString &propriedade) const;

    TFiltroParametro *Funcionario() const { return Parametro(QStringLiteral("Funcionario")); }
    TFiltroParametro *Produto() const { return Parametro(QStringLiteral("Produto")); }
    TFiltroParametro *DocFiscal() const { return Parametro(QStringLiteral("DocFiscal")); }
    TFiltroParametro *OperacaoComercial() const { return Parametro(QStringLiteral("OperacaoComercial")); }
    TFiltroParametro *Municipio() const { return Parametro(QStringLiteral("Municipio")); }
    TFiltroParametro *Estado() const { return Parametro(QStringLiteral("Estado")); }
    TFiltroParametro *Cfop() const { return Parametro(QStringLiteral("Cfop")); }
    TFiltroParametro *FormaPagto() const { return Parametro(QStringLiteral("FormaPagto")); }
    TFiltroParametro *Localizacao() const { return Parametro(QStringLiteral("Localizacao")); }
    TFiltroParametro *LocalizacaoProduto() const { return Parametro(QStringLiteral("LocalizacaoProduto")); }
    TFiltroParametro *TipoMovimento() const { return Parametro(QStringLiteral("TipoMovimento")); }
    TFiltroParametro *IntermediadorEcommerce() const { return Parametro(QStringLiteral("IntermediadorEcommerce")); }
    TFiltroParametro *Ecommerce() const { return Parametro(QStringLiteral("Ecommerce")); }
    TFiltroParametro *Tags() const { return Parametro(QStringLiteral("Tags")); }
    TFiltroParametroEmail *Cliente() const;

    QString fSelecaoGeral;
    QString fImpressaoGeral;
    TCamposPar CamposPar;

    virtual void SetInicializacao(TTipoConsulta value);
    virtual void InicializaFiltros();
    void ClearRetornosSelecaoTela();
    void SetNegritoTextoBotao();
    // After the dialog closed with OK: the combined condition and header from every parameter.
    void FinalizaSelecao();

protected:
    // Descendants initialise themselves after their own construction and only then get the host.
    TFiltroPadrao(TSelecaoHost *owner, bool inicializa);
    void SetOwner(TSelecaoHost *owner) { m_owner = owner; }
    void Registra(const QString &propriedade, TFiltroParametro *parametro);

private:
    TSelecaoHost *m_owner = nullptr;
    QList<TFiltroParametro *> m_lista;
    QMap<QString, TFiltroParametro *> m_porNome;
};

// The point-of-sale catalogue: 29 kinds (the base's, then the shop's own).
class TFiltroPDV : public TFiltroPadrao {
public:
    explicit TFiltroPDV(TSelecaoHost *owner = nullptr);

    TFiltroParametro *Filial() const { return Parametro(QStringLiteral("Filial")); }
    TFiltroParametro *Cor() const { return Parametro(QStringLiteral("Cor")); }
    TFiltroParametro *Guia() const { return Parametro(QStringLiteral("Guia")); }
    TFiltroParametro *CanalVenda() const { return Parametro(QStringLiteral("CanalVenda")); }
    TFiltroParametro *Vendedor() const { return Parametro(QStringLiteral("Vendedor")); }
    TFiltroParametro *Artigo() const { return Parametro(QStringLiteral("Artigo")); }
    TFiltroParametro *Operador() const { return Parametro(QStringLiteral("Operador")); }
    TFiltroParametro *GrupoCliente() const { return Parametro(QStringLiteral("GrupoCliente")); }
    TFiltroParametro *Modelo() const { return Parametro(QStringLiteral("Modelo")); }
    TFiltroParametro *Modelista() const { return Parametro(QStringLiteral("Modelista")); }
    TFiltroParametro *Pauta() const { return Parametro(QStringLiteral("Pauta")); }
    TFiltroParametroSubSelecao *Colecao() const;
    TFiltroParametroSubSelecao *Grupo() const;
    TFiltroParametroSubSelecao *Marca() const;

    void SetInicializacao(TTipoConsulta value) override;
    void InicializaFiltros() override;
};
