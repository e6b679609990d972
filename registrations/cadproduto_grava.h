// The product screen's field entry, save and delete: the typed codes, the classification look-ups,
// the ordered checks, the one transaction that writes the product with its colour variations,
// pictures, price-list rows, observation and generated barcodes, the product hash, the delete and
// the prices that follow each other while they are typed.
#pragma once

#include <core/currency.h>
#include <core/files.h>
#include <core/result.h>
#include <registrations/cadproduto_rules.h>
#include <registrations/recusacadastro.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

class FbTransaction;
class TClientDataSet;
class TDataSetProvider;

// One classification field of the record page and the table its code is looked up in.
struct CampoClassificacao {
    QString edit;          // DBEGrupo
    QString coluna;        // PRO_GRU (MDL_CCP for the model, LOC_CCP for the location)
    QString tabela;        // GRUPO
    QString chave;         // GRU_COD
    QString nome;          // GRU_NOM
    QString situacao;      // GRU_SIT, empty when the table has none
    QString inativo;       // "Grupo inativo, favor verificar!"
    QString naoCadastrado; // the save's text for a code the table does not have
    QString pai;           // the parent's column for a sub-table (PRO_GRU for PRO_SGR)
    QString chavePai;      // SGR_GRU
    QString semPai;        // "Favor informar o grupo!"
    QString editPai;       // DBEGrupo
    QString tela;          // the registration screen's class
    QString foco;          // the control that takes the focus after a choice
    QString rotulo;        // LblGrupo
};

// The picture sets of the record as the save writes them: a side present or not, its bytes.
struct ImagensProduto {
    bool carregadas = false;          // the sides were read for this product (standalone store)
    std::optional<QByteArray> frente;
    std::optional<QByteArray> costa;
};

// What the save writes besides the record.
struct DetalhesProduto {
    TClientDataSet *pauta = nullptr;     // EPP_PAT, EPP_PRV, EPP_PRP; null when the screen has none
    TClientDataSet *cores = nullptr;     // PRO_COD, PRO_SIT, COR_COD, COR_NOM (model-code mode)
    ImagensProduto imagens;
    QString observacao;                  // written when not blank
    int gradeOld = 0;                    // the grid when editing began (0 for a new row)
};

// The answer of the delete's checks.
struct ExclusaoProduto {
    Recusa recusa;
    bool ofereceInativar = false;   // the product has movements: it can be inactivated instead
};

// CadProdutoGravaRules: the product screen's writes over the data module's one write transaction
// (a transaction left open there is rolled back first). It takes values and datasets, answers
// refusals with the system's text and the control to focus, and never shows a box.
class CadProdutoGravaRules {
public:
    CadProdutoGravaRules(FbTransaction &escrita, const ConfigProduto &config, const PerfilRegionalHash &perfil);

    // The hashed text's regional profile of this installation: the settings HASH_SEPARADOR_DECIMAL,
    // HASH_DATA_CURTA and HASH_HORA_LONGA, by default the Brazilian ones.
    static PerfilRegionalHash PerfilInstalacao();

    // --- field entry ---
    struct Codigo {
        QString texto;   // what the field takes
        Recusa recusa;
    };
    // Own code left: cleaned, padded to PRS_DCS digits with numeric codes, refused when another
    // product has it or it is zero.
    Codigo SaiCodigo(const QString &digitado, int produto);
    // Model code left: padded to PRS_DMD with numeric codes, refused when a model has it or its
    // length is not PRS_DMD.
    Codigo SaiModelo(const QString &digitado);
    // Unchecking a size that has barcodes of the product is refused.
    Recusa DesmarcaTamanho(int produto, int posicao);

