// The rules of the card contracts registration ("Contratos cartões de crédito"): one contract
// per card administrator, how the shop takes its cards (POS, classic TEF, inactive) and which
// transaction kinds it accepts.
#pragma once

#include <core/result.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;
class TClientDataSet;

// CadContratoCartaoRules: the list, a new contract's defaults and F8's checks. It never shows a
// box; a refusal names the control that takes the focus.
class CadContratoCartaoRules {
public:
    struct Recusa {
        QString texto;
        QString foco;
    };

    // Every contract with its administrator's name (REDE), its default brand's (BANDEIRA), the
    // kind's text (STATUS) and the acquirer's name (CLI_RAZ).
    static QString SQLLista();
    // Administrator 1, kind POS, every transaction kind, no TEF client, no brand, "CNPJ".
    static void NovoRegistro(TClientDataSet &ds);
    // F8: an administrator is needed; a contract other than TEF keeps no TEF client; a TEF
    // contract needs one. Empty texto: save.
    static Recusa AntesDeGravar(TClientDataSet &ds);
    // "POS", "TEF", "Inativo" (kinds 1 to 3); empty otherwise.
    static QString Situacao(int sts);
    // "00-Nenhum" .. "20-TefDirecao", values 0 to 20.
    static QStringList Gerenciadores();
    // The look-up lists as (code, "code-name").
    static QList<QPair<int, QString>> Administradoras(FbDatabase &conexao);
    static QList<QPair<int, QString>> Bandeiras(FbDatabase &conexao);
    // The registered customer of the acquirer's document; empty when none.
    static QString NomeCliente(FbDatabase &conexao, const QString &tipo, const QString &documento);
};
