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

// One item of a situation-code list: the stored code and the text the list shows.
struct CodigoDescrito {
    QString codigo;
    QString descricao;   // code, hyphen, standard description
};

class TributacaoRules {
public:
    // The PIS/COFINS situation codes a tax table offers: exits 01..09 (no 05), 49 and 99;
    // entries 01..09 (no 05), 50..56, 60..67, 70..75, 98 and 99.
    static QList<CodigoDescrito> SituacoesPisCofins(bool entrada);
    // The text of any PIS/COFINS code of the published table ("01-Tributável-..."), empty for
    // a code it does not have.
    static QString DescricaoPisCofins(const QString &codigo);
    // A federal rate outside 0 to 100: "Informe um valor entre 0 e 100!".
    static Recusa ValidaPercentual(const Currency &valor);

    // The CFOP prefix of a line: a sale to a contributor starts with 5 inside the shop's state
    // and 6 to another; a sale to a non-contributor always with 5.
    static QString PrefixoCfop(bool contribuinte, const QString &ufDestino, const QString &ufLoja);

    // A benefit row needs the tax table's description first: "Favor definir a descrição!".
    static Recusa ValidaNovoBeneficio(const QString &descricao);
    // A benefit row before it is accepted: "Informe o CNPJ!" (focus "cnpj"), then
    // "Informe o código da informação fiscal!" (focus "informacao") for 0 or empty.
    static Recusa ValidaBeneficio(const QString &cnpj, int informacao);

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
