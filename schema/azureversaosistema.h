// The cloud's version record, shared by the version history and the cloud SOAP client.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

// The cloud request for release notes and the records of the answer. Optional members are
// sent only once assigned (also when empty); an answer's are set when the service sent them.
struct AzureVersaoSistema {
    std::optional<QString> token;
    QString sistema; // the program's code as decimal text
    std::optional<QString> versao;
    std::optional<QString> descricao;
    QDate data;
    int quantidade = 0;
    std::optional<QString> versaoFiltro;
    std::optional<QString> erro;
    std::optional<QString> servicoWindows;
};
