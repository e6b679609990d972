// The rules of a tax table's per-state rows: the issuer regime that picks the rows and the code
// set, a new row's defaults and rates, the field rules of a situation code and the checks a row
// passes before it is accepted.
#pragma once

#include <core/currency.h>
#include <registrations/recusacadastro.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;

// One operation line of a state row: exit to a contributor (S), to a non-contributor (N), entry (E).
enum class LinhaTributacao { Saida, NaoContribuinte, Entrada };

struct LinhaIcms {
    QString cst;                              // ICMS CST (normal regime) or CSOSN (Simples)
    Currency aliquota, reducao, diferimento;
    QString modalidade = QStringLiteral("6"); // '6': no ST base modality
    Currency aliquotaSt, mva, valorSt;
};

// Which controls of a line a situation code leaves open; a closed one keeps what the rule gave it.
struct HabilitacaoLinha {
    bool aliquota = true, reducao = true, diferimento = true;
    bool modalidade = true, aliquotaSt = true, mva = true, valorSt = true;
};

class TributacaoRules {
public:
    // The regime of an issuer's DOF_OSF: 'N' and 'S' are the normal regime ("3"), anything
    // else, or no issuer, Simples Nacional ("1").
    static QString RegimeDaOpcao(const QString &dofOsf, bool achado);
    // The regime of the branch's active issuer (DOF_INF = the CNPJ, DOF_SIT 'A').
    static QString Regime(FbDatabase &conexao, const QString &cnpjFilial);

    // A new row's situation codes S/N/E: 101/102/400 in Simples, 00/00/00 in the normal regime.
    static QStringList CodigosNovaLinha(const QString &regime);
    // The rate a normal-regime row starts with: the interstate rate, or the state's own inside it.
    static Currency AliquotaNovaLinha(FbDatabase &conexao, const QString &ufLoja, const QString &ufDestino);
    // "Estado já cadastrado, Favor Verificar!" when the state is already among the regime's rows.
    static Recusa ValidaEstadoNovo(const QStringList &estadosDoRegime, const QString &uf);

    // The field rules of a chosen code. `emEdicao`: the row is being edited, so the forced rate
    // and reduction are written. A disabled modality then stores '6'. No code changes nothing.
    static void AplicaRegraCST(LinhaIcms &linha, HabilitacaoLinha &hab, bool emEdicao);
    static void AplicaRegraCSOSN(LinhaIcms &linha, HabilitacaoLinha &hab, bool emEdicao);
    // What stays open on the non-contributor line: only inside the shop's own state.
    static HabilitacaoLinha HabilitacaoNaoContribuinte(const QString &regime, const QString &cst, bool estadoDaLoja);

    // The checks before a row is accepted, first failure only; `foco` names the field
    // ("<line letter>:aliquota" and so on). The non-contributor line of another state is not
    // in use and is not checked at all.
    static Recusa ValidaLinhaNormal(const LinhaIcms &s, const LinhaIcms &n, const LinhaIcms &e, bool estadoDaLoja);
    static Recusa ValidaLinhaSimples(const LinhaIcms &s, const LinhaIcms &n, const LinhaIcms &e, bool estadoDaLoja);
};
