#include <kit/nfe/zovnferules.h>
#include <platform/relogio.h>

#include <core/validators.h>
#include <kit/nfe/zovnfeexception.h>
#include <platform/pdverror.h>

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <cmath>

namespace nfe {

namespace {
const QString kRegrasSemDataSet = QStringLiteral("DataSet não configurado para validação da NFe.");
}

double ValorDecimal(const QString &aTexto)
{
    if (aTexto.isEmpty())
        return 0;
    // The Brazilian reading: the first point becomes the decimal comma, and a second separator
    // of either kind makes the text no number.
    QString texto = aTexto.trimmed();
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    if (ponto >= 0)
        texto[ponto] = QLatin1Char(',');
    bool ok = !texto.contains(QLatin1Char('.')) && texto.count(QLatin1Char(',')) <= 1;
    double v = 0;
    if (ok) {
        texto.replace(QLatin1Char(','), QLatin1Char('.'));
        v = QLocale::c().toDouble(texto, &ok);
    }
    if (!ok || !std::isfinite(v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(aTexto));
    return v;
}

// ---- rules ------------------------------------------------------------------------------------------

TzovNFeRule::TzovNFeRule(const QString &aName, const QString &aFieldName, const QString &aCodMensagem,
                         const QString &aMensagem)
    : TzovRule(aName, aFieldName), fCodMensagem(aCodMensagem), fMensagem(aMensagem)
{
}

TzovNFeRule::TzovNFeRule(const QString &aName, const QString &aFieldName, const QString &aCodMensagem,
                         const QString &aMensagem, TVersaoManual aVersaoManual)
    : TzovNFeRule(aName, aFieldName, aCodMensagem, aMensagem)
{
    fVersaoManual = aVersaoManual;
}

void TzovNFeRule::execute()
{
    if (!dynamic_cast<TzovNFeCustomDataSet *>(DataSet()))
        throw EzovNFeRuleException(kRegrasSemDataSet, fDiretorioLogErro);
}

void TzovNFeRule::GeraErroRegra() const
{
    throw EzovNFeRuleException::CreateFmt(QStringLiteral("[%s]: %s - %s.\r\nVerifique o Campo: %s"),
                                          {Name(), fCodMensagem, fMensagem, FieldName()}, DS().DiretorioLogErro());
}

TzovNFeCustomDataSet &TzovNFeRule::DS() const
{
    return *static_cast<TzovNFeCustomDataSet *>(DataSet());
}

QString TzovNFeRule::Campo(const QString &aNome) const
{
    return DS().Campo(aNome).AsString();
}

void TzovNFeRule::Atribuir(const QString &aNome, const QString &aValor) const
{
    TzovNFeXMLField &campo = DS().Campo(aNome);
    TClientDataSet *grupo = campo.Field().DataSet();
    const bool abrir = grupo->State() != dsEdit && grupo->State() != dsInsert;
    if (abrir)
        grupo->Edit();
    campo.SetAsString(aValor);
    if (abrir)
        grupo->Post();
}

bool TzovNFeRule::Informado(const QString &aNome) const
{
    const QString v = Campo(aNome);
    return !v.isEmpty() && v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0;
}

bool TzovNFeRule::UmDe(const QString &aValor, std::initializer_list<const char *> aValores)
{
    for (const char *v : aValores) {
        if (aValor.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TzovNFeRule::UmDe(const QString &aValor, const QStringList &aValores)
{
    return aValores.contains(aValor, Qt::CaseInsensitive);
}

bool TzovNFeRule::Em(const QString &aNome, std::initializer_list<const char *> aValores) const
{
    return UmDe(Campo(aNome), aValores);
}

bool TzovNFeRule::GrupoInformado(const QString &aGrupo) const
{
    const TXmlDataSetNFe &g = Grupo(aGrupo);
    if (g.IsEmpty())
        return false;
    for (int i = 0; i < g.FieldCount(); ++i) {
        const TField *f = g.Fields(i);
        if (!f->IsNull() && !f->AsString().isEmpty() && f->Visible() && f->FieldName() != QLatin1String("handle")
            && f->FieldName() != g.XMLMasterField())
            return true;
    }
    return false;
}

double TzovNFeRule::Valor(const QString &aNome) const
{
    const QString texto = Campo(aNome);
    try {
        return ValorDecimal(texto);
    } catch (const EConvertError &) {
        // The rule's own error takes the place of the conversion's.
        GeraErroRegra();
    }
}

int TzovNFeRule::Inteiro(const QString &aTexto, const TzovNFeRule &aRegra)
{
    bool ok = false;
    const int n = aTexto.trimmed().toInt(&ok);
    if (!ok)
        aRegra.GeraErroRegra();
    return n;
}

int TzovNFeRule::Inteiro(const QString &aNome) const
{
    return Inteiro(Campo(aNome), *this);
}

QDate TzovNFeRule::Data(const QString &aNome) const
{
    const QString texto = Campo(aNome);
    try {
        return ConverterDataXmlParaDateTime(texto, DS().DiretorioLogErro());
    } catch (const nfce::EzovException &) {
        // The rule's own error takes the place of the conversion's.
        GeraErroRegra();
    }
}

bool TzovNFeRule::VerificaDataAnterior(const QString &aData, const QString &aDataLimite) const
{
    const QString log = DataSet() ? DS().DiretorioLogErro() : fDiretorioLogErro;
    return ConverterDataXmlParaDateTime(aDataLimite, log) > ConverterDataXmlParaDateTime(aData, log);
}

bool TzovNFeRule::Anterior(const QString &aNome, const char *aLimite) const
{
    return Data(aNome) < ConverterDataXmlParaDateTime(QLatin1String(aLimite));
}

QTime TzovNFeRule::Hora(const QString &aNome) const
{
    const QString texto = Campo(aNome);
    QTime hora;
    try {
        hora = QTime::fromString(ConverterHoraXml(texto, DS().DiretorioLogErro()), QStringLiteral("HH:mm:ss"));
    } catch (const nfce::EzovException &) {
        // The rule's own error takes the place of the conversion's.
        GeraErroRegra();
    }
    if (!hora.isValid())
        GeraErroRegra();
    return hora;
}

QDateTime TzovNFeRule::Agora() const
{
    return fAgora.isValid() ? fAgora : Relogio::agora();
}

TzovDecodeChaveNFe TzovNFeRule::Decodificar(const QString &aChave) const
{
    try {
        return DecodeChaveNFe(aChave, fVersaoManual, DS().DiretorioLogErro());
    } catch (const nfce::EzovException &) {
        // The rule's own error takes the place of the conversion's.
        GeraErroRegra();
    }
}

bool TzovNFeRule::DigitoChaveValido(const QString &aChave) const
{
    try {
        return ValidarDigitoChaveNFe(aChave, fVersaoManual, DS().DiretorioLogErro());
    } catch (const nfce::EzovException &) {
        // The rule's own error takes the place of the conversion's.
        GeraErroRegra();
    }
}

bool TzovNFeRule::CNPJValido(const QString &aCNPJ)
{
    return ValidarCNPJ(aCNPJ);
}

bool TzovNFeRule::CPFValido(const QString &aCPF)
{
    return ValidarCPF(aCPF);
}

Currency TzovNFeRule::SomaItens(const QString &aCampo, const std::function<bool()> &aConta) const
{
    return nfce::SomaItensCentavos(
        Grupo(QStringLiteral("H")), [&] { return Valor(aCampo); }, aConta);
}

bool TzovNFeRule::AlgumItem(const std::function<bool()> &aTeste) const
{
    TXmlDataSetNFe &itens = Grupo(QStringLiteral("H"));
    const int onde = itens.RecNo();
    bool achou = false;
    for (itens.First(); !itens.Eof() && !achou; itens.Next())
        achou = aTeste();
    if (onde > 0)
        itens.SetRecNo(onde);
    return achou;
}

bool TzovNFeRule::AlgumRegistro(const QString &aGrupo, const std::function<bool()> &aTeste) const
{
    TXmlDataSetNFe &g = Grupo(aGrupo);
    for (g.First(); !g.Eof(); g.Next()) {
        if (aTeste())
            return true;
    }
    return false;
}

void TzovNFeTemplateItem::execute()
{
    TzovNFeRule::execute();
    fDS = &Grupo(QStringLiteral("I"));
    TXmlDataSetNFe &itens = Grupo(QStringLiteral("H"));
    for (itens.First(); !itens.Eof(); itens.Next()) {
        if (!ExpressaoDeValidacao())
            GeraErroRegra();
    }
}

} // namespace nfe
