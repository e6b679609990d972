// The lookup descriptors: where a person of each type lives in the database (table, code,
// company, name and document columns, joins, registration screen), and the lookup service
// that turns a typed code or CPF/CNPJ into a person code. No widgets.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <platform/pdverror.h>

class FbDatabase;
class QLabel;
class QObject;
class TParametroPai;
class TFrmDM;

enum TPesquisaTipo { ptNenhum, ptColaborador, ptCliente, ptFornecedor, ptFuncionario, ptRepresentante,
                     ptFilialClienteRespectivo, ptCobrador, ptTransportador, ptUnidade };
enum TPesquisaSistema { psDideDuvu, psViduRID };

// A type the descriptor cannot take, with the system's text.
class EPesquisa : public PdvError {
public:
    using PdvError::PdvError;
};

// TPesquisa: setting Tipo configures the descriptor of an edit box from the type's table (a
// descriptor set up by hand, with no type and a code column, keeps its settings); in the point
// of sale (psViduRID) every type refuses with EPesquisa and changes nothing.
class TPesquisa {
public:
    explicit TPesquisa(QObject *owner = nullptr);
    virtual ~TPesquisa();
    TPesquisa(const TPesquisa &) = delete;
    TPesquisa &operator=(const TPesquisa &) = delete;

    TPesquisaTipo Tipo() const { return m_tipo; }
    void SetTipo(TPesquisaTipo tipo);
    TPesquisaSistema Sistema() const { return m_sistema; }
    void SetSistema(TPesquisaSistema sistema);

    QString TabelaConsulta() const { return m_tabela; }
    void SetTabelaConsulta(const QString &v) { m_tabela = v; }
    QString CampoCodigo() const { return m_codigo; }
    void SetCampoCodigo(const QString &v) { m_codigo = v; }
    QString CampoEmpresa() const { return m_empresa; }
    void SetCampoEmpresa(const QString &v) { m_empresa = v; }
    QString CampoDescricao() const { return m_descricao; }
    void SetCampoDescricao(const QString &v) { m_descricao = v; }
    QString CampoApelido() const { return m_apelido; }
    void SetCampoApelido(const QString &v) { m_apelido = v; }
    QString CampoCPFCNPJ() const { return m_cpfCnpj; }
    void SetCampoCPFCNPJ(const QString &v) { m_cpfCnpj = v; }
    QString CampoTipoCPFCNPJ() const { return m_tipoCpfCnpj; }
    void SetCampoTipoCPFCNPJ(const QString &v) { m_tipoCpfCnpj = v; }
    QString CampoSituacao() const { return m_situacao; }
    void SetCampoSituacao(const QString &v) { m_situacao = v; }
    // The situation column's type: "string" unless a type sets another.
    QString TypeSituacao() const { return m_typeSituacao; }
    void SetTypeSituacao(const QString &v) { m_typeSituacao = v; }
    QStringList LeftConsulta() const { return m_left; }
    void SetLeftConsulta(const QStringList &v) { m_left = v; }
    QString NomeComponente() const { return m_nomeComponente; }
    void SetNomeComponente(const QString &v) { m_nomeComponente = v; }
    QString NomeFormulario() const { return m_nomeFormulario; }
    void SetNomeFormulario(const QString &v) { m_nomeFormulario = v; }
    QString FiltroConsulta() const { return m_filtro; }
    void SetFiltroConsulta(const QString &v) { m_filtro = v; }
    // The company value of the search (null: any company).
    QVariant Empresa() const { return m_empresaValor; }
    void SetEmpresa(const QVariant &v) { m_empresaValor = v; }
    FbDatabase *Conexao() const { return m_conexao; }
    void SetConexao(FbDatabase *conexao) { m_conexao = conexao; }
    TParametroPai *Parametro() const { return m_parametro; }
    void SetParametro(TParametroPai *parametro) { m_parametro = parametro; }
    QObject *Owner() const { return m_owner; }
    void SetOwner(QObject *owner) { m_owner = owner; }

    QString ValorCampo() const { return FValorCampo; }
    QString ValorDigitado() const { return FValorDigitado; }
    QStringList KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QStringList &values) { m_keyFields = values; }

    void LimparPropriedades(TPesquisa *alvo);
    // Configures the descriptor in use for the type (the type object writes into it).
    virtual void CriaPesquisaTipo(int tipo);

    QString FValorCampo;
    QString FValorDigitado;
    QString FWhereAdicional;
    QVariantList KeyValues;

protected:
    // Descriptors of the edit boxes configure themselves when their type changes.
    bool m_doEdit = false;

