/*
 * Checks a note held in datasets against a list of rules and stops at the first that fails.
 * AplicarRegras() has the rules of the schema's manual version registered, gives each the dataset
 * and the current time, runs those not excepted and then empties the list. A rule reads its fields
 * by name through the shared helpers, which turn text into numbers, dates or sums; Rejeitar()
 * turns a failed check or a malformed field into the exception that ends the run. The sums and the
 * per-item rules move the cursors of the dataset groups, so a rule cannot count on a cursor
 * staying where it was.
 */
#include <kit/nfce/zovnfcerules.h>
#include <platform/relogio.h>

#include <core/validators.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfce/zovxmldataset.h>

#include <QtCore/QRegularExpression>

#include <cmath>

namespace nfce {

namespace {
const QString kSemDataSet = QStringLiteral("DataSet não configurado para validação da NFCe.");
}

// ---- rules ------------------------------------------------------------------------------------------

TzovNFCeRule::TzovNFCeRule(const QString &aName, const QString &aFieldName, const QString &aCodMensagem, const QString &aMensagem,
                           TVersaoManual aVersaoManual)
    : TzovRule(aName, aFieldName), fCodMensagem(aCodMensagem), fMensagem(aMensagem), fVersaoManual(aVersaoManual)
{
}

void TzovNFCeRule::execute()
{
    if (!DataSet())
        throw EzovNFCeRuleException(kSemDataSet);
}

void TzovNFCeRule::Rejeitar() const
{
    // Also reads the log directory from the dataset, so it must run after the check in execute().
    throw EzovNFCeRuleException::CreateFmt(QStringLiteral("[%s]: %s - %s.\r\nVerifique o Campo: %s"),
                                           {Name(), fCodMensagem, fMensagem, FieldName()}, DataSet()->DiretorioLogErro());
}

double TzovNFCeRule::ConverteValor(const QString &aValor)
{
    if (aValor.isEmpty())
        return 0;
    // Read the same under any process locale: the first separator is the decimal one.
    QString texto = aValor.trimmed();
    const qsizetype p = texto.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    if (p >= 0)
        texto[p] = QLatin1Char('.');
    bool ok = false;
    const double v = texto.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw EzovNFCeRuleException::CreateFmt(QStringLiteral("'%s' não é um valor numérico válido."), {aValor});
    return v;
}

QString TzovNFCeRule::Campo(const QString &aCampo) const { return DataSet()->Campo(aCampo).AsString(); }

int TzovNFCeRule::Inteiro(const QString &aCampo) const
{
    bool ok = false;
    const int n = Campo(aCampo).trimmed().toInt(&ok);
    // An empty field lands here too, unlike in Numero(), which reads it as 0.
    if (!ok)
        Rejeitar();
    return n;
}

QDateTime TzovNFCeRule::Agora() const { return fAgora.isValid() ? fAgora : Relogio::agora(); }

QDateTime TzovNFCeRule::DataHora(const QString &aCampo) const
{
    const QDateTime d = QDateTime::fromString(Campo(aCampo).trimmed(), Qt::ISODate);
    if (!d.isValid())
        Rejeitar();
    return d;
}

QDate TzovNFCeRule::Data(const QString &aCampo) const
{
    const QString texto = Campo(aCampo).trimmed();
    // A date-time field serves as well: 2024-05-17T10:20:30-03:00 is cut to 2024-05-17.
    const QDate d = QDate::fromString(texto.left(10), Qt::ISODate);
    if (!d.isValid())
        Rejeitar();
    return d;
}

bool TzovNFCeRule::Informado(const QString &aCampo) const
{
    const QString v = Campo(aCampo);
    return !v.isEmpty() && v.toUpper() != QLatin1String("NULL");
}

bool TzovNFCeRule::DestinatarioIdentificado() const { return Informado(QStringLiteral("CPF_E03")) || Informado(QStringLiteral("CNPJ_E02")); }

bool TzovNFCeRule::EnderecoDestinatarioInformado() const { return !Campo(QStringLiteral("xLgr_E06")).isEmpty(); }

bool TzovNFCeRule::CampoVazio(const QString &aCampo) const { return Campo(aCampo).isEmpty(); }

bool TzovNFCeRule::IsModelo65() const { return Campo(QStringLiteral("mod_B06")) == QLatin1String("65"); }

bool TzovNFCeRule::GrupoInformado(const QString &aGrupo) const
{
    const TXmlDataSetNFCe &g = DataSet()->FindDataSet(aGrupo);
    for (int i = 0; i < g.FieldCount(); ++i) {
        const TField *f = g.Fields(i);
        // The handle and the link to the master group do not count as data, so a group holding
        // only these is not informed.
        if (!f->IsNull() && !f->AsString().isEmpty() && f->Visible() && f->FieldName().compare(QLatin1String("handle"), Qt::CaseInsensitive) != 0
            && f->FieldName() != g.XMLMasterField())
            return true;
    }
    return false;
}

QString TzovNFCeRule::Chave() const { return Campo(QStringLiteral("ID_A03")).mid(3, 44); }

double TzovNFCeRule::Numero(const QString &aCampo) const { return ConverteValor(Campo(aCampo)); }

double TzovNFCeRule::Arredondado(const QString &aCampo, int aCasas) const
{
    // With two places 0.125 becomes 12.5, then 13, then 0.13.
    const double escala = std::pow(10.0, aCasas);
    return std::round(Numero(aCampo) * escala) / escala;
}

bool TzovNFCeRule::Dentro(double aValor, double aReferencia, double aTolerancia)
{
    // In doubles 15.70 - 0.5 may land above 15.2 and refuse a value right on the bound.
    const Currency v = Dinheiro(aValor), r = Dinheiro(aReferencia), t = Dinheiro(aTolerancia);
    return r - t <= v && v <= r + t;
}

bool TzovNFCeRule::AlgumInformado(std::initializer_list<const char *> aCampos) const
{
    for (const char *c : aCampos) {
        if (!CampoVazio(QLatin1String(c)))
            return true;
    }
    return false;
}

// Leaves group H past its last item. TzovNFCeTemplateItem::execute() walks the same group, so an
// ExpressaoDeValidacao() that called this would end that walk early.
double TzovNFCeRule::SomaItens(const QString &aCampo, const std::function<bool()> &aConta) const
{
    double soma = 0;
    TXmlDataSetNFCe &itens = DataSet()->FindDataSet(QStringLiteral("H"));
    for (itens.First(); !itens.Eof(); itens.Next()) {
        if (!aConta || aConta())
            soma += Numero(aCampo);
    }
    return soma;
}

Currency SomaItensCentavos(TXmlDataSetNFCe &aItens, const std::function<double()> &aValor,
                           const std::function<bool()> &aConta)
{
    Currency soma;
    for (aItens.First(); !aItens.Eof(); aItens.Next()) {
        // Rounds each item before adding: two items of 1.004 give 2.00, where rounding their sum
        // of 2.008 would give 2.01.
        if (!aConta || aConta())
            soma += TzovNFCeRule::Dinheiro(aValor()).roundTo(2);
    }
    return soma;
}

Currency TzovNFCeRule::SomaItensCentavos(const QString &aCampo, const std::function<bool()> &aConta) const
{
    // The qualifier is needed: inside the class the member's own name hides the free function.
    return nfce::SomaItensCentavos(
        DataSet()->FindDataSet(QStringLiteral("H")), [&] { return Numero(aCampo); }, aConta);
}

double TzovNFCeRule::SomaPagamentos(const QString &aCampo) const
{
    double soma = 0;
    TXmlDataSetNFCe &pagamentos = DataSet()->FindDataSet(QStringLiteral("YA"));
    for (pagamentos.First(); !pagamentos.Eof(); pagamentos.Next())
        soma += Numero(aCampo);
    return soma;
}

void TzovNFCeTemplateItem::execute()
{
    // Raises without a dataset, before the lookups below dereference it.
    TzovNFCeRule::execute();
    fDS = &DataSet()->FindDataSet(QStringLiteral("I"));
    TXmlDataSetNFCe &itens = DataSet()->FindDataSet(QStringLiteral("H"));
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // The first item that fails ends the walk; a note with no items passes.
        if (!ExpressaoDeValidacao())
            Rejeitar();
    }
}

