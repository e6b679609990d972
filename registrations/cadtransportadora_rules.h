// The rules of the carrier registration "Transportadoras": the carriers chosen for customers,
// in the fiscal-note editor and for the fiscal document of a sale.
#pragma once

#include <registrations/cadparceiro_rules.h>

class CadTransportadoraRules : public CadParceiroRules {
public:
    explicit CadTransportadoraRules(FbDatabase &conexao);

    static QString SQLLista();
    static QStringList Tipos();

    // Code highest + 1, kind "CPF".
    void NovoRegistro(TClientDataSet &ds);
    // An "EX" number padded with zeros: 3 digits for 1 to 3 characters, 4 for 4, 14 for 5 to
    // 13; 14 or more stay. Text that is no number counts as 0.
    static QString PreencheEX(const QString &numero);
    // The highest "EX" number + 1, 3 digits.
    QString ProximoEX() const;
    // Leaving the inscription while editing: an invalid CPF or CNPJ is refused (with the
    // checker's text) and cleared; an empty "EX" takes the next number and sends the focus to
    // the nickname; at insert, the kind and number of another carrier are refused and cleared.
    // The answer is the control to focus next (empty: the normal order).
    Result<QString> SaiInscricao(TClientDataSet &ds, bool insercao);
    // The save checks in their order; on success CEP and street take their placeholders.
    std::optional<RecusaParceiro> ValidaGravacao(TClientDataSet &ds, bool insercao);

private:
    bool existeCodigo(int codigo) const;
    bool existeInscricao(const QString &tipo, const QString &numero) const;
};
