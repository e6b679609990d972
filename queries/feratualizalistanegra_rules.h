// What the blocking-update tool decides without widgets: the document types and their masks,
// the type a typed number belongs to, the customer's name and the update itself.
#pragma once

#include <registrations/listanegracliente.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class FbDatabase;
class TSQLQuery;

struct DocumentoListaNegra {
    QString tipo;
    QString inscricao;
};

class TFerAtualizaListaNegraRules {
public:
    // `pesquisa` is the data module's look-up dataset, left on the customer found.
    TFerAtualizaListaNegraRules(FbDatabase &conexao, TSQLQuery &pesquisa, ConectaMatrizListaNegra conectaMatriz);

    static QStringList Tipos();
    // The edit mask of the type ("" for RUC and unknown types).
    static QString Mascara(const QString &tipo);
    // The type the number belongs to (a valid CNPJ of 14, a valid CPF of 11, a valid RUC, 6
    // characters for a foreign code), or the chosen one; a foreign code shorter than 6 is read
    // as a number and written with leading zeros.
    static DocumentoListaNegra Reconhece(const QString &texto, const QString &tipoEscolhido);

    // CLI_RAZ of the registered customer, none when it is not registered.
    std::optional<QString> NomeCliente(const DocumentoListaNegra &documento);
    // True when the customer's entry of the release list changed.
    bool Atualiza(const DocumentoListaNegra &documento);

private:
    FbDatabase &m_conexao;
    TSQLQuery &m_pesquisa;
    ConectaMatrizListaNegra m_conectaMatriz;
};
