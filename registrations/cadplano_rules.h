// The rules of the chart of accounts "Plano de Contas": the accounts the till's cash movements
// that are not sales are booked against, synthetic ones grouping the analytic ones.
#pragma once

#include <QtCore/QString>

class TClientDataSet;

// The index a click on a column title asks for.
struct OrdemPlano {
    QString indice;
    QString campos;
    bool descendente = false;
};

class CadPlanoRules {
public:
    // Every account with its kind spelled out (TIPO).
    static QString SQLLista();
    // The accounting code's edit mask: PRS_MAS trimmed, its literals not stored; none without a mask.
    static QString MascaraContabil(const QString &mascara);
    // What the accounting code typed in `mascara` (MascaraContabil's) stores: without the
    // mask's literals; the text itself without a mask.
    static QString ContabilGravado(const QString &mascara, const QString &texto);
    // The stored code as the list shows it, with the mask's literals.
    static QString ContabilExibido(const QString &mascara, const QString &gravado);
    // The accounting code toggles between ascending and descending; any other column orders
    // by accounting code and description.
    static OrdemPlano Ordem(const QString &campo, const QString &indiceAtual);
    // PRS_GSCL 'S' highlights the current row; a settings row without it does not.
    static bool DestacaLinhaAtual(const TClientDataSet &propriedade);
    // "Sintética" for 'S', "Analítica" otherwise.
    static QString TextoTipo(const QString &tipo);
};
