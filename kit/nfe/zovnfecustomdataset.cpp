/*
 * Holds an electronic invoice as lettered groups of fields and writes it as XML text, one part
 * writer per group. Loading the dictionary comes first: it builds the groups and sorts them into
 * two lists, those opened once per note and those opened per item. A note is then opened, its
 * items are added one after the other, and saving posts the open groups, converts them and appends
 * the text to the lot. The writers share the groups' cursors: they read the current record, so a
 * loop over a master group decides which detail records the inner writers see. Values are escaped
 * when they are stored in a field, not when they are written.
 */
#include <kit/nfe/zovnfecustomdataset.h>

#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QFileInfo>

#include <algorithm>

namespace nfe {

// ---- field --------------------------------------------------------------------------------------

TzovNFeXMLField::TzovNFeXMLField(TField &campo, const QString &aDiretorioLogErro)
    : nfce::TzovNFCeXMLField(campo, aDiretorioLogErro)
{
    // The handler keeps a bare pointer to this object, so this object has to live as long as the
    // field can still change. Hooking the change event makes a store made straight on the field go
    // through the escaping as well.
    campo.OnChange = [this](TField &) { EscaparValorCampo(); };
}

// The hint starts with a space because the messages append it directly after their last character;
// without a hint nothing is added.
QString TzovNFeXMLField::TextoDica() const
{
    return Dica().isEmpty() ? QString() : QStringLiteral(" Dica: ") + Dica();
}

// A field without a list of values accepts any text, and an empty value passes here whatever the
// list says: whether it may be empty is decided in ValidarCampos. Case is ignored, so "s" passes
// where the list holds "S".
void TzovNFeXMLField::ValidarConteudo(const QString &valor) const
{
    const QStringList &valores = EnumValores();
    if (valores.isEmpty() || valor.isEmpty() || valores.contains(valor, Qt::CaseInsensitive))
        return;
    throw EzovDataSetException::CreateFmt(QStringLiteral("Conteúdo %s é inválido para o campo %s [%s].%s"),
                                          {valor, FieldName(), Field().DisplayLabel(), TextoDica()},
                                          DiretorioLogErro());
}

// Runs after a change and stores the escaped text back in the same field, which fires the change
// event again. FEscapouValor marks that inner call, which clears the mark and returns; without it
// the text would be escaped twice and the calls would not end.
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
    // The position counts from 1 and is taken before escaping lengthens the text. An ampersand at
    // index 54 is position 55 and passes, one at index 55 is position 56 and raises; without an
    // ampersand indexOf gives -1, so the sum is 0 and the test fails. Only the first ampersand is
    // looked at.
    const qsizetype eComercial = texto.indexOf(QLatin1Char('&'));
    if (FieldName() == QLatin1String("xNome_E04") && eComercial + 1 > 55)
        throw EzovNFeDataSetException(
            QStringLiteral("O campo não suporta o caracter & a partir da posição 55 da String"), DiretorioLogErro());
    // Copied after the tabs are gone, so that removing a tab alone does not count as a change made
    // by the escaping.
    const QString copia = texto;
    // Only this field may carry a CDATA section, and only when the section spans the whole text;
    // its characters are literal there, so escaping them would show the entities to the reader.
    const bool cdata = FieldName() == QLatin1String("infAdProd_V01") && texto.startsWith(QLatin1String("<![CDATA["))
                       && texto.endsWith(QLatin1String("]]>"));
    if (!cdata)
        texto = TratarCaracteresEspeciaisXml(texto);
    // A text that was changed or holds entities is stored whole when it passes the mapped size,
    // since a cut could split an entity such as &amp; in the middle. With a mapped size of 60, 58
    // characters that grow to 62 by one ampersand stay whole, while 70 plain characters are cut to
    // 60.
    const bool inteiro = (texto != copia || ContemEntidadeXml(texto)) && texto.size() > FTamanhoMapeadoDataSet;
    FEscapouValor = true;
    try {
        Field().SetAsString(inteiro ? texto : texto.left(FTamanhoMapeadoDataSet));
    } catch (...) {
        // The inner change may not have run, so the mark is taken back before the exception goes
        // on; left set, it would let the next value in unescaped.
        FEscapouValor = false;
        throw;
    }
    // The store above normally clears it; a store that did not come back must not swallow the next.
    FEscapouValor = false;
}

// ---- set ----------------------------------------------------------------------------------------

