// The rules of the blocked postal codes of one municipality ("CEPs bloqueados - " + its name),
// opened from the municipality registration.
#pragma once

#include <core/result.h>

#include <QtCore/QString>

// CadCepBloqueadoRules: the caption, the list of the municipality's blocked CEPs (bound), who may
// change them and the check of a typed CEP. It never shows a box.
class CadCepBloqueadoRules {
public:
    static QString Titulo(const QString &municipio);
    // The rows of CEPBLOQUEIO of the municipality bound as :MUN.
    static QString SQLLista();
    // Only a shop that keeps its own registrations (PRS_OFF 'S') adds, changes or removes them.
    static bool Editavel(const QString &prsOff);
    // The CEP as stored: its 8 digits, without the hyphen; "Cep inválido. Favor verificar!"
    // otherwise.
    static Result<QString> ValidaCep(const QString &cep);
};
