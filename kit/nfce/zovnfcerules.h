// The tax authority's business rules checked on the note in the datasets before it joins the
// lot: each rule mirrors one rejection, and the first one that fails ends the check with
// EzovNFCeRuleException naming its code, rejection, text and the field to look at.
#pragma once

#include <core/currency.h>
#include <kit/nfce/zovnfcetype.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace nfce {

class TzovXMLDataSetNFCe;
class TXmlDataSetNFCe;

class TzovRule {
public:
    virtual ~TzovRule() = default;
    QString Name() const { return fName; }
    QString FieldName() const { return fFieldName; }
    TzovXMLDataSetNFCe *DataSet() const { return fDataSet; }
    void SetDataSet(TzovXMLDataSetNFCe *aDataSet) { fDataSet = aDataSet; }
    virtual void execute() = 0;

protected:
    TzovRule(const QString &aName, const QString &aFieldName) : fName(aName), fFieldName(aFieldName) {}

private:
    QString fName, fFieldName;
    TzovXMLDataSetNFCe *fDataSet = nullptr;
};

class TzovNFCeRule : public TzovRule {
public:
    TzovNFCeRule(const QString &aName, const QString &aFieldName, const QString &aCodMensagem, const QString &aMensagem,
                 TVersaoManual aVersaoManual = vm50);

    TVersaoManual VersaoManual() const { return fVersaoManual; }
    QString CodMensagem() const { return fCodMensagem; }
    QString Mensagem() const { return fMensagem; }
    // The time rules' "now"; an invalid value is the clock's.
    void SetAgora(const QDateTime &aAgora) { fAgora = aAgora; }
    // Without a dataset: "DataSet não configurado para validação da NFCe.".
    void execute() override;

    // 0 for an empty text; "." or "," as decimal separator, whatever the process's locale.
    // A text that is no number raises EzovNFCeRuleException.
    static double ConverteValor(const QString &aValor);
    // Amounts as money of four decimals, so that a bound written in cents holds exactly.
    static Currency Dinheiro(double aValor) { return Currency::fromDouble(aValor); }
    // aValor within aTolerancia of aReferencia, both bounds included, compared as money.
    static bool Dentro(double aValor, double aReferencia, double aTolerancia);

protected:
    [[noreturn]] void Rejeitar() const;
    QString Campo(const QString &aCampo) const;
    // The field as a whole number; anything else is this rule's rejection.
    int Inteiro(const QString &aCampo) const;
    QDateTime Agora() const;
    // The field's date-time of the XML form; a malformed one is this rule's rejection.
    QDateTime DataHora(const QString &aCampo) const;
    QDate Data(const QString &aCampo) const;
    bool DestinatarioIdentificado() const;
    bool EnderecoDestinatarioInformado() const;
    bool CampoVazio(const QString &aCampo) const;
    bool IsModelo65() const;
    bool GrupoInformado(const QString &aGrupo) const;
    // Not empty and not the text "NULL" in any case.
    bool Informado(const QString &aCampo) const;
    // The 44 digits after the Id's three-letter prefix.
    QString Chave() const;
    // The field's number (ConverteValor): 0 when empty.
    double Numero(const QString &aCampo) const;
    // The field's number rounded half away from zero to that many places.
    double Arredondado(const QString &aCampo, int aCasas) const;
    // Any of the fields not empty.
    bool AlgumInformado(std::initializer_list<const char *> aCampos) const;
    // Walks the items (group "H") from the first to past the last; aConta, when given, picks
    // the items that count. Each item's field is read from the group that holds it.
    double SomaItens(const QString &aCampo, const std::function<bool()> &aConta = {}) const;
    // The same sum in cents, exact.
    Currency SomaItensCentavos(const QString &aCampo, const std::function<bool()> &aConta = {}) const;
    // Walks the payments (group "YA") from the first to past the last.
    double SomaPagamentos(const QString &aCampo) const;

private:
    QString fCodMensagem, fMensagem;
    TVersaoManual fVersaoManual;
    QDateTime fAgora;
};

// The base of the rules that look at every item.
class TzovNFCeTemplateItem : public TzovNFCeRule {
public:
    using TzovNFCeRule::TzovNFCeRule;
    void execute() override;

protected:
    virtual bool ExpressaoDeValidacao() = 0;
    TXmlDataSetNFCe *fDS = nullptr;
};

class TzovControllerRulesNFCe {
public:
    TzovControllerRulesNFCe() = default;
    virtual ~TzovControllerRulesNFCe() = default;

    TzovXMLDataSetNFCe *NFCeDataSet() const { return fNFCeDataSets; }
    void SetNFCeDataSet(TzovXMLDataSetNFCe *a) { fNFCeDataSets = a; }
    QString ExcecoesDeRegras() const { return fExcecoesDeRegras; }
    void SetExcecoesDeRegras(const QString &a) { fExcecoesDeRegras = a; }
    TVersaoEsquema VersaoEsquema() const { return fVersaoEsquema; }
    void SetVersaoEsquema(TVersaoEsquema a) { fVersaoEsquema = a; }
    void SetAgora(const QDateTime &a) { fAgora = a; }

    // Registers the rules of the note's manual version and runs them in order; the first that
    // fails raises. The list is empty again afterwards, whatever happened.
    void AplicarRegras();
    bool RegraExcetuada(const QString &aNome) const;
    const std::vector<std::unique_ptr<TzovNFCeRule>> &Regras() const { return fListRules; }
    // The codes of the rules that ran in the last check, in order.
    const QStringList &Executadas() const { return fExecutadas; }

protected:
    // The registrations of one manual version, appended in run order.
    virtual void CarregarRegras(TVersaoManual aVersao);
    void Registrar(std::unique_ptr<TzovNFCeRule> aRegra) { fListRules.push_back(std::move(aRegra)); }

private:
    void ExecutarRegras();

    std::vector<std::unique_ptr<TzovNFCeRule>> fListRules;
    TzovXMLDataSetNFCe *fNFCeDataSets = nullptr;
    QString fExcecoesDeRegras;
    TVersaoEsquema fVersaoEsquema = pl_009;
    QDateTime fAgora;
    QStringList fExecutadas;
};

// Walks the items (aItens, group "H") from the first to past the last and adds aValor of each
// item aConta picks (all when not given), each rounded to cents: an exact sum in money.
Currency SomaItensCentavos(TXmlDataSetNFCe &aItens, const std::function<double()> &aValor,
                           const std::function<bool()> &aConta = {});

// Creates the rule of a class name of the identification, issuer and recipient groups; null
// for a name that is not one of them.
std::unique_ptr<TzovNFCeRule> CriarRegraNFCe(const QString &aClasse, const QString &aName, const QString &aFieldName,
                                             const QString &aCodMensagem, const QString &aMensagem, TVersaoManual aVersaoManual);

} // namespace nfce
