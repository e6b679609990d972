// The rules of "Estoque filiais": one product's or model's stock per branch and size, from the
// head office's database or from the back office, the own branch taken from this database.
#pragma once

#include <registrations/fotoproduto.h>

#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class FbDatabase;
class Propriedades;
class TClientDataSet;

// The settings the screen reads from the settings row.
struct ConfigEstoqueFilial {
    QString apiw, dfp, urce, rcef, vfp;
    int cod = 0; // PRS_COD, the station's own branch
    int dcs = 0; // digits of a product reference
    ParametroRetaguarda retaguarda;

    static ConfigEstoqueFilial Le(const Propriedades &prop);
    bool online() const { return apiw == QLatin1String("S"); }
    // The picture key: the model with pictures per model, else the product.
    QString chaveImagem() const
    {
        return dfp == QLatin1String("M") ? QStringLiteral("PRO_MDL") : QStringLiteral("PRO_COD");
    }
};

// A reference typed in the selection and what it names.
struct SelecaoEstoque {
    QString referencia;
    QString nome;
    int codigo = 0;
};

enum class TipoEstoqueFilial { Produto, Modelo };

// ConEstoqueFilialRules: the queries behind the screen. The head office's stock mode (PRS_CESM
// there or in the reply) decides the listing: "S" only branch 1, "N" the own branch and every
// branch with stock, corrected from this database, anything else like "N" uncorrected and
// unrestricted. Every code and branch travels as a bound parameter.
class ConEstoqueFilialRules {
public:
    ConEstoqueFilialRules(FbDatabase &local, const ConfigEstoqueFilial &config);

    const ConfigEstoqueFilial &Config() const { return m_config; }

    // A product reference shorter than `digitos` as its number with leading zeros ("12" in 5 is
    // "00012", text that is no number "00000"); a longer one as typed.
    static QString CompletaReferencia(const QString &referencia, int digitos);
    // The product (PRO_CCP) or the model (MDL_CCP) of this database; none when it has none.
    std::optional<SelecaoEstoque> Localiza(TipoEstoqueFilial tipo, const QString &referencia) const;

    // The branches the query is kept to: with mode "N" and PRS_URCE "S" the own branch and those of
    // PRS_RCEF read as whole numbers (entries that are none are left out); empty: no restriction.
    QList<int> RestricaoFiliais(const QString &modo) const;

    // The empty results with their fields.
    static void PreparaProduto(TClientDataSet &ds);
    static void PreparaModelo(TClientDataSet &ds);

    // The head office's stock mode; "N" when it cannot be read.
    static QString ModoMatriz(FbDatabase &matriz);
    // The model's e-commerce note of the product (or, for a model, of the model); empty when
    // it cannot be read.
    static QString ObservacaoEcommerce(FbDatabase &matriz, TipoEstoqueFilial tipo, int codigo);

    // The head office's rows of the product into `ds` (emptied first).
    void ConsultaProdutoMatriz(FbDatabase &matriz, int codigo, const QString &modo, TClientDataSet &ds) const;
    // The head office's rows of the model, with its pre-sales when asked.
    void ConsultaModeloMatriz(FbDatabase &matriz, int codigo, const QString &modo, bool preVendas,
                              TClientDataSet &ds) const;

    // The back office's stock of a product (tipo 0) or model (1): login, then GET of the stock
    // route. Throws PdvError with the text to show: no connection, a reply that is an error
    // (any status outside 2xx) or one whose body is no list of rows. The array of the reply.
    std::optional<QJsonArray> ConsultaRetaguarda(int tipo, int tipoEstoque, const QString &codigo);
    const ParametroRetaguarda &Retaguarda() const { return m_retaguarda; }
    // The reply's rows appended to `ds`, field by field of the same name.
    static void CopiaResposta(const QJsonArray &linhas, TClientDataSet &ds);

    // Mode "N": the own branch's row of the product takes this database's stock (the product of
    // reference `referencia`) and, with pre-sales, this database's open pre-sales.
    void CorrigeFilialPropria(TClientDataSet &ds, const QString &referencia, int codigo, bool preVendas) const;
    // Mode "N": the own branch's rows of the model take this database's stock per colour and,
    // with pre-sales, its pre-sales; rows are changed, never added.
    void CorrigeModeloFilialPropria(TClientDataSet &ds, const QString &referencia, int codigo, bool preVendas) const;
    // The balance of every row: the stock, or with pre-sales stock + returns - pre-sales + orders.
    static void CalculaSaldo(TClientDataSet &ds, bool preVendas);

private:
    QString restricao(const QString &modo, QVariantList &parametros) const;
    QString testeFilial(const QString &modo, QVariantList &parametros) const;

    FbDatabase &m_local;
    ConfigEstoqueFilial m_config;
    ParametroRetaguarda m_retaguarda;
};
