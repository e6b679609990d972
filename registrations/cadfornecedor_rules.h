// The rules of the supplier registration "Fornecedores": the suppliers linked to products and
// to accounts payable, keyed by kind and number of inscription.
#pragma once

#include <registrations/cadparceiro_rules.h>

// What leaving the inscription asks of the screen.
struct SaidaInscricaoFornecedor {
    enum class Acao {
        Segue,         // go on (foco may name the next control)
        Recusa,        // show texto, the focus stays on the inscription
        AbreExistente, // cancel the insert and open the supplier of tipo/numero for change
    };
    Acao acao = Acao::Segue;
    QString texto;
    QString foco;
    QString tipo, numero;
};

class CadFornecedorRules : public CadParceiroRules {
public:
    explicit CadFornecedorRules(FbDatabase &conexao);

    static QString SQLLista();
    static QStringList Tipos();

    // Kind "CPF".
    static void NovoRegistro(TClientDataSet &ds);
    // The highest "EX" number of at most 6 characters + 1, 6 digits.
    QString ProximoEX() const;
    // Leaving the inscription while editing: the kind follows the number (CNPJ, CPF or a
    // foreign number of up to 9 digits padded to 6); at a change, the kind and number the
    // record had (tipoAntes, numeroAntes) come back when the new ones are refused.
    SaidaInscricaoFornecedor SaiInscricao(TClientDataSet &ds, bool insercao, const QString &tipoAntes,
                                          const QString &numeroAntes);
    std::optional<QString> RecusaMunicipio(int codigo) const override;
    // The save checks in their order; on success CEP and street take their placeholders.
    std::optional<RecusaParceiro> ValidaGravacao(TClientDataSet &ds, bool insercao);
    // A supplier with payables or products stays; the text says why.
    std::optional<QString> RecusaExclusao(const QString &tipo, const QString &numero) const;
    // The registry's trade name, unless it starts with "*": then the company name.
    static QString NomeFantasiaConsulta(const QString &fantasia, const QString &razao);

private:
    bool existe(const QString &tipo, const QString &numero, QString *nome = nullptr) const;
};