namespace {

// An empty text counts as blank too, because all_of is true for an empty range.
bool campoNFeEmBranco(const QString &texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

TzovNFeCustomDataSet::TzovNFeCustomDataSet() = default;
TzovNFeCustomDataSet::~TzovNFeCustomDataSet() = default;

// The 20 added here is taken off again in LerAtributosCampo, so the two must change together: a
// layout size of 60 gives a field of 80 and a mapped size of 60. The attribute has to be exactly a
// lower case "s".
int TzovNFeCustomDataSet::TamanhoArmazenado(const QHash<QString, QString> &atributos, int tamanho) const
{
    // An escaped value may grow past the layout's size by its entities.
    return atributos.value(QStringLiteral("escape")) == QLatin1String("s") ? tamanho + 20 : tamanho;
}

// The fields have to be of this class: LerAtributosCampo, Campo and ValidarCampos cast to it
// without a check.
std::unique_ptr<nfce::TzovNFCeXMLField> TzovNFeCustomDataSet::CriarCampo(TField &campo) const
{
    return std::make_unique<TzovNFeXMLField>(campo, DiretorioLogErro());
}

void TzovNFeCustomDataSet::LerAtributosCampo(const QHash<QString, QString> &atributos, nfce::TzovNFCeXMLField &campo)
{
    auto &f = static_cast<TzovNFeXMLField &>(campo);
    const bool escapa = atributos.value(QStringLiteral("escape")) == QLatin1String("s");
    f.SetPermiteEscapar(escapa);
    // Gives back the layout's own size, which EscaparValorCampo uses as the limit for text without
    // entities.
    f.SetTamanhoMapeadoDataSet(escapa ? f.Field().Size() - 20 : f.Field().Size());
}

// Has to run before a note is opened, and may run again for another dictionary. The lists and the
// cache hold bare pointers to the groups and their fields, so they are emptied before the groups
// are rebuilt. A file that is not found raises after that, leaving both lists empty.
void TzovNFeCustomDataSet::CarregarDicionario()
{
    fCamposDasListas.clear(); // its fields are of the groups the dictionary makes again
    fPartsNFe.clear();
    fPartsNFeItem.clear();
    if (!QFileInfo(XMLDicionario()).isFile())
        throw EzovDataSetFileNotFoundException::CreateFmt(QStringLiteral("Arquivo: %s não encontrado."),
                                                          {XMLDicionario()}, DiretorioLogErro());
    // The base class raises exceptions of the nfce family; they are turned into the ones of this
    // namespace with the same text, so callers catch a single family.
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

// The groups found are dropped: the look-up is made for its exception, so a dictionary lacking a
// letter is refused at loading and not in the middle of a note.
void TzovNFeCustomDataSet::atribuirGrupos()
{
    // The layout's groups "A" to "Z" are what every writer stands on.
    for (char g = 'A'; g <= 'Z'; ++g)
        FindDataSet(QString(QLatin1Char(g)));
}

// The groups that get one new record when a note is opened, in the order they are appended, posted
// and written by ConverterGrupos. Groups such as DUP, NREF or OBSFISCO are not here, so Incluir
// gives them no record.
QStringList TzovNFeCustomDataSet::AddDataSetsListaNFE() const
{
    return {QStringLiteral("A"),      QStringLiteral("B"),     QStringLiteral("C"),       QStringLiteral("D"),
            QStringLiteral("E"),      QStringLiteral("F"),     QStringLiteral("G"),       QStringLiteral("X"),
            QStringLiteral("W"),      QStringLiteral("Y"),     QStringLiteral("Z"),       QStringLiteral("REBOQUE"),
            QStringLiteral("VOL"),    QStringLiteral("LACRE"), QStringLiteral("PROCREF"), QStringLiteral("OBSCONT"),
            QStringLiteral("MANAGER")};
}

// The groups that get one new record for each item. SalvarItem posts them in this same order.
QStringList TzovNFeCustomDataSet::AddDataSetsListaItemNFe() const
{
    return {QStringLiteral("H"),  QStringLiteral("I"),   QStringLiteral("J"), QStringLiteral("K"), QStringLiteral("L"),
            QStringLiteral("M"),  QStringLiteral("N"),   QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("Q"),
            QStringLiteral("R"),  QStringLiteral("S"),   QStringLiteral("T"), QStringLiteral("U"), QStringLiteral("V"),
            QStringLiteral("DI"), QStringLiteral("ADI"), QStringLiteral("L1")};
}

// Both look-ups go through the layout's name tables, built once with the dictionary: a group is
// found by its name in upper case, a field in the first group that holds its name, case ignored.
TXmlDataSetNFe &TzovNFeCustomDataSet::FindDataSet(const QString &aName) const
{
    if (TXmlDataSetNFe *t = ProcuraDataSet(aName))
        return *t;
    throw EzovDataSetException::CreateFmt(QStringLiteral("Parte %s não encontrada."), {aName.toUpper()},
                                          DiretorioLogErro());
}

TzovNFeXMLField &TzovNFeCustomDataSet::Campo(const QString &aNome) const
{
    if (nfce::TzovNFCeXMLField *c = ProcuraCampo(aNome))
        return static_cast<TzovNFeXMLField &>(*c);
    throw EzovDataSetFieldNotFoundException::CreateFmt(QStringLiteral("Campo %s não encontrado"), {aNome},
                                                       DiretorioLogErro());
}

// The look-up comes first so that an unknown name raises this class's own exception before the
// base class sees it; SalvarPart does the same.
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

// A null value or one of white space alone counts as not filled, and raises when the field is
// required. An optional field still goes through the list of values: null becomes an empty text
// and passes, but a lone space in a field with a list is refused.
void TzovNFeCustomDataSet::ValidarCampos(TXmlDataSetNFe &T)
{
    for (const auto &c : T.CamposXml()) {
        const auto &f = static_cast<const TzovNFeXMLField &>(*c);
        // Most of a group's fields are empty: their text is neither read nor checked twice.
        const bool nulo = f.IsNull();
        const QString valor = nulo ? QString() : f.AsString();
        if (!nulo && !campoNFeEmBranco(valor))
            f.ValidarConteudo(valor);
        else if (f.Field().Required())
            throw EzovDataSetException::CreateFmt(
                QStringLiteral("O Campo [%s] referente a [%s] deve ser preenchido.%s"),
                {f.FieldName(), f.Field().DisplayLabel(), f.TextoDica()}, DiretorioLogErro());
        else
            f.ValidarConteudo(valor);
    }
    // The application's version the note carries has a default of its own.
    for (const auto &t : ListDataSets()) {
        // This step looks for group B whichever group is being validated. The default goes in only
        // while B is being inserted or edited and the field is empty, so a version already given
        // is kept.
        if (t->Name() != QLatin1String("B"))
            continue;
        nfce::TzovNFCeXMLField *verProc = t->CampoXml(QStringLiteral("verProc_B27"));
        if (verProc && verProc->AsString().isEmpty() && (t->State() == dsInsert || t->State() == dsEdit))
            verProc->SetAsString(QStringLiteral("Versao Aplicativo9"));
        break;
    }
}

// Both conditions count: a dictionary path that was set but not yet loaded leaves the list of
// groups empty.
void TzovNFeCustomDataSet::verificarDicionario() const
{
    if (XMLDicionario().isEmpty() || ListDataSets().empty())
        throw EzovNfeDataSetConfigException(QStringLiteral("Arquivo Estrutura do XML não configurado."),
                                            DiretorioLogErro());
}

// Frees what was held before and then opens one record in each note group. If an append raises a
// data set exception, the state goes back to browse, so the note does not pass for an open one.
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

// An item still open is saved first, so a caller can add items in a row without saving each one.
// The item state turns to insert only once all the groups have their record.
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

// Groups that are not open are passed over, so calling this with no item open posts nothing.
// Salvar relies on that, as it calls this for the last item whether or not the caller already did.
void TzovNFeCustomDataSet::SalvarItem()
{
    verificarDicionario();
    for (TXmlDataSetNFe *t : fPartsNFeItem) {
        if (t->State() == dsEdit || t->State() == dsInsert)
            t->Post();
    }
    fStateItem = dsBrowse;
}

// Items are posted before the note's groups, and the conversion runs when both are done, since it
// reads posted records. The text joins the lot after the try block: if posting or converting
// fails, the lot is unchanged and the state does not return to browse.
void TzovNFeCustomDataSet::Salvar()
{
    verificarDicionario();
    QString nota;
    try {
        SalvarItem();
        for (TXmlDataSetNFe *t : fPartsNFe) {
            if (t->State() == dsEdit || t->State() == dsInsert) {
                t->Post();
                // Writers such as ConvPartC and ConvPartF read the current record without moving,
                // so the cursor is brought back to the first one.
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

// Writes the groups one after the other, the note's first and then the items', without nesting the
// item groups under their item as ConverterAuto does.
QString TzovNFeCustomDataSet::ConverterGrupos()
{
    SetActiveMasterSource(true);
    QString corpo;
    for (TXmlDataSetNFe *t : fPartsNFe)
        corpo += ConvGrupo(*t);
    for (TXmlDataSetNFe *t : fPartsNFeItem)
        corpo += ConvGrupo(*t);
    return QStringLiteral("<infNFe>%1</infNFe>").arg(corpo);
}

// ---- the writers of the oldest layout -------------------------------------------------------------

QString TzovNFeCustomDataSet::ConvCampo(const nfce::TzovNFCeXMLField *F) const
{
    // The bookkeeping fields ("handle", the master's key) are not visible and never written.
    if (!F || !F->Field().Visible())
        return {};
    // The value goes out as stored, because EscaparValorCampo already escaped it in the fields
    // that allow it; escaping here would turn &amp; into &amp;amp;.
    const QString valor = F->AsString();
    // The text NULL, in any case, means no value and is left out even for a field that writes
    // empty tags. An empty text is written only for such a field.
    if (valor.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 || (!F->GeraTagVazia() && valor.isEmpty()))
        return {};
    const QString &tag = F->Tag();
    // An attribute comes out as name="value" with no space around it, so the caller puts the space
    // in its opening tag.
    return F->Elemento()
               ? QLatin1Char('<') + tag + QLatin1Char('>') + valor + QStringLiteral("</") + tag + QLatin1Char('>')
               : tag + QStringLiteral("=\"") + valor + QLatin1Char('"');
}

// Writes the fields in the order of the names, which becomes the element order. A name must exist
// in the group or it raises, but its value may be empty: ConvCampo then adds nothing.
QString TzovNFeCustomDataSet::ConvCamposObrigatorios(const TXmlDataSetNFe &T, const QStringList &aNomes) const
{
    // The writers pass the same kept lists item after item: their fields are looked up by name
    // once. A list no one else holds is a passing one and is looked up as it comes; the entries
    // are few (one per group and list), bounded all the same.
    constexpr qsizetype kListasGuardadas = 1024;
    // Has to be read before the list is copied below, as the copy makes it shared. A list held by
    // no one else may be freed after the call and its address reused for other names, so it cannot
    // serve as a key.
    const bool passageira = aNomes.isDetached();
    const std::pair<const void *, const void *> chave{&T, aNomes.constData()};
    auto it = passageira ? fCamposDasListas.end() : fCamposDasListas.find(chave);
    if (it == fCamposDasListas.end()) {
        // The entry keeps its own copy of the list, which holds the shared buffer alive. Its
        // address therefore cannot come back with other names, and a caller who alters the list
        // gets a new buffer and a new key.
        CamposDaListaNFe lista{aNomes, {}};
        for (const QString &n : aNomes) {
            const nfce::TzovNFCeXMLField *f = T.CampoXml(n);
            if (!f)
                throw EzovDataSetFieldNotFoundException::CreateFmt(QStringLiteral("Campo %s não encontrado"), {n},
                                                                   DiretorioLogErro());
            lista.campos.push_back(f);
        }
        if (passageira) {
            QString r;
            for (const nfce::TzovNFCeXMLField *f : lista.campos)
                r += ConvCampo(f);
            return r;
        }
        // Emptying the whole cache costs only new look-ups, as the entries hold nothing that
        // cannot be found again.
        if (fCamposDasListas.size() >= kListasGuardadas)
            fCamposDasListas.clear();
        it = fCamposDasListas.insert(chave, std::move(lista));
    }
    QString r;
    for (const nfce::TzovNFCeXMLField *f : it->campos)
        r += ConvCampo(f);
    return r;
}

// Keeps empty elements out of the note. Both arguments go in one arg call, which replaces them in
// a single pass: a content holding "%1" stays as it is, while chained calls could replace it.
QString TzovNFeCustomDataSet::SeHouver(const char *aTag, const QString &aInterno)
{
    return aInterno.isEmpty() ? QString() : QStringLiteral("<%1>%2</%1>").arg(QLatin1String(aTag), aInterno);
}

namespace {

// Empty parts are skipped because an empty name would be looked up as a field and raise; a doubled
// space between joined literals does no harm.
QStringList cdsLista(const char *nomes)
{
    return QString::fromLatin1(nomes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Every record of the group under its element name.
QString cdsTodos(const TzovNFeCustomDataSet &ds, TXmlDataSetNFe &T, const char *tag)
{
    // The element name stays on the group after the call, and the loop leaves its cursor at the
    // end, so a later reader of the current record has to position it again.
    T.SetTagXML(QLatin1String(tag));
    QString r;
    for (T.First(); !T.Eof(); T.Next())
        r += ds.ConvRegistro(T);
    return r;
}

// These CSTs write nothing but their own code, for PIS and for COFINS alike.
const QStringList &cdsNT0409()
{
    static const QStringList l{QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                               QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09")};
    return l;
}

// The first field goes inside the opening tag, so the dictionary has to declare it as an
// attribute; the second is the content. A record with both empty is skipped. A field missing from
// the dictionary counts as empty in the test, but raises once the other one has text.
QString cdsObservacoes(const TzovNFeCustomDataSet &ds, TXmlDataSetNFe &T, const char *elemento, const char *campo,
                       const char *texto)
{
    QString r;
    for (T.First(); !T.Eof(); T.Next()) {
        const nfce::TzovNFCeXMLField *c = T.CampoXml(QLatin1String(campo));
        const nfce::TzovNFCeXMLField *t = T.CampoXml(QLatin1String(texto));
        if ((c && !c->AsString().isEmpty()) || (t && !t->AsString().isEmpty()))
            r += QStringLiteral("<%1 %2>%3</%1>")
                     .arg(QLatin1String(elemento), ds.ConvCamposObrigatorios(T, {QLatin1String(campo)}),
                          ds.ConvCamposObrigatorios(T, {QLatin1String(texto)}));
    }
    return r;
}

} // namespace

// ConvPartA opens infNFe and leaves it open, so the closing tag is added here after the last part.
// The parts stand in the order the layout wants its elements, which is not the order of the group
// lists.
QString TzovNFeCustomDataSet::ConverterAuto()
{
    SetActiveMasterSource(true);
    // One part after the other: the key the first part writes is read by the next.
    using T = TzovNFeCustomDataSet;
    return nfce::JuntarPartes(*this, {&T::ConvPartA, &T::ConvPartB, &T::ConvPartC, &T::ConvPartD, &T::ConvPartE,
                                      &T::ConvPartF, &T::ConvPartG, &T::ConvPartItens, &T::ConvPartW, &T::ConvPartX,
                                      &T::ConvPartY, &T::ConvPartZ})
           + QStringLiteral("</infNFe>");
}

TXmlDataSetNFe &TzovNFeCustomDataSet::CabecalhoPreenchido() const
{
    TXmlDataSetNFe &B = FindDataSet(QStringLiteral("B"));
    if (B.IsEmpty())
        throw EzovNFeDataSetException(
            QStringLiteral("Parte B - Identificaçãcão da Nota Fiscal eletrônica não foi preenchida."),
            DiretorioLogErro());
    return B;
}

// CNPJ_D02 goes into the key only when it and CPF_C02a are both filled; in the other cases
// CNPJ_C02 does.
QString TzovNFeCustomDataSet::DocumentoDaChave() const
{
    const auto valor = [this](const char *nome) { return Campo(QLatin1String(nome)).AsString(); };
    return !valor("CNPJ_D02").isEmpty() && !valor("CPF_C02a").isEmpty() ? valor("CNPJ_D02") : valor("CNPJ_C02");
}

// Builds the access key from fields of the current header record, so B must be positioned first. A
// value the key builder refuses raises with its reason, and nothing is recorded then.
void TzovNFeCustomDataSet::MontarChave()
{
    // A missing part is refused in the NF-e's own words before the key is built.
    FindDataSet(QStringLiteral("A"));
    FindDataSet(QStringLiteral("B"));
    const auto valor = [this](const char *nome) { return Campo(QLatin1String(nome)).AsString(); };
    const QString documento = DocumentoDaChave();
    QString chave;
    try {
        chave =
            nfce::MontarChaveNFCeSemTpEmis(valor("dEmi_B09"), valor("cUF_B02"), documento, valor("mod_B06"),
                                           valor("serie_B07"), valor("nNF_B08"), valor("cNF_B03"), DiretorioLogErro());
    } catch (const nfce::EzovException &e) {
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("Falha ao montar chave da NFe - Motivo: %s"), {e.message()},
                                            DiretorioLogErro());
    }
    // The last character goes along on its own because it is the check digit that closes an NF-e
    // key.
    GravarChave(chave, chave.right(1), 9);
}

QString TzovNFeCustomDataSet::ConvPartA()
{
    TXmlDataSetNFe &B = CabecalhoPreenchido();
    // MontarChave reads the current record of B, and it must run before Id_A03 is read below, as
    // it is the step that records the key.
    B.First();
    MontarChave();
    const TXmlDataSetNFe &A = FindDataSet(QStringLiteral("A"));
    return QStringLiteral("<infNFe %1 %2>")
        .arg(ConvCamposObrigatorios(A, {QStringLiteral("Id_A03")}),
             ConvCamposObrigatorios(A, {QStringLiteral("versao_A02")}));
}

// The header's fields are split in two lists because the referenced notes have to stand between
// cMunFG_B12 and tpImp_B21.
QString TzovNFeCustomDataSet::ConvPartB()
{
    const TXmlDataSetNFe &B = CabecalhoPreenchido();
    QString r = QStringLiteral("<ide>");
    r += ConvCamposObrigatorios(
        B, cdsLista("cUF_B02 cNF_B03 natOp_B04 indPag_B05 mod_B06 serie_B07 nNF_B08 dEmi_B09 dSaiEnt_B10 "
                    "tpNF_B11 cMunFG_B12"));
    r += ConvPartRef();
    r += ConvCamposObrigatorios(B,
                                cdsLista("tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 procEmi_B26 verProc_B27"));
    return r + QStringLiteral("</ide>");
}

// A mark such as @c(CNPJ_C02) stands for that field of group C, and the text around the marks is
// written as it is, so enderEmit appears even when the address is empty.
QString TzovNFeCustomDataSet::ConvPartC()
{
    return ExpandirModelo(QStringLiteral("<emit>@c(CNPJ_C02)@c(xNome_C03)@c(xFant_C04)<enderEmit>@c(xLgr_C06)@c(nro_"
                                         "C07)@c(xCpl_C08)@c(xBairro_C09)@c(cMun_C10)"
                                         "@c(xMun_C11)@c(UF_C12)@c(CEP_C13)@c(cPais_C14)@c(xPais_C15)@c(fone_C16)</"
                                         "enderEmit>@c(IE_C17)@c(IEST_C18)@c(IM_C19)"
                                         "@c(CNAE_C20)</emit>"));
}

// Both CNPJ and CPF are named; the one left empty adds nothing unless the dictionary asks for its
// empty tag. The dest and enderDest elements are written in any case.
QString TzovNFeCustomDataSet::ConvPartE()
{
    const TXmlDataSetNFe &E = FindDataSet(QStringLiteral("E"));
    return QStringLiteral("<dest>") + ConvCamposObrigatorios(E, cdsLista("CNPJ_E02 CPF_E03 xNome_E04"))
           + QStringLiteral("<enderDest>")
           + ConvCamposObrigatorios(
               E, cdsLista("xLgr_E06 nro_E07 xCpl_E08 xBairro_E09 cMun_E10 xMun_E11 UF_E12 CEP_E13 cPais_E14 "
                           "xPais_E15 fone_E16"))
           + QStringLiteral("</enderDest>") + ConvCamposObrigatorios(E, cdsLista("IE_E17 ISUF_E18"))
           + QStringLiteral("</dest>");
}

// The model names no element of its own, so the name has to be set on the group before it is
// expanded.
QString TzovNFeCustomDataSet::ConvPartD()
{
    FindDataSet(QStringLiteral("D")).SetTagXML(QStringLiteral("avulsa"));
    return ExpandirModelo(QStringLiteral("@d(*)"));
}

QString TzovNFeCustomDataSet::ConvPartF()
{
    TXmlDataSetNFe &F = FindDataSet(QStringLiteral("F"));
    F.SetTagXML(QStringLiteral("retirada"));
    return ConvRegistro(F);
}

QString TzovNFeCustomDataSet::ConvPartG()
{
    TXmlDataSetNFe &G = FindDataSet(QStringLiteral("G"));
    G.SetTagXML(QStringLiteral("entrega"));
    return ConvRegistro(G);
}

// Walks the items and calls both functions once per item while H stands on it, so the writers
// inside see that item's records. The first gives the content of imposto, the second what follows
// it; a layout with other taxes can reuse the loop with its own functions.
QString TzovNFeCustomDataSet::ConverterItens(const std::function<QString()> &aImpostos,
                                             const std::function<QString()> &aDepois)
{
    TXmlDataSetNFe &H = FindDataSet(QStringLiteral("H"));
    QString r;
    for (H.First(); !H.Eof(); H.Next()) {
        r += ExpandirModelo(QStringLiteral("<det @h(nItem_H02)>"));
        r += ConvPartI();
        r += QStringLiteral("<imposto>");
        r += aImpostos();
        r += QStringLiteral("</imposto>");
        r += aDepois();
        r += QStringLiteral("</det>");
    }
    return r;
}

QString TzovNFeCustomDataSet::ConvPartItens()
{
    using T = TzovNFeCustomDataSet;
    return ConverterItens(
        [this] {
            return nfce::JuntarPartes(*this, {&T::ConvPartN, &T::ConvPartO, &T::ConvPartP, &T::ConvPartQ, &T::ConvPartR,
                                              &T::ConvPartS, &T::ConvPartT, &T::ConvPartU});
        },
        [this] { return ConvPartV(); });
}

QString TzovNFeCustomDataSet::ConvPartJ()
{
    TXmlDataSetNFe &J = FindDataSet(QStringLiteral("J"));
    J.SetTagXML(QStringLiteral("veicProd"));
    return ConvRegistro(J);
}

QString TzovNFeCustomDataSet::ConvPartMed()
{
    return cdsTodos(*this, FindDataSet(QStringLiteral("K")), "med");
}

QString TzovNFeCustomDataSet::ConvPartArma()
{
    return cdsTodos(*this, FindDataSet(QStringLiteral("L")), "arma");
}

// Each inner element is left out when its fields are empty, and comb itself when all of them are.
// With only vBCICMS_L110 filled, the result is comb holding a single ICMS element.
QString TzovNFeCustomDataSet::ConvPartL1()
{
    const TXmlDataSetNFe &L1 = FindDataSet(QStringLiteral("L1"));
    QString interno = ConvCamposObrigatorios(L1, cdsLista("cProdANP_L102 CODIF_L103 qTemp_L104"));
    interno += SeHouver("CIDE", ConvCamposObrigatorios(L1, cdsLista("qBCProd_L106 vAliqProd_L107 vCIDE_L108")));
    interno += ConvPartICMSComb();
    interno += SeHouver("ICMSInter", ConvCamposObrigatorios(L1, cdsLista("vBCICMSSTDest_L115 vICMSSTDest_L116")));
    interno +=
        SeHouver("ICMSCons", ConvCamposObrigatorios(L1, cdsLista("vBCICMSSTCons_L118 vICMSSTCons_L119 UFcons_L120")));
    return SeHouver("comb", interno);
}

QString TzovNFeCustomDataSet::ConvPartL2()
{
    return ConvCamposObrigatorios(FindDataSet(QStringLiteral("L2")), {QStringLiteral("nRECOPI_L109")});
}

QString TzovNFeCustomDataSet::ConvPartICMSComb()
{
    return SeHouver("ICMS", ConvCamposObrigatorios(FindDataSet(QStringLiteral("L1")),
                                                   cdsLista("vBCICMS_L110 vICMS_L111 vBCICMSST_L112 vICMSST_L113")));
}

QString TzovNFeCustomDataSet::ConvPartN()
{
    TXmlDataSetNFe &N = FindDataSet(QStringLiteral("N"));
    const QString cst = Campo(QStringLiteral("CST_N12")).AsString();
    // 40, 41 and 50 share one element, and the record still carries its own code: a CST of 41 goes
    // out inside ICMS40 with 41 as its CST.
    static const QHash<QString, QString> elementos{
        {QStringLiteral("00"), QStringLiteral("ICMS00")}, {QStringLiteral("10"), QStringLiteral("ICMS10")},
        {QStringLiteral("20"), QStringLiteral("ICMS20")}, {QStringLiteral("30"), QStringLiteral("ICMS30")},
        {QStringLiteral("40"), QStringLiteral("ICMS40")}, {QStringLiteral("41"), QStringLiteral("ICMS40")},
        {QStringLiteral("50"), QStringLiteral("ICMS40")}, {QStringLiteral("51"), QStringLiteral("ICMS51")},
        {QStringLiteral("60"), QStringLiteral("ICMS60")}, {QStringLiteral("70"), QStringLiteral("ICMS70")},
        {QStringLiteral("90"), QStringLiteral("ICMS90")}};
    // A CST outside the table writes no ICMS: under the element name the previous item left, the
    // record would go out as another item's group.
    const auto it = elementos.constFind(cst);
    if (it == elementos.constEnd())
        return {};
    N.SetTagXML(it.value());
    return QStringLiteral("<ICMS>%1</ICMS>").arg(ConvRegistro(N));
}

// The CST decides the form: 00, 49, 50 and 99 write the values in IPITrib, the codes 01 to 05 and
// 51 to 55 write just the CST in IPINT, and any other, an empty one included, writes no IPI at
// all, not even the heading fields.
QString TzovNFeCustomDataSet::ConvPartO()
{
    const QString cst = Campo(QStringLiteral("CST_O09")).AsString();
    const QString cabecalho =
        QStringLiteral("<IPI>@o(clEnq_O02)@o(CNPJProd_O03)@o(cSelo_O04)@o(qSelo_O05)@o(cEnq_O06)");
    if (cdsLista("00 49 50 99").contains(cst))
        return ExpandirModelo(
            cabecalho
            + QStringLiteral(
                "<IPITrib>@o(CST_O09)@o(vBC_O10)@o(qUnid_O11)@o(vUnid_O12)@o(pIPI_O13)@o(vIPI_O14)</IPITrib></IPI>"));
    if (cdsLista("01 02 03 04 05 51 52 53 54 55").contains(cst))
        return ExpandirModelo(cabecalho + QStringLiteral("<IPINT>@o(CST_O09)</IPINT></IPI>"));
    return {};
}

QString TzovNFeCustomDataSet::ConvPartP()
{
    TXmlDataSetNFe &P = FindDataSet(QStringLiteral("P"));
    P.SetTagXML(QStringLiteral("II"));
    return ConvRegistro(P);
}

// PIS and COFINS have the same forms, so one method picks the model by CST: 01 and 02 by rate, 03
// by quantity, then the caller's two lists. The first match wins, so a list cannot take over 01 to
// 03. For PIS, 01 writes PISAliq with base, rate and value; 03 writes PISQtde with quantity, unit
// rate and value.
QString TzovNFeCustomDataSet::ConvPartPISCOFINS(bool aPIS, const QStringList &aNT, const QStringList &aOutr)
{
    const QString cst = Campo(aPIS ? QStringLiteral("CST_Q06") : QStringLiteral("CST_S06")).AsString();
    QString modelo;
    if (cst == QLatin1String("01") || cst == QLatin1String("02"))
        modelo = aPIS ? QStringLiteral("<PISAliq>@q(CST_Q06)@q(VBC_Q07)@q(PPIS_Q08)@q(VPIS_Q09)</PISAliq>")
                      : QStringLiteral("<COFINSAliq>@s(CST_S06)@s(VBC_S07)@s(PCOFINS_S08)@s(VCOFINS_S11)</COFINSAliq>");
    else if (cst == QLatin1String("03"))
        modelo =
            aPIS
                ? QStringLiteral("<PISQtde>@q(CST_Q06)@q(QBCPROD_Q10)@q(VALIQPROD_Q11)@q(VPIS_Q09)</PISQtde>")
                : QStringLiteral("<COFINSQtde>@s(CST_S06)@s(QBCPROD_S09)@s(VALIQPROD_S10)@s(VCOFINS_S11)</COFINSQtde>");
    else if (aNT.contains(cst))
        modelo =
            aPIS ? QStringLiteral("<PISNT>@q(CST_Q06)</PISNT>") : QStringLiteral("<COFINSNT>@s(CST_S06)</COFINSNT>");
    else if (aOutr.contains(cst))
        modelo =
            aPIS ? QStringLiteral(
                "<PISOutr>@q(CST_Q06)@q(VBC_Q07)@q(PPIS_Q08)@q(QBCPROD_Q10)@q(VALIQPROD_Q11)@q(VPIS_Q09)</PISOutr>")
                 : QStringLiteral(
                     "<COFINSOutr>@s(CST_S06)@s(VBC_S07)@s(PCOFINS_S08)@s(QBCPROD_S09)@s(VALIQPROD_S10)@s(VCOFINS_S11)"
                     "</COFINSOutr>");
    const QString interno = modelo.isEmpty() ? QString() : ExpandirModelo(modelo);
    // The outer element is written even when no form matched, and then it is empty.
    return aPIS ? QStringLiteral("<PIS>%1</PIS>").arg(interno) : QStringLiteral("<COFINS>%1</COFINS>").arg(interno);
}

QString TzovNFeCustomDataSet::ConvPartQ()
{
    return ConvPartPISCOFINS(true, cdsNT0409(), {QStringLiteral("99")});
}

QString TzovNFeCustomDataSet::ConvPartR()
{
    TXmlDataSetNFe &R = FindDataSet(QStringLiteral("R"));
    R.SetTagXML(QStringLiteral("PISST"));
    return ConvRegistro(R);
}

QString TzovNFeCustomDataSet::ConvPartS()
{
    return ConvPartPISCOFINS(false, cdsNT0409(), {QStringLiteral("99")});
}

QString TzovNFeCustomDataSet::ConvPartT()
{
    TXmlDataSetNFe &T = FindDataSet(QStringLiteral("T"));
    T.SetTagXML(QStringLiteral("COFINSST"));
    return ConvRegistro(T);
}

QString TzovNFeCustomDataSet::ConvPartU()
{
    TXmlDataSetNFe &U = FindDataSet(QStringLiteral("U"));
    U.SetTagXML(QStringLiteral("ISSQN"));
    return ConvRegistro(U);
}

QString TzovNFeCustomDataSet::ConvPartV()
{
    return ConvRegistro(FindDataSet(QStringLiteral("V")));
}

// Takes the current record alone, so an item has at most one obsCont and one obsFisco. A pair with
// both texts empty is dropped, and obsItem too when neither pair is left.
QString TzovNFeCustomDataSet::ConvPartObsItem()
{
    const TXmlDataSetNFe &V01 = FindDataSet(QStringLiteral("V01"));
    const auto obs = [&](const char *elemento, const char *campo, const char *texto) {
        const QString a = ConvCamposObrigatorios(V01, {QLatin1String(campo)});
        const QString b = ConvCamposObrigatorios(V01, {QLatin1String(texto)});
        return a.isEmpty() && b.isEmpty() ? QString()
                                          : QStringLiteral("<%1 %2>%3</%1>").arg(QLatin1String(elemento), a, b);
    };
    QString r = obs("obsCont", "xCampo_VA03", "XTexto_VA04");
    r += obs("obsFisco", "xCampo_VA06", "XTexto_VA07");
    return SeHouver("obsItem", r);
}

// The special product groups go inside prod, after the item's own fields and in the layout's
// order. Import declarations, medicines and weapons may repeat; the vehicle and the fuel are read
// from the current record.
QString TzovNFeCustomDataSet::ConvPartI()
{
    QString r = QStringLiteral("<prod>");
    r += ConvRegistro(FindDataSet(QStringLiteral("I")));
    r += ConvPartDI();
    r += ConvPartJ();
    r += ConvPartMed();
    r += ConvPartArma();
    r += ConvPartL1();
    return r + QStringLiteral("</prod>");
}

// ICMSTot is always written, while ISSQNtot and retTrib appear only when one of their fields has
// something to write. The names are looked up across the groups, which is why the suffix matters:
// vBC_W03 and vBC_W19 are different totals.
QString TzovNFeCustomDataSet::ConvPartW()
{
    const auto porNome = [this](const char *nomes) {
        QString r;
        for (const QString &n : cdsLista(nomes))
            r += ConvCampo(&Campo(n));
        return r;
    };
    QString r = ExpandirModelo(QStringLiteral(
        "<total><ICMSTot>@w(vBC_W03)@w(vICMS_W04)@w(vBCST_W05)@w(vST_W06)@w(vProd_W07)@w(vFrete_W08)@w(vSeg_W09)"
        "@w(vDesc_W10)@w(vII_W11)@w(vIPI_W12)@w(vPIS_W13)@w(vCOFINS_W14)@w(vOutro_W15)@w(vNF_W16)</ICMSTot>"));
    r += SeHouver("ISSQNtot", porNome("vServ_W18 vBC_W19 vISS_W20 vPIS_W21 vCOFINS_W22"));
    r += SeHouver("retTrib",
                  porNome("vRetPIS_W24 vRetCOFINS_W25 vRetCSLL_W26 vBCIRRF_W27 vIRRF_W28 vBCRetPrev_W29 vRetPrev_W30"));
    return r + QStringLiteral("</total>");
}

QString TzovNFeCustomDataSet::ConvPartX()
{
    TXmlDataSetNFe &vol = FindDataSet(QStringLiteral("VOL"));
    TXmlDataSetNFe &lacre = FindDataSet(QStringLiteral("LACRE"));
    QString r = ExpandirModelo(QStringLiteral("<transp>@x(modFrete_X02)"));
    r += SeHouver("transporta",
                  ExpandirModelo(QStringLiteral(
                      "@x(CNPJ_X04)@x(CPF_X05)@x(xNome_X06)@x(IE_X07)@x(xEnder_X08)@x(xMun_X09)@x(UF_X10)")));
    r += SeHouver("retTransp",
                  ExpandirModelo(QStringLiteral(
                      "@x(vServ_X12)@x(vBCRet_X13)@x(pICMSRet_X14)@x(vICMSRet_X15)@x(CFOP_X16)@x(cMunFG_X17)")));
    r += SeHouver("veicTransp", ExpandirModelo(QStringLiteral("@x(placa_X19)@x(UF_X20)@x(RNTC_X21)")));
    r += cdsTodos(*this, FindDataSet(QStringLiteral("REBOQUE")), "reboque");
    r += ConvPartXTrailers();
    // The group's element name is cleared because vol is written by hand below: the seals have to
    // come inside it, after the volume's own fields. With a name set, the record would already be
    // closed before them.
    vol.SetTagXML({});
    for (vol.First(); !vol.Eof(); vol.Next()) {
        const QString volume = ConvRegistro(vol);
        // A volume without values writes nothing, not even its seals.
        if (!volume.isEmpty())
            r += QStringLiteral("<vol>%1</vol>").arg(volume + cdsTodos(*this, lacre, "lacres"));
    }
    return r + QStringLiteral("</transp>");
}

// Keeps a place between the trailers and the volumes; this layout has nothing to put there.
QString TzovNFeCustomDataSet::ConvPartXTrailers()
{
    return {};
}

// Each instalment gets its own dup, and an empty one is dropped. Two instalments without invoice
// data give cobr with two dup elements and no fat; with neither, cobr is left out.
QString TzovNFeCustomDataSet::ConvPartY()
{
    const TXmlDataSetNFe &Y = FindDataSet(QStringLiteral("Y"));
    TXmlDataSetNFe &dup = FindDataSet(QStringLiteral("DUP"));
    QString r = SeHouver("fat", ConvCamposObrigatorios(Y, cdsLista("nFat_Y03 vOrig_Y04 vDesc_Y05 vLiq_Y06")));
    for (dup.First(); !dup.Eof(); dup.Next())
        r += SeHouver("dup", ConvCamposObrigatorios(dup, cdsLista("nDup_Y08 dVenc_Y09 vDup_Y10")));
    return SeHouver("cobr", r);
}

// exporta and compra follow infAdic as its siblings and not inside it, though their fields are
// kept in the same group Z.
QString TzovNFeCustomDataSet::ConvPartZ()
{
    QString adic = ExpandirModelo(QStringLiteral("@z(infAdFisco_Z02)@z(infCpl_Z03)"));
    adic += ConvPartObsCont();
    adic += ConvPartObsFisco();
    adic += ConvPartProcRef();
    QString r = SeHouver("infAdic", adic);
    r += ConvExporta();
    r += ConvPartCompra();
    return r;
}

QString TzovNFeCustomDataSet::ConvPartRef()
{
    TXmlDataSetNFe &ref = FindDataSet(QStringLiteral("NREF"));
    QString r;
    for (ref.First(); !ref.Eof(); ref.Next()) {
        QString doc = ConvCamposObrigatorios(ref, {QStringLiteral("refNFe_B13")});
        // The line above has already raised if the dictionary lacks this field, so the pointer is
        // not null here. The key wins: the fields of refNF are used only when it is empty.
        if (ref.CampoXml(QStringLiteral("refNFe_B13"))->AsString().isEmpty())
            doc =
                QStringLiteral("<refNF>%1</refNF>")
                    .arg(ConvCamposObrigatorios(ref, cdsLista("cUF_B15 AAMM_B16 CNPJ_B17 mod_B18 serie_B19 nNF_B20")));
        // A key stored as the text NULL is not empty, so refNF is not built, yet ConvCampo writes
        // nothing for it; such a record is skipped here.
        if (!doc.isEmpty())
            r += QStringLiteral("<NFref>%1</NFref>").arg(doc);
    }
    return r;
}

// Additions go inside their declaration, after its own fields. A declaration without values is
// skipped along with its additions, as a volume is with its seals.
QString TzovNFeCustomDataSet::ConvPartDI()
{
    TXmlDataSetNFe &DI = FindDataSet(QStringLiteral("DI"));
    QString r;
    for (DI.First(); !DI.Eof(); DI.Next()) {
        const QString di = ConvRegistro(DI);
        if (!di.isEmpty())
            r += QStringLiteral("<DI>%1</DI>").arg(di + ConvPartAdi());
    }
    return r;
}

QString TzovNFeCustomDataSet::ConvPartAdi()
{
    TXmlDataSetNFe &ADI = FindDataSet(QStringLiteral("ADI"));
    QString r;
    for (ADI.First(); !ADI.Eof(); ADI.Next())
        r += SeHouver("adi", ConvRegistro(ADI));
    return r;
}

QString TzovNFeCustomDataSet::ConvPartCompra()
{
    return SeHouver("compra", ExpandirModelo(QStringLiteral("@z(xNEmp_ZB02)@z(xPed_ZB03)@z(xCont_ZB04)")));
}

QString TzovNFeCustomDataSet::ConvExporta()
{
    return SeHouver("exporta", ExpandirModelo(QStringLiteral("@z(UFEmbarq_ZA02)@z(xLocEmbarq_ZA03)")));
}

QString TzovNFeCustomDataSet::ConvPartProcRef()
{
    return cdsTodos(*this, FindDataSet(QStringLiteral("PROCREF")), "procRef");
}

QString TzovNFeCustomDataSet::ConvPartObsCont()
{
    return cdsObservacoes(*this, FindDataSet(QStringLiteral("OBSCONT")), "obsCont", "xCampo_Z05", "xTexto_Z06");
}

QString TzovNFeCustomDataSet::ConvPartObsFisco()
{
    return cdsObservacoes(*this, FindDataSet(QStringLiteral("OBSFISCO")), "obsFisco", "xCampo_Z08", "xTexto_Z09");
}

QString TzovNFeCustomDataSet::ConvPartAutXML()
{
    TXmlDataSetNFe &T = FindDataSet(QStringLiteral("AUTXML"));
    QString r;
    for (T.First(); !T.Eof(); T.Next())
        r += SeHouver("autXML", ConvRegistro(T));
    return r;
}

// One exportInd goes inside each detExport: it is the current record of its group, not a loop over
// it. The element name is set once, as it stays on the group from one turn to the next.
QString TzovNFeCustomDataSet::ConvPartDetExport()
{
    TXmlDataSetNFe &det = FindDataSet(QStringLiteral("DETEXPORT"));
    TXmlDataSetNFe &ind = FindDataSet(QStringLiteral("EXPORTIND"));
    ind.SetTagXML(QStringLiteral("exportInd"));
    QString r;
    for (det.First(); !det.Eof(); det.Next()) {
        QString d = ConvRegistro(det);
        d += ConvRegistro(ind);
        r += SeHouver("detExport", d);
    }
    return r;
}

// Controls are switched off on all groups before the memory is freed, so nothing on screen follows
// the records as they vanish. Both ways out switch them on again, the failing one before the
// exception goes on. The two states return to browse only when the freeing succeeded.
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