// ---- controller -------------------------------------------------------------------------------------

bool TzovControllerRulesNFCe::RegraExcetuada(const QString &aNome) const
{
    bool excetuada = fExcecoesDeRegras.contains(aNome);
    // "only:" turns the list round: "only:B09-10" lets just the rule named B09-10 run. The name is
    // taken from the sixth character on, so the prefix must open the text.
    if (fExcecoesDeRegras.contains(QLatin1String("only:"), Qt::CaseInsensitive)) {
        const QString somente = fExcecoesDeRegras.mid(5);
        if (!somente.isEmpty())
            excetuada = somente != aNome;
    }
    return excetuada;
}

void TzovControllerRulesNFCe::AplicarRegras()
{
    // Cleared before anything can raise, so the list never shows the rules of an earlier check.
    fExecutadas.clear();
    if (!fNFCeDataSets)
        throw EzovNFCeRuleException(kSemDataSet);
    CarregarRegras(VersaoEsquemaToVersaoManual(fVersaoEsquema, fNFCeDataSets->DiretorioLogErro()));
    try {
        ExecutarRegras();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        fListRules.clear();
        throw;
    }
    fListRules.clear();
}

void TzovControllerRulesNFCe::ExecutarRegras()
{
    const size_t total = fListRules.size();
    for (size_t i = 0; i < total; ++i) {
        TzovNFCeRule &r = *fListRules[i];
        r.SetDataSet(fNFCeDataSets);
        r.SetAgora(fAgora);
        if (RegraExcetuada(r.Name()))
            continue;
        // Noted before it runs, so a rule that rejects is the last name in Executadas().
        fExecutadas << r.Name();
        r.execute();
    }
}

} // namespace nfce
