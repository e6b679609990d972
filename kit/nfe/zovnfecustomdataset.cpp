#include <kit/nfe/zovnfecustomdataset.h>

#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QFileInfo>

namespace nfe {

// ---- field --------------------------------------------------------------------------------------

TzovNFeXMLField::TzovNFeXMLField(TField &campo, const QString &aDiretorioLogErro)
    : nfce::TzovNFCeXMLField(campo, aDiretorioLogErro)
{
    campo.OnChange = [this](TField &) { EscaparValorCampo(); };
}

QString TzovNFeXMLField::TextoDica() const
{
    return Dica().isEmpty() ? QString() : QStringLiteral(" Dica: ") + Dica();
}

void TzovNFeXMLField::ValidarConteudo() const
{
    const QString valor = AsString();
    const QString enumText = GetEnumText();
    if (enumText.isEmpty() || valor.isEmpty()
        || enumText.split(QStringLiteral("\r\n")).contains(valor, Qt::CaseInsensitive))
        return;
    throw EzovDataSetException::CreateFmt(QStringLiteral("Conteúdo %s é inválido para o campo %s [%s].%s"),
                                          {valor, FieldName(), Field().DisplayLabel(), TextoDica()},
                                          DiretorioLogErro());
}

void TzovNFeXMLField::EscaparValorCampo()
{
    if (!FPermiteEscapar)
        return;
    if (FEscapouValor) {
        FEscapouValor = false;
        return;
    }
    QString texto = AsString();
    texto.remove(QLatin1Char('\t'));
    const qsizetype eComercial = texto.indexOf(QLatin1Char('&'));
    if (FieldName() == QLatin1String("xNome_E04") && eComercial + 1 > 55)
        throw EzovNFeDataSetException(
            QStringLiteral("O campo não suporta o caracter & a partir da posição 55 da String"), DiretorioLogErro());
    const QString copia = texto;
    const bool cdata = FieldName() == QLatin1String("infAdProd_V01") && texto.startsWith(QLatin1String("<![CDATA["))
                       && texto.endsWith(QLatin1String("]]>"));
    if (!cdata)
        texto = TratarCaracteresEspeciaisXml(texto);
    const bool inteiro = (texto != copia || ContemEntidadeXml(texto)) && texto.size() > FTamanhoMapeadoDataSet;
    FEscapouValor = true;
    try {
        Field().SetAsString(inteiro ? texto : texto.left(FTamanhoMapeadoDataSet));
    } catch (...) {
        FEscapouValor = false;
        throw;
    }
    // The store above normally clears it; a store that did not come back must not swallow the next.
    FEscapouValor = false;
}

// ---- set ----------------------------------------------------------------------------------------

TzovNFeCustomDataSet::TzovNFeCustomDataSet() = default;
TzovNFeCustomDataSet::~TzovNFeCustomDataSet() = default;

int TzovNFeCustomDataSet::TamanhoArmazenado(const QHash<QString, QString> &atributos, int tamanho) const
{
    // An escaped value may grow past the layout's size by its entities.
    return atributos.value(QStringLiteral("escape")) == QLatin1String("s") ? tamanho + 20 : tamanho;
}

std::unique_ptr<nfce::TzovNFCeXMLField> TzovNFeCustomDataSet::CriarCampo(TField &campo) const
{
    return std::make_unique<TzovNFeXMLField>(campo, DiretorioLogErro());
}

void TzovNFeCustomDataSet::LerAtributosCampo(const QHash<QString, QString> &atributos, nfce::TzovNFCeXMLField &campo)
{
    auto &f = static_cast<TzovNFeXMLField &>(campo);
    const bool escapa = atributos.value(QStringLiteral("escape")) == QLatin1String("s");
    f.SetPermiteEscapar(escapa);
    f.SetTamanhoMapeadoDataSet(escapa ? f.Field().Size() - 20 : f.Field().Size());
}

void TzovNFeCustomDataSet::CarregarDicionario()
{
    fPartsNFe.clear();
    fPartsNFeItem.clear();
    if (!QFileInfo(XMLDicionario()).isFile())
        throw EzovDataSetFileNotFoundException::CreateFmt(QStringLiteral("Arquivo: %s não encontrado."),
                                                          {XMLDicionario()}, DiretorioLogErro());
    try {
        nfce::TzovXMLDataSetNFCe::CarregarDicionario();
    } catch (const nfce::EzovDataSetLoadTemplateException &e) {
        throw EzovDataSetLoadTemplateException(e.message(), DiretorioLogErro());
    } catch (const nfce::EzovDataSetException &e) {
        throw EzovDataSetException(e.message(), DiretorioLogErro());
    }
    atribuirGrupos();
    for (const QString &g : AddDataSetsListaNFE())
        fPartsNFe.push_back(&FindDataSet(g));
    for (const QString &g : AddDataSetsListaItemNFe())
        fPartsNFeItem.push_back(&FindDataSet(g));
}

void TzovNFeCustomDataSet::atribuirGrupos()
{
    // The layout's groups "A" to "Z" are what every writer stands on.
    for (char g = 'A'; g <= 'Z'; ++g)
        FindDataSet(QString(QLatin1Char(g)));
}

QStringList TzovNFeCustomDataSet::AddDataSetsListaNFE() const
{
    return {QStringLiteral("A"),      QStringLiteral("B"),     QStringLiteral("C"),       QStringLiteral("D"),
            QStringLiteral("E"),      QStringLiteral("F"),     QStringLiteral("G"),       QStringLiteral("X"),
            QStringLiteral("W"),      QStringLiteral("Y"),     QStringLiteral("Z"),       QStringLiteral("REBOQUE"),
            QStringLiteral("VOL"),    QStringLiteral("LACRE"), QStringLiteral("PROCREF"), QStringLiteral("OBSCONT"),
            QStringLiteral("MANAGER")};
}

QStringList TzovNFeCustomDataSet::AddDataSetsListaItemNFe() const
{
    return {QStringLiteral("H"),  QStringLiteral("I"),   QStringLiteral("J"), QStringLiteral("K"), QStringLiteral("L"),
            QStringLiteral("M"),  QStringLiteral("N"),   QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("Q"),
            QStringLiteral("R"),  QStringLiteral("S"),   QStringLiteral("T"), QStringLiteral("U"), QStringLiteral("V"),
            QStringLiteral("DI"), QStringLiteral("ADI"), QStringLiteral("L1")};
}

TXmlDataSetNFe &TzovNFeCustomDataSet::FindDataSet(const QString &aName) const
{
    const QString nome = aName.toUpper();
    for (const auto &t : ListDataSets()) {
        if (t->Name() == nome)
            return *t;
    }
    throw EzovDataSetException::CreateFmt(QStringLiteral("Parte %s não encontrada."), {nome}, DiretorioLogErro());
}

TzovNFeXMLField &TzovNFeCustomDataSet::Campo(const QString &aNome) const
{
    for (const auto &t : ListDataSets()) {
        if (nfce::TzovNFCeXMLField *c = t->CampoXml(aNome))
            return static_cast<TzovNFeXMLField &>(*c);
    }
    throw EzovDataSetFieldNotFoundException::CreateFmt(QStringLiteral("Campo %s não encontrado"), {aNome},
                                                       DiretorioLogErro());
}

void TzovNFeCustomDataSet::IncluirPart(const QString &aPartXml)
{
    FindDataSet(aPartXml);
    nfce::TzovXMLDataSetNFCe::IncluirPart(aPartXml);
}

void TzovNFeCustomDataSet::SalvarPart(const QString &aPartXml)
{
    FindDataSet(aPartXml);
    nfce::TzovXMLDataSetNFCe::SalvarPart(aPartXml);
}

void TzovNFeCustomDataSet::ValidarCampos(TXmlDataSetNFe &T)
{
    for (const auto &c : T.CamposXml()) {
        const auto &f = static_cast<const TzovNFeXMLField &>(*c);
        if (!f.IsNull() && !f.AsString().trimmed().isEmpty())
            f.ValidarConteudo();
        else if (f.Field().Required())
            throw EzovDataSetException::CreateFmt(
                QStringLiteral("O Campo [%s] referente a [%s] deve ser preenchido.%s"),
                {f.FieldName(), f.Field().DisplayLabel(), f.TextoDica()}, DiretorioLogErro());
        else
            f.ValidarConteudo();
    }
    // The application's version the note carries has a default of its own.
    for (const auto &t : ListDataSets()) {
        if (t->Name() != QLatin1String("B"))
            continue;
        nfce::TzovNFCeXMLField *verProc = t->CampoXml(QStringLiteral("verProc_B27"));
        if (verProc && verProc->AsString().isEmpty() && (t->State() == dsInsert || t->State() == dsEdit))
            verProc->SetAsString(QStringLiteral("Versao Aplicativo9"));
        break;
    }
}

void TzovNFeCustomDataSet::verificarDicionario() const
{
    if (XMLDicionario().isEmpty() || ListDataSets().empty())
        throw EzovNfeDataSetConfigException(QStringLiteral("Arquivo Estrutura do XML não configurado."),
                                            DiretorioLogErro());
}

void TzovNFeCustomDataSet::Incluir()
{
    LiberarMemoria();
    fState = dsInsert;
    try {
        for (TXmlDataSetNFe *t : fPartsNFe)
            t->Append();
    } catch (const EzovDataSetException &) {
        fState = dsBrowse;
        throw;
    }
}

void TzovNFeCustomDataSet::IncluirItem()
{
    if (fStateItem == dsEdit || fStateItem == dsInsert)
        SalvarItem();
    try {
        for (TXmlDataSetNFe *t : fPartsNFeItem)
            t->Append();
    } catch (const EzovDataSetException &e) {
        throw EzovNFeDataSetException(e.message());
    }
    fStateItem = dsInsert;
}

void TzovNFeCustomDataSet::SalvarItem()
{
    verificarDicionario();
    for (TXmlDataSetNFe *t : fPartsNFeItem) {
        if (t->State() == dsEdit || t->State() == dsInsert)
            t->Post();
    }
    fStateItem = dsBrowse;
}

void TzovNFeCustomDataSet::Salvar()
{
    verificarDicionario();
    QString nota;
    try {
        SalvarItem();
        for (TXmlDataSetNFe *t : fPartsNFe) {
            if (t->State() == dsEdit || t->State() == dsInsert) {
                t->Post();
                t->First();
            }
        }
        nota = ConverterAuto();
    } catch (const EzovDataSetException &e) {
        throw EzovNFeDataSetException(e.message());
    }
    fLoteNFe << nota;
    fState = dsBrowse;
}

QString TzovNFeCustomDataSet::ConverterAuto()
{
    SetActiveMasterSource(true);
    QString corpo;
    for (TXmlDataSetNFe *t : fPartsNFe)
        corpo += ConvGrupo(*t);
    for (TXmlDataSetNFe *t : fPartsNFeItem)
        corpo += ConvGrupo(*t);
    return QStringLiteral("<infNFe>%1</infNFe>").arg(corpo);
}

void TzovNFeCustomDataSet::Cancelar()
{
    for (const auto &t : ListDataSets())
        t->DisableControls();
    try {
        LiberarMemoria();
    } catch (...) {
        for (const auto &t : ListDataSets())
            t->EnableControls();
        throw;
    }
    for (const auto &t : ListDataSets())
        t->EnableControls();
    fState = dsBrowse;
    fStateItem = dsBrowse;
}

} // namespace nfe
