// The tax authority's rejection rules checked on an NF-e in the datasets before it leaves the
// machine, and the kit's own adjustments made before a note is converted. Each rule reads the note
// through the active set, tests one condition and reports with EzovNFeRuleException naming its
// rule, rejection code, message and the field to look at. The controller builds the list of a
// kind and schema package, runs it in order and stops at the first failure.
#pragma once

#include <core/currency.h>
#include <kit/nfce/zovnfcerules.h>
#include <kit/nfe/zovnfecustomdataset.h>
#include <kit/nfe/zovnfetype.h>
#include <kit/nfe/zovnfeutils.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace nfe {

using nfce::TzovRule;

// A numeric field text of the datasets as a number: "" gives 0; the first "." is the decimal
// separator, as is a ","; anything else (a second separator, letters) raises EConvertError. The
// result does not depend on the process's locale.
double ValorDecimal(const QString &aTexto);

class TzovNFeRule : public TzovRule {
public:
    TzovNFeRule(const QString &aName, const QString &aFieldName, const QString &aCodMensagem, const QString &aMensagem);
    TzovNFeRule(const QString &aName, const QString &aFieldName, const QString &aCodMensagem, const QString &aMensagem,
                TVersaoManual aVersaoManual);

    QString CodMensagem() const { return fCodMensagem; }
    QString Mensagem() const { return fMensagem; }
    TVersaoManual VersaoManual() const { return fVersaoManual; }
    void SetVersaoManual(TVersaoManual v) { fVersaoManual = v; }
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &v) { fDiretorioLogErro = v; }
    // Kept for whoever reads it: a rule runs whatever it says.
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool v) { fEnabled = v; }
    // The time rules' "now"; an invalid value is the clock's.
    void SetAgora(const QDateTime &aAgora) { fAgora = aAgora; }

    // Without a dataset of the NF-e: "DataSet não configurado para validação da NFe.".
    void execute() override;

    // The date of aDataLimite is later than the date of aData (times and zones ignored); a text
    // that is no XML date raises EzovNFEConvertDateException.
    bool VerificaDataAnterior(const QString &aData, const QString &aDataLimite) const;

protected:
    // "[name]: code - message.\r\nVerifique o Campo: field", logged in the set's folder.
    [[noreturn]] void GeraErroRegra() const;
    TzovNFeCustomDataSet &DS() const;
    TXmlDataSetNFe &Grupo(const QString &aGrupo) const { return DS().FindDataSet(aGrupo); }
    // The field's text at its group's current record; empty for null.
    QString Campo(const QString &aNome) const;
    // Assigns the field, opening its group's current record for edit when it is not being edited.
    void Atribuir(const QString &aNome, const QString &aValor) const;
    bool Vazio(const QString &aNome) const { return Campo(aNome).isEmpty(); }
    bool Preenchido(const QString &aNome) const { return !Campo(aNome).isEmpty(); }
    // Filled and not the text "NULL" in any case.
    bool Informado(const QString &aNome) const;
    // The field is one of the texts, case ignored.
    bool Em(const QString &aNome, std::initializer_list<const char *> aValores) const;
    static bool UmDe(const QString &aValor, std::initializer_list<const char *> aValores);
    static bool UmDe(const QString &aValor, const QStringList &aValores);
    bool GrupoInformado(const QString &aGrupo) const;

    // The readings of bad input are this rule's rejection, never an engine failure.
    double Valor(const QString &aNome) const;
    int Inteiro(const QString &aNome) const;
    static int Inteiro(const QString &aTexto, const TzovNFeRule &aRegra);
    QDate Data(const QString &aNome) const;
    // The field's date is before the limit's date.
    bool Anterior(const QString &aNome, const char *aLimite) const;
    // The field's time of day through the 25-character XML form.
    QTime Hora(const QString &aNome) const;
    QDateTime Agora() const;
    // The key's parts by the rule's manual version.
    TzovDecodeChaveNFe Decodificar(const QString &aChave) const;
    bool DigitoChaveValido(const QString &aChave) const;
    // The 44 characters after the Id's "NFe".
    QString ChaveId() const { return Campo(QStringLiteral("ID_A03")).mid(3, 44); }
    static bool CNPJValido(const QString &aCNPJ);
    static bool CPFValido(const QString &aCPF);

    // aValor within aTolerancia of aReferencia, both bounds included, compared as money.
    static bool Dentro(double aValor, double aReferencia, double aTolerancia)
    {
        return nfce::TzovNFCeRule::Dentro(aValor, aReferencia, aTolerancia);
    }
    static bool Dentro(Currency aValor, Currency aReferencia, double aTolerancia)
    {
        return Dentro(aValor.toDouble(), aReferencia.toDouble(), aTolerancia);
    }
    // Walks the items (group "H") from the first to past the last, adding the field of the items
    // aConta picks; an empty value adds 0. Exact, in cents.
    Currency SomaItens(const QString &aCampo, const std::function<bool()> &aConta = {}) const;
    // Some item, walked from the first, meets the test; "H" stands where it stood before.
    bool AlgumItem(const std::function<bool()> &aTeste) const;
    // Some record of the group, walked from its first, meets the test.
    bool AlgumRegistro(const QString &aGrupo, const std::function<bool()> &aTeste) const;

