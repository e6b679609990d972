// The rules of the commercial operations: the list, the kinds of each direction, the CFOP
// prefixes and IPI framing ranges, the checks before a save and the fiscal information per state.
#pragma once

#include <registrations/recusacadastro.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

// Which CFOP of the operation: inside the state, to another state, abroad.
enum class DestinoCfop { Interno, Interestadual, Exterior };

// An information already on the operation: its code and state.
struct InformacaoOperacao {
    int codigo = 0;
    QString uf;
};

class CadOperacaoComercialRules {
public:
    // The list: active operations, or the caller's direction (" where OPC_ATV = 'A' and
    // OPC_SIT = 'S' "), bound. Any other caller text is not run; the active list is shown.
    static QString SQLLista(const QString &parametro, QVariantMap *params);
    // The kinds offered for a direction ('S' exits, anything else entries), in list order.
    static QList<QPair<int, QString>> TiposOperacao(const QString &situacao);
    static QString PrefixoCfop(const QString &situacao, DestinoCfop destino);
    // The framing codes an IPI situation allows: 02/52 301-399, 04/54 1-99, 05/55 101-199,
    // anything else only 999.
    static QPair<int, int> FaixaIpi(const QString &situacaoIpi);
    // A new operation's values.
    static QVariantMap Padroes();

    struct Gravacao {
        QString codigo;
        bool inserindo = false;
        bool codigoExiste = false;
        QString gno;          // OPC_GNO
        int natureza = 0;     // OPC_NOP
        QString situacao;     // OPC_SIT
        QString cfopInterno, cfopInterestadual, cfopExterior;
    };
    // The checks of F8 in their order; `foco` names the control.
    static Recusa ValidaGravacao(const Gravacao &g);
    // A fiscal information added to the operation: once per code and once per state.
    static Recusa ValidaInformacao(const QList<InformacaoOperacao> &atuais, const InformacaoOperacao &nova);
};
