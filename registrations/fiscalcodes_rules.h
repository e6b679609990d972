// The rules of the fiscal code tables the registrations pick from: the NCM list and its code
// check, the CEST codes of the longest NCM prefix, the CFOP list by direction and state, the
// fiscal information codes, and the NCM replacement on every product.
#pragma once

#include <core/result.h>
#include <registrations/recusacadastro.h>

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>

class FbDatabase;
class TSQLQuery;

// A list statement with its bound values.
struct ListaFiscal {
    QString sql;
    QVariantMap params;
};

// FiscalCodesRules: no widgets, never a box; outside text reaches the statements bound.
class FiscalCodesRules {
public:
    explicit FiscalCodesRules(FbDatabase &conexao);
    ~FiscalCodesRules();

    // NCM list of a situation ('A' when empty), kept to the codes starting with one of the
    // comma-separated pieces of the selection.
    static ListaFiscal SQLNcm(const QString &situacao, const QString &selecao);
    // "Permitido cadastrar NCM com 2 ou 8 dígitos, favor verificar!" unless 2 or 8 characters.
    static Recusa ValidaCodigoNcm(const QString &codigo);

    // The CEST codes of the longest prefix of the NCM (8 characters down to 2) that has any;
    // none at all lists nothing. The caption is "CEST - NCM " + the NCM as 9999.99.99.
    ListaFiscal SQLCest(const QString &ncm);
    static QString CaptionCest(const QString &ncm);

    // The CFOP picker: `parametro` is the direction (first letter 'E' entry, any other exit)
    // followed by the destination state; `estadoLoja` is the shop's. Only those two are read.
    static QString SQLCfop(const QString &parametro, const QString &estadoLoja);
    // The caller's own condition (second parameter), which replaces the above. Only a code
    // prefix is taken from it ("where CFO_COD starting with '5'"), bound; any other text is
    // not a condition this list runs: the list is then empty.
    static ListaFiscal SQLCfopCondicao(const QString &parametro2);

    // The CST list: '1' the Simples Nacional codes, any other text the normal regime's, empty all.
    static QString SQLCst(const QString &parametro);
    // The IPI framing codes of an operation's IPI situation: 02/52, 04/54 and 05/55 have their
    // ranges, anything else lists only 999.
    static QString SQLEnquadramentoIpi(const QString &situacaoIpi);

    // A new fiscal information code: codes under 100 belong to the system.
    int ProximoCodigoInformacaoFiscal();
    static Recusa ValidaExclusaoInformacaoFiscal(int codigo);

    // The substitute taxpayer's state registration before its save: "ISENTO", a number the
    // state's check refused, and one that could not be checked at all are refused. Empty
    // registration or state: nothing to check here (the record's required columns say it).
    static Recusa ValidaInscricaoST(const QString &inscricao, const QString &uf);

    // The NCM tool's list: codes in use by products with their count, by situation
    // ('I', 'A' or empty for all).
    static QString SQLNcmEmUso(const QString &situacao);
    // The active NCM row of a typed code; empty when there is none.
    QString ConfirmaNcmAtivo(const QString &codigo, QString *descricao = nullptr);
    // Every product on `antigo` moves to `novo` in one transaction; both must have been
    // confirmed by the look-up (`novo` active). The count of products moved, or the text shown.
    Result<int> SubstituiNcm(const QString &novo, const QString &antigo);

private:
    FbDatabase &m_conexao;
    std::unique_ptr<TSQLQuery> m_qry;
};