private:
    QString fCodMensagem, fMensagem;
    TVersaoManual fVersaoManual = vm50;
    QString fDiretorioLogErro;
    bool fEnabled = true;
    QDateTime fAgora;
};

// The base of the rules that judge one item at a time: the first item whose expression is false
// is reported, and the items after it are not looked at.
class TzovNFeTemplateItem : public TzovNFeRule {
public:
    using TzovNFeRule::TzovNFeRule;
    void execute() override;

protected:
    virtual bool ExpressaoDeValidacao() = 0;
    TXmlDataSetNFe *fDS = nullptr;
};

// The rule of a class (its name without "TzovNFe") as the list of the manual version holds it,
// with its name, code, field and message there, created with that version; a version without a
// list gives the adjustment rules. Null for a class the list does not hold.
std::unique_ptr<TzovNFeRule> CriarRegraNFe(const QString &aClasse, TVersaoManual aVersao);

// Which rules one check runs.
enum TTipoRegraNFe { trAjustes = 0, trRejeicoes = 1 };

class TzovControllerRulesNFe {
public:
    TzovControllerRulesNFe() = default;
    TzovControllerRulesNFe(const TzovControllerRulesNFe &) = delete;
    TzovControllerRulesNFe &operator=(const TzovControllerRulesNFe &) = delete;

    TzovNFeCustomDataSet *NFeDataSet() const { return fNFeDataSets; }
    void SetNFeDataSet(TzovNFeCustomDataSet *a) { fNFeDataSets = a; }
    QString ExcecoesDeRegras() const { return fExcecoesDeRegras; }
    void SetExcecoesDeRegras(const QString &a) { fExcecoesDeRegras = a; }
    TVersaoEsquema VersaoEsquema() const { return fVersaoEsquema; }
    void SetVersaoEsquema(TVersaoEsquema a) { fVersaoEsquema = a; }
    void SetAgora(const QDateTime &a) { fAgora = a; }

    // Builds the list of the kind for the schema package, runs it in order (the first failure
    // raises) and empties it again, whatever happened.
    void AplicarRegras(int aTipoRegra);
    // The exception text names the rule: names are whole, separated by anything that cannot be
    // part of one, so "GB25.2" does not except "GB25".
    bool RegraExcetuada(const QString &aNome) const;
    // The rules of a kind for the schema package, in run order, not run.
    static std::vector<std::unique_ptr<TzovNFeRule>> CriarLista(int aTipoRegra, TVersaoEsquema aVersao);
    // The names of the rules that ran in the last check, in order.
    const QStringList &Executadas() const { return fExecutadas; }

private:
    std::vector<std::unique_ptr<TzovNFeRule>> fListRules;
    TzovNFeCustomDataSet *fNFeDataSets = nullptr;
    QString fExcecoesDeRegras;
    TVersaoEsquema fVersaoEsquema = pl_009;
    QDateTime fAgora;
    QStringList fExecutadas;
};

} // namespace nfe
