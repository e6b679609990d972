// The address look-up by CEP: asks the postal-code service, turns its answer into the screen's
// list and the chosen row into the address the registrations copy.
#pragma once

#include <platform/cep/pdvcep.h>

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

class FbDatabase;

// The address a registration takes from the look-up; all empty and code 0 when none was taken.
struct TCamposCEP {
    QString FCEP;         // digits, without the hyphen
    QString FLogradouro;  // upper case
    QString FBairro;      // upper case
    QString FMunicipio;   // upper case, accents and signs taken off
    QString FUF;
    int FCodMunicipio = 0; // MUN_COD of that name and state; 0 when none
    // An address was taken: the caller copies it; otherwise what the record holds stays.
    bool Tomado() const { return !FCEP.isEmpty() || !FLogradouro.isEmpty() || !FUF.isEmpty(); }
};

// One row of the look-up's list.
struct LinhaEnderecoCEP {
    QString CEP;
    QString Endereco;     // street type, a blank and the street, trimmed
    QString Complemento;
    QString Municipio;
    QString UF;
    QString Bairro;
};

// A refusal of the search: the text and the control to focus (objectName).
struct RecusaEnderecoCEP {
    QString texto;
    QString foco;
};

// ConEnderecoCEPRules: the checks before a search, the search itself (by CEP, falling back to
// the street), the row taken and the municipality of the search fields. Values reach SQL bound.
// The service's failures come out as PdvError for the screen to show; it never shows a box.
class ConEnderecoCEPRules {
public:
    ConEnderecoCEPRules(FbDatabase &conexao, std::unique_ptr<TPdvCEP> servico);
    ~ConEnderecoCEPRules();

    // The installation's service: CEP_BASE_ADDRESS and CEP_CA_FILE.
    static ConfiguracaoPdvCEP ConfiguracaoInstalacao();

    // Interactive checks: a CEP or both street and municipality; a CEP of 9 characters (8
    // digits and the hyphen).
    static std::optional<RecusaEnderecoCEP> ValidaPesquisa(const QString &cep, const QString &rua, int municipio);
    // By CEP; when that finds nothing and a street is given, by street in the municipality
    // (name and state). Without a CEP, by street. Throws PdvError when the service fails.
    QList<LinhaEnderecoCEP> Pesquisa(const QString &cep, const QString &rua, int municipio,
                                     const QString &nomeMunicipio, const QString &uf);
    // The row as the registrations take it, with the municipality's code when the cleaned
    // name and the state match a row of MUNICIPIO.
    TCamposCEP Toma(const LinhaEnderecoCEP &linha);

    // The CEP field: entering drops the first hyphen; leaving formats 8 digits as "99999-000".
    static QString EntraCEP(const QString &texto);
    static QString SaiCEP(const QString &texto);
    // Name and state of a municipality code; nothing when the code is unknown.
    std::optional<QPair<QString, QString>> Municipio(int codigo);

private:
    FbDatabase &m_conexao;
    std::unique_ptr<TPdvCEP> m_servico;
};
