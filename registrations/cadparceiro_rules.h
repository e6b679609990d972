// What the carrier and supplier registrations share: a company or person with its kind and
// number of inscription, names, address and contacts, the columns named by one prefix.
#pragma once

#include <core/result.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class FbDatabase;
class TClientDataSet;
struct TCamposCEP;

// A refusal: the text to show (may be empty) and the control to focus (objectName).
struct RecusaParceiro {
    QString texto;
    QString foco;
};

// CadParceiroRules: the labels after the kind, the masks, the municipality and CEP fields, the
// state-inscription check and the placeholders of a save. `prefixo` is "TSP" or "FOR". Values
// reach SQL bound. It never shows a box.
class CadParceiroRules {
public:
    CadParceiroRules(FbDatabase &conexao, QString prefixo);
    virtual ~CadParceiroRules();

    const QString &Prefixo() const { return m_prefixo; }
    // PREFIXO_SUFIXO.
    QString Campo(const char *sufixo) const;

    // "Razão Social", "Insc. Estadual", "Fundação"; for CPF "Nome", "Insc. Est./ RG", "Nascimento".
    static QString TextoRazao(const QString &tipo);
    static QString TextoInscricao(const QString &tipo);
    static QString TextoFundacao(const QString &tipo);
    // The inscription's edit mask while it is edited: CNPJ and CPF only.
    static QString MascaraInscricao(const QString &tipo);

    // Leaving the municipality code: found puts name and state and, into an empty CEP, the
    // municipality's CEP (true); not found asks for the look-up (false). An empty code is fine.
    Result<bool> SaiMunicipio(TClientDataSet &ds);
    // A foreign municipality (code from 15000 on) refused, typed or chosen: supplier only.
    virtual std::optional<QString> RecusaMunicipio(int codigo) const;
    // The municipality of the look-up or the registry: code, name, state and an empty CEP.
    void PoeMunicipio(TClientDataSet &ds, int codigo, const QString &nome, const QString &uf,
                      const QString &cep) const;
    // The look-up's address replaces street, district, CEP and municipality (nothing when no address was taken).
    void PoeEndereco(TClientDataSet &ds, const TCamposCEP &campos) const;

    // The state inscription, when it, the state and a kind other than CPF are given, must be
    // accepted (producer flag 'N'); the refusal names the state-inscription editor.
    std::optional<RecusaParceiro> ValidaInscricaoEstadualParceiro(const TClientDataSet &ds) const;
    // An empty CEP becomes "00000000" and a blank street ".".
    void Completa(TClientDataSet &ds) const;

    // Kind and inscription are locked at a change when a number is filled and the kind is not
    // "EX": only a foreign number may later become a CPF or CNPJ.
    bool TravaInscricao(const TClientDataSet &ds) const;
    // The next automatic "EX" number of `tabela`: the highest among the kind "EX" numbers of at
    // most `limite` characters (0: any), + 1, padded with zeros to `largura`.
    QString ProximoEX(const QString &tabela, int largura, int limite = 0) const { return proximoEX(tabela, largura, limite); }

protected:
    QString texto(const TClientDataSet &ds, const char *sufixo) const;
    // The highest number among the kind "EX" inscriptions of at most `largura` characters
    // (0: any), + 1, padded with zeros to `largura`.
    QString proximoEX(const QString &tabela, int largura, int limite) const;
    FbDatabase &m_conexao;
    QString m_prefixo;
};
