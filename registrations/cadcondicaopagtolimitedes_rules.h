// The rules of the discount caps of one payment condition "Limite da condição": from a sale's net
// value on, the largest discount percentage, per payment method and price-list kind.
#pragma once

#include <framework/parametro.h>
#include <registrations/recusacadastro.h>

#include <core/currency.h>

#include <QtCore/QString>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;

// What the condition screen hands to the caps dialog (F7).
class TParametroLimite : public TParametro {
public:
    int FCondicao = 0;
    QString FCondicaoDesc;
    int FFormaLoja = 0;
    QString FFormaLojaDesc;
    QString FPauta; // "'V','A'", "'V'" or "'A'"
};

// CadCondicaoPagtoLimiteDesRules: the list of one condition's caps for its present method and the
// kinds it is active in, a new cap's defaults and the save checks. Statement texts are fixed; the
// kinds are taken only from the three lists above. It never shows a box.
class CadCondicaoPagtoLimiteDesRules {
public:
    explicit CadCondicaoPagtoLimiteDesRules(FbDatabase &conexao);
    ~CadCondicaoPagtoLimiteDesRules();

    // Parameters :CDP and :FLJ; an unknown kinds text lists both kinds.
    static QString SQLLista(const QString &pautas);
    // The kind a new cap starts with: the first letter of the kinds list.
    static QString PrimeiraPauta(const QString &pautas);
    // "Limite da condição (" + description + ")", or empty when there is none.
    static QString Titulo(const QString &descricao);

    // Highest code + 1, the condition, its method and the first kind. Throws LookupSqlError.
    void NovoRegistro(TClientDataSet &ds, const TParametroLimite &p);
    // A value or a percentage not above 0 refused.
    static Recusa VerificaGravacao(const Currency &valor, const Currency &percentual);

    // The grid's "Forma de pagamento" and "Pauta".
    static QString TextoForma(int forma);
    static QString TextoPauta(const QString &tipo);

private:
    std::unique_ptr<TSQLQuery> m_qry;
};
