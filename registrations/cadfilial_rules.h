// The rules of the branch registration "Filiais": the shop's own companies, the head office
// code 1, the station's own branch the one of PRS_COD.
#pragma once

#include <registrations/cadparceiro_rules.h>

#include <QtCore/QList>
#include <QtCore/QVariantMap>

class TDadosClientes;

// The list's statement and the values it binds.
struct ListaFiliais {
    QString sql;
    QVariantMap params;
};

// The issuer record whose certificate the registry query goes through.
struct EmissorConsulta {
    int codigo = 0; // DOF_COD
    QString cnpj; // DOF_INF
    QString certificado; // DOF_CER
    QString uf; // the issuer's state
};

class CadFilialRules : public CadParceiroRules {
public:
    explicit CadFilialRules(FbDatabase &conexao);

    static QStringList Tipos();
    // The branch codes of PRS_RDST ("2,3"): empty text gives an empty list; anything that is
    // not a comma-separated list of whole numbers gives nothing.
    static std::optional<QList<int>> CodigosRestritos(const QString &lista);
    // The active branches with their municipality; "N" in `parametro` leaves out the own
    // branch, "S" in `parametro2` with `restringe` 'S' keeps to the codes of `restritas`.
    static ListaFiliais Lista(const QString &parametro, const QString &parametro2, int filialPropria,
                              const QString &restringe, const QString &restritas);

    // Code highest + 1, kind "CNPJ", per-branch movements and tax regime "N", active.
    void NovoRegistro(TClientDataSet &ds) const;
    // The head office cannot be deleted.
    static std::optional<QString> RecusaExclusao(int codigo);
    // The logo belongs to the own branch only.
    static bool PodeLogo(int codigo, int filialPropria) { return codigo > 0 && codigo == filialPropria; }
    // Leaving a filled inscription: a CNPJ or CPF that does not check is refused with the
    // checker's text.
    static Result<bool> SaiInscricao(const QString &tipo, const QString &numero);
    // The save checks in their order: inscription given, not stored already (insert), and the
    // state inscription accepted for the state whatever the kind.
    std::optional<RecusaParceiro> ValidaGravacao(TClientDataSet &ds, bool insercao) const;

    // The issuer with a certificate still valid; codigo 0 when there is none.
    EmissorConsulta Emissor() const;
    // A registry answer of status 111 onto the record; false for any other answer.
    bool PoeRespostaCadastro(TClientDataSet &ds, const TDadosClientes &resposta) const;

    // The branch's logo bytes (empty: none).
    QByteArray Logo(int codigo) const;
    // Stores (empty: clears) the logo in one transaction. A second logo is refused until the
    // first is deleted.
    Result<bool> GravaLogo(int codigo, const QByteArray &logo) const;

private:
    bool existeInscricao(const QString &tipo, const QString &numero) const;
};