private:
    TPesquisaTipo m_tipo = ptNenhum;
    TPesquisaSistema m_sistema = psDideDuvu;
    QString m_tabela, m_codigo, m_empresa, m_descricao, m_apelido, m_cpfCnpj, m_tipoCpfCnpj, m_situacao;
    QString m_typeSituacao = QStringLiteral("string");
    QStringList m_left;
    QString m_nomeComponente, m_nomeFormulario, m_filtro;
    QVariant m_empresaValor;
    FbDatabase *m_conexao = nullptr;
    TParametroPai *m_parametro = nullptr;
    QObject *m_owner = nullptr;
    QStringList m_keyFields;
    std::unique_ptr<TPesquisa> m_pesquisaTipo;
};

// The descriptor of TEditPesquisaZelto: the name and nickname found go to its labels.
class TPesquisaEdit : public TPesquisa {
public:
    explicit TPesquisaEdit(QObject *owner = nullptr) : TPesquisa(owner) { m_doEdit = true; }
    QLabel *LblDescricao = nullptr;
    QLabel *LblApelido = nullptr;
    bool Obrigatorio = false;
    // What the last lookup found.
    QString Descricao;
    QString Apelido;
};

// The descriptor of TDBEditPesquisaZelto: the code goes to CampoRetornoCds of the form's dataset.
class TPesquisaDBEdit : public TPesquisaEdit {
public:
    explicit TPesquisaDBEdit(QObject *owner = nullptr) : TPesquisaEdit(owner) {}
    QString CampoRetornoCds;
};

// One type object per person type: constructed on a descriptor, it writes that type's
// configuration into it or refuses (point of sale).
#define PDV_PESQUISA_TIPO(T)                                                                                   \
    class T : public TPesquisa {                                                                               \
    public:                                                                                                    \
        explicit T(TPesquisa *alvo);                                                                           \
    };
PDV_PESQUISA_TIPO(TPesquisaColaborador)
PDV_PESQUISA_TIPO(TPesquisaCliente)
PDV_PESQUISA_TIPO(TPesquisaFornecedor)
PDV_PESQUISA_TIPO(TPesquisaFuncionario)
PDV_PESQUISA_TIPO(TPesquisaRepresentante)
PDV_PESQUISA_TIPO(TPesquisaFilialClienteRespectivo)
PDV_PESQUISA_TIPO(TPesquisaCobrador)
PDV_PESQUISA_TIPO(TPesquisaTransportador)
PDV_PESQUISA_TIPO(TPesquisaUnidade)
#undef PDV_PESQUISA_TIPO

// The item set of a type chooser: each property adds or removes one item text.
struct TPesquisaTipoItem {
    const char *propriedade;   // Colaborador_1 ...
    QString texto;             // "1-Colaborador" ...
    TPesquisaTipo tipo;
};
const QList<TPesquisaTipoItem> &PesquisaTipoItens();
// The type of a chooser item text; ptNenhum for a text that is none of the seven.
TPesquisaTipo PesquisaTipoDoTexto(const QString &texto, bool *encontrado = nullptr);
// The type of a stored chooser value "1".."7"; ptNenhum otherwise.
TPesquisaTipo PesquisaTipoDoValor(const QString &valor, bool *encontrado = nullptr);

// TPesquisaClasse: the lookup service the edit boxes call. The base answers no lookup (empty
// codes, no valid document); TPesquisaClasseBanco reads the descriptor's table.
class TPesquisaClasse {
public:
    // Takes the descriptor of the edit box the sender serves (null for none).
    explicit TPesquisaClasse(TPesquisaEdit *pesquisaEdit);
    virtual ~TPesquisaClasse();

    TPesquisaEdit *PesquisaEdit() const { return FPesquisaEdit; }
    // The person code for the document in the descriptor (10 or more characters).
    virtual QString GetCodigoColaborador();
    // The person code for a short entry (fewer than 10 characters).
    virtual QString GetCodigoColaboradorRuc();
    virtual bool ValidaCPFCNPJ();
    virtual bool onExitEdit() { return true; }
    virtual bool ClickBotaoConsulta() { return true; }
    virtual TPesquisa *GetPesquisa() { return nullptr; }

    // The service the controls make for one lookup: the database one while the data module they
    // were given is connected, the base otherwise.
    static std::unique_ptr<TPesquisaClasse> Cria(TFrmDM *dm, TPesquisaEdit *pesquisaEdit);

protected:
    TPesquisaEdit *FPesquisaEdit = nullptr;
};

// The lookup on the descriptor's table and joins: a short entry is the code itself, a longer one
// a CPF or CNPJ (checked by its digits) found in the document column; the name and nickname of
// the person found go to the descriptor. Values are bound parameters; the names come from the
// descriptor's fixed configuration. Database errors reach the caller.
class TPesquisaClasseBanco : public TPesquisaClasse {
public:
    TPesquisaClasseBanco(FbDatabase &db, TPesquisaEdit *pesquisaEdit);
    QString GetCodigoColaborador() override;
    QString GetCodigoColaboradorRuc() override;
    bool ValidaCPFCNPJ() override;

private:
    QString procura(const QString &coluna, const QString &valor);
    FbDatabase &m_db;
};
