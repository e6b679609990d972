// The rules of the product classification registrations (brand and sub-brand, group and
// sub-group, collection and sub-collection, model, article, colour, pattern maker, location):
// the list statement by situation, the proposed code, the save and delete checks.
#pragma once

#include <registrations/recusacadastro.h>

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;

// The situation chosen in the selection group.
enum class SituacaoLista { Ativos, Inativos, Todos };

// What one classification screen is: its table and columns, its statements and texts.
struct ClassificacaoDef {
    QString classe;            // TFrmCadMarca
    QString caption;           // "Marcas"; a sub-registration's caption starts so: "Submarca ("
    QString tabela;            // MARCA
    QString chave;             // MAR_COD: the integer key the screen proposes
    QString pai;               // SMR_MAR for a sub-registration, empty otherwise
    QString nome;              // MAR_NOM
    QString situacao;          // MAR_SIT, empty when the table has none
    QString codigo;            // column of the code box: the key, or MDL_CCP / LOC_CCP
    QString campoProduto;      // PRO_MAR: the product column that uses a row
    QString campoProdutoSub;   // PRO_SMR for a sub-registration
    QString sqlBase;
    QString filtroAtivos, filtroInativos, filtroTodos;
    QString filtroVazio;       // the list while the selection group has the focus
    QString msgCodigoVazio;    // empty: no test of its own
    QString msgDuplicado;      // empty: no test of its own
    QString msgEmUso = QStringLiteral("Não é possível excluir! Pois ja houve movimentação. Apenas Inativa/Ativa!");
    bool msgEmUsoNomeiaProduto = false;
    int tamanhoCodigo = 4;
    bool refrescaAposGravar = true;
    int tagBotoes = 0;         // -9 where only the local operation mode maintains the table
};

// The screens' descriptions, by class name.
namespace Classificacoes {
const ClassificacaoDef &Modelista();
const ClassificacaoDef &Marca();
const ClassificacaoDef &SubMarca();
const ClassificacaoDef &Grupo();
const ClassificacaoDef &SubGrupo();
const ClassificacaoDef &Colecao();
const ClassificacaoDef &SubColecao();
const ClassificacaoDef &Modelo();
const ClassificacaoDef &Artigo();
const ClassificacaoDef &Cor();
const ClassificacaoDef &Localizacao();
} // namespace Classificacoes

// CadClassificacaoRules: one classification screen's rules over the station's connection. The
// parent of a sub-registration (brand, group, collection) comes as the screen's first parameter
// and is used only as a number. It never shows a box: refusals come back with their text.
class CadClassificacaoRules {
public:
    // The settings the screens read: PRS_TCP and PRS_DCO (colour code size), PRS_DMD and
    // PRS_DMA (model code).
    struct Config {
        QString tcp;
        int dco = 0;
        int dmd = 0;
        QString dma;
    };

    CadClassificacaoRules(const ClassificacaoDef &def, FbDatabase &conexao, const Config &config,
                          const QString &parametroPai = QString());
    virtual ~CadClassificacaoRules();

    const ClassificacaoDef &Def() const { return m_def; }
    // The parent's code, null when the parameter is not a number (the list is then empty).
    QVariant Pai() const { return m_pai; }

    // The list statement for a situation; the parent goes as parameter :PAI (ParametrosLista).
    QString SQLLista(SituacaoLista situacao) const;
    // The list while the selection group is being filled: no rows.
    QString SQLListaVazia() const;
    QVariantMap ParametrosLista() const;

    // The characters the code box takes.
    int TamanhoCodigo() const;

    // A new row: the proposed key (highest + 1, within the parent), the parent, 'A' and the
    // table's own defaults. Throws LookupSqlError when the database cannot answer.
    virtual void NovoRegistro(TClientDataSet &ds);
    // F2 after the row was appended: the colour whose proposed code no longer fits the code box.
    virtual Recusa ValidaInclusao(const TClientDataSet &ds) const;
    // F8: the empty code, then (inserting) the code already there.
    virtual Recusa ValidaGrava(const TClientDataSet &ds, bool inserindo);
    // F4: refused while a product uses the row.
    virtual Recusa ValidaExclui(const TClientDataSet &ds);

    // "Ativo" for 'A', "Inativo" otherwise.
    static QString TextoSituacao(const QString &situacao);
    // The model code as typed, left-padded with zeros to PRS_DMD when PRS_DMA is 'N'.
    QString CompletaCodigoModelo(const QString &digitado) const;
    // The model code leaving the code box while inserting: "Modelo já cadastrado!" when taken.
    Recusa ValidaCodigoModelo(const QString &codigo);

protected:
    bool existe(const QString &tabela, const QStringList &campos, const QVariantList &valores,
                const QString &condicao = QString());
    TSQLQuery &qry() { return *m_qry; }

    ClassificacaoDef m_def;
    FbDatabase &m_conexao;
    Config m_config;
    QVariant m_pai;
    std::unique_ptr<TSQLQuery> m_qry;
};