    static const QList<CampoClassificacao> &Classificacoes();
    static const CampoClassificacao *Classificacao(const QString &coluna);
    enum class Busca { Achou, NaoAchou, Inativo, SemPai };
    struct Achado {
        Busca busca = Busca::NaoAchou;
        QString nome;
        QVariant codigo;   // the key (MDL_COD, LOC_COD) for the model and the location
    };
    // The look-up of a typed code, the parent's code given for a sub-table; bound values only.
    Achado Procura(const CampoClassificacao &campo, const QString &texto, const QVariant &pai = QVariant());
    // NCM by code, active only; CEST by code whose NCM prefix is the typed NCM's.
    bool NcmExiste(const QString &ncm);
    bool CestExiste(const QString &cest, const QString &ncm);
    // The grid's fourteen labels, empty when the grid does not exist.
    std::optional<QStringList> RotulosGrade(int grade);

    // --- save ---
    // The ordered checks and the classification codes; the grid guards against the grid when
    // editing began.
    Recusa Verifica(const TClientDataSet &cadastro, const DetalhesProduto &detalhes);
    // One transaction: the record through its provider, then variations, pictures, price lists,
    // observation, barcodes and the hash. Answers the product's final code; a failure rolls it
    // all back and answers the reason, the record left as it was before the save.
    Result<int> Grava(TClientDataSet &cadastro, TDataSetProvider &provider, const DetalhesProduto &detalhes);

    // --- delete ---
    ExclusaoProduto VerificaExclusao(int produto);
    // Deletes the product with its barcodes, price-list rows, per-size prices, pictures and, when
    // no other product uses it, its model; the current record of `cadastro` is the product.
    Result<> Exclui(TClientDataSet &cadastro, TDataSetProvider &provider);
    // Inactivation instead of a delete refused for movements.
    void Inativa(int produto);

    // --- hash ---
    // The hashed text of a product row: code, name, taxation, rate, price, stock and registration
    // moment as the profile writes them.
    static QString TextoHash(const QVariantList &ccpNomTriIcmVlrQtdDem, const PerfilRegionalHash &perfil);
    // Whether a stored row is intact: its PRO_MD5 matches the row in either form (this screen's
    // registration form or the stock form the sale and the fiscal tools write).
    bool Intacto(int produto);

    // --- prices ---
    static QString CodigoBarrasGerado(int produto, int posicao);
    // The list price from the cost: PRS_MKP times the cost at PRS_CDE decimals.
    Currency PrecoPeloCusto(Currency custo) const;
    // The mark-up of a price over the cost in percent at 2 decimals, 0 without cost.
    static Currency Acrescimo(Currency preco, Currency custo);
    // The price of a cost plus a percentage at 2 decimals.
    static Currency PrecoPeloPercentual(Currency custo, Currency percentual);
    // Whether leaving the retail price copies it to the wholesale one, and the other way round.
    bool VarejoSegueAtacado() const;
    bool AtacadoSegueVarejo() const;
    // The editable price-list rows of a product (0 for a new one): its rows of active lists and
    // one zero row for every active list without one; ACRESCIMO over the cost.
    void CarregaPauta(TClientDataSet &pauta, int produto, Currency custo);
    // The colour variations of a model (none for 0).
    void CarregaCores(TClientDataSet &cores, int modelo);
    // Colours chosen in the selection, as their codes: each one not yet a variation is added
    // unsaved (PRO_COD -1) and active. Answers how many were added.
    int AdicionaCores(TClientDataSet &cores, const QList<int> &codigos);
    // Only a variation not yet saved can be removed; a saved one is inactivated instead.
    static bool RemoveCor(TClientDataSet &cores);
    // "Inativo" clicked: the current variation's PRO_SIT between 'A' and 'I'.
    static void AlternaSituacaoCor(TClientDataSet &cores);

private:
    struct Gravacao;
    void gravaVariacoes(Gravacao &g, TClientDataSet &cadastro, TClientDataSet &cores, TClientDataSet *pauta);
    QString hashEstoque(FbTransaction &t, int produto, bool *achou = nullptr);
    bool intacto(FbTransaction &t, int produto);

    FbTransaction &m_escrita;
    ConfigProduto m_config;
    PerfilRegionalHash m_perfil;
};
