/*
 * Turns an XML dictionary into in-memory tables, one per group, and writes their current rows back
 * out as XML text. SetXMLDicionario reads the groups, fields and master links and hooks each
 * table's insert and post events, so a new row gets its handle and its master's value, and a post
 * is checked first. Callers start rows with Incluir and IncluirPart, fill them through Campo, and
 * post them. The Conv functions then read the current values, dropping hidden and empty fields.
 * Indexes, cached lists and cached templates hold bare pointers into the tables, so they are
 * dropped together with them.
 */
#include <kit/nfce/zovxmldataset.h>

#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>

namespace nfce {

namespace {

// Text, comments and blanks between elements are skipped, so a position in the list counts
// elements only. A null node gives an empty list, which CarregarDicionario relies on for a group
// with no children.
QList<xmlNodePtr> elementosFilhos(xmlNodePtr no)
{
    QList<xmlNodePtr> filhos;
    for (xmlNodePtr c = no ? no->children : nullptr; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            filhos << c;
    }
    return filhos;
}

bool temAtributo(xmlNodePtr no, const char *nome)
{
    return xmlHasProp(no, reinterpret_cast<const xmlChar *>(nome)) != nullptr;
}

// A missing attribute and an empty one both come back as empty text; temAtributo tells them apart.
// libxml2 hands over an allocated copy, which is freed here once converted.
QString atributo(xmlNodePtr no, const char *nome)
{
    xmlChar *v = xmlGetProp(no, reinterpret_cast<const xmlChar *>(nome));
    if (!v)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

// Frees the tree when the scope ends, including when a bad dictionary makes the loading throw. It
// must not be copied, or the tree would be freed twice.
struct Documento {
    xmlDocPtr doc = nullptr;
    ~Documento()
    {
        if (doc)
            xmlFreeDoc(doc);
    }
};

} // namespace

// ---- fields -------------------------------------------------------------------------------------

TXmlFieldNFCe::TXmlFieldNFCe(TField &campo, const QString &aDiretorioLogErro) : m_campo(campo), FDiretorioLogErro(aDiretorioLogErro)
{
    // The tag is what stands before the first underscore: "cNF_B03" gives "cNF", and "handle",
    // which has none, is its own tag.
    const QString nome = campo.FieldName();
    const qsizetype sep = nome.indexOf(QLatin1Char('_'));
    fTag = sep < 0 ? nome : nome.left(sep);
}

// Adds to the values already accepted; a second call widens the list instead of replacing it.
void TXmlFieldNFCe::SetEnum(const QString &Value)
{
    fEnum << TzovVerUdidu::ParseString(Value, QStringLiteral(","));
}

void TXmlFieldNFCe::ValidarConteudo() const
{
    const QString valor = m_campo.AsString();
    // No list means any value is accepted, and an empty value passes because a required field is
    // the business of ValidarCampos. Case is ignored.
    if (fEnum.isEmpty() || valor.isEmpty() || fEnum.contains(valor, Qt::CaseInsensitive))
        return;
    throw EzovDataSetException::CreateFmt(QStringLiteral("Conteúdo %s é inválido para o campo %s [%s].\r\nDica: %s"),
                                          {valor, m_campo.FieldName(), m_campo.DisplayLabel(), Dica()}, FDiretorioLogErro);
}

// ---- group tables -------------------------------------------------------------------------------

TzovNFCeXMLField *TXmlDataSetNFCe::CampoXml(const QString &nome) const
{
    // The writers name fields as the dictionary does: found without a lower-case copy.
    if (TzovNFCeXMLField *f = m_comoEscrito.value(nome, nullptr))
        return f;
    return m_porNome.value(nome.toLower(), nullptr);
}

// The lambda keeps the folder by reference, which holds because the other overload calls it before
// returning.
TzovNFCeXMLField &TXmlDataSetNFCe::AdicionarCampo(const QString &nome, int tamanho, bool requerido, const QString &aDiretorioLogErro)
{
    return AdicionarCampo(nome, tamanho, requerido, [&aDiretorioLogErro](TField &f) {
        return std::make_unique<TzovNFCeXMLField>(f, aDiretorioLogErro);
    });
}

TzovNFCeXMLField &
TXmlDataSetNFCe::AdicionarCampo(const QString &nome, int tamanho, bool requerido,
                                const std::function<std::unique_ptr<TzovNFCeXMLField>(TField &)> &criar)
{
    TField *f = AddField(nome, ftString, tamanho, requerido);
    m_campos.push_back(criar(*f));
    const QString chave = nome.toLower();
    // A repeated name still becomes a field of its own, so walking CamposXml meets both, but a
    // search by name gives the first.
    if (!m_porNome.contains(chave)) {  // the first of a name is the one found, as before
        m_porNome.insert(chave, m_campos.back().get());
        m_comoEscrito.insert(nome, m_campos.back().get());
    }
    return *m_campos.back();
}

// ---- the set ------------------------------------------------------------------------------------

TzovXMLDataSetNFCe::TzovXMLDataSetNFCe() = default;
TzovXMLDataSetNFCe::~TzovXMLDataSetNFCe() = default;

void TzovXMLDataSetNFCe::SetDiretorioLogErro(const QString &aPasta)
{
    fDiretorioLogErro = ExpandirDiretorio(aPasta.isEmpty() ? QStringLiteral("LogErro\\") : aPasta);
}

void TzovXMLDataSetNFCe::SetXMLDicionario(const QString &aArquivo)
{
    // An empty path is only recorded: the tables already loaded stay. Otherwise the indexes go
    // before the tables they point into.
    fXMLDicionario = aArquivo;
    if (aArquivo.isEmpty())
        return;
    esquecerIndices();
    fListDataSets.clear();
    CarregarDicionario();
}

// Everything emptied here points at tables or fields of the current dictionary, or is keyed by a
// table's address. A new cache of that kind must be cleared here too, or it would outlive
// SetXMLDicionario's clearing of the tables.
void TzovXMLDataSetNFCe::esquecerIndices()
{
    fLigacoes.clear();
    fTabelas.clear();
    fCamposComoEscritos.clear();
    fCamposMinusculos.clear();
    fTemplates.clear();
    fListas.clear();
}

void TzovXMLDataSetNFCe::CarregarDicionario()
{
    if (!QFileInfo(fXMLDicionario).isFile())
        throw EzovDataSetFileNotFoundException::CreateFmt(QStringLiteral("Arquivo:  %s não encontrado."), {fXMLDicionario}, fDiretorioLogErro);
    QFile arquivo(fXMLDicionario);
    Documento d;
    if (arquivo.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = arquivo.readAll();
        // No network access while parsing, and libxml2 prints nothing: a null document is the one
        // sign of failure. A file that cannot be opened leaves it null as well and ends in the
        // same exception.
        d.doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    if (!d.doc)
        throw EzovDataSetLoadTemplateException::CreateFmt(QStringLiteral("Erro no arquivo %s ."), {fXMLDicionario}, fDiretorioLogErro);

    // Name and size live outside both loops, so a field that omits either takes the previous
    // field's, even across groups. After a field with tamanho 60, one without the attribute gets
    // 60 too.
    QString nome;
    int tamanho = 0;
    for (xmlNodePtr g : elementosFilhos(xmlDocGetRootElement(d.doc))) {
        auto tabela = std::make_unique<TXmlDataSetNFCe>();
        tabela->SetName(QString::fromUtf8(reinterpret_cast<const char *>(g->name)));
        // The first child element holds the fields and the second the master link. With no
        // children, value(0) is null and the field loop does not run; the size check further down
        // then rejects the group.
        const QList<xmlNodePtr> partes = elementosFilhos(g);
        for (xmlNodePtr f : elementosFilhos(partes.value(0))) {
            if (temAtributo(f, "nome"))
                nome = atributo(f, "nome");
            if (temAtributo(f, "tamanho")) {
                bool ok = false;
                // Surrounding blanks are accepted, but the rest must be a whole number: " 14 "
                // gives 14, while "14,2" stops the load.
                tamanho = atributo(f, "tamanho").trimmed().toInt(&ok);
                if (!ok)
                    throw EzovDataSetLoadTemplateException::CreateFmt(QStringLiteral("Erro no arquivo %s ."), {fXMLDicionario}, fDiretorioLogErro);
            }
            QHash<QString, QString> atributos;
            for (xmlAttrPtr a = f->properties; a; a = a->next) {
                const QString chave = QString::fromUtf8(reinterpret_cast<const char *>(a->name));
                atributos.insert(chave, atributo(f, chave.toUtf8().constData()));
            }
            // Flags are on only for a lower-case "s"; "S" or a missing attribute means off. For
            // visible this matters most, since a hidden field is never written by ConvCampo.
            TzovNFCeXMLField &campo = tabela->AdicionarCampo(nome, TamanhoArmazenado(atributos, tamanho),
                                                             atributo(f, "requerido") == QLatin1String("s"),
                                                             [this](TField &t) { return CriarCampo(t); });
            campo.SetGeraTagVazia(atributo(f, "tagvazia") == QLatin1String("s"));
            campo.Field().SetVisible(atributo(f, "visible") == QLatin1String("s"));
            if (temAtributo(f, "tpnode"))
                campo.SetTpNode(atributo(f, "tpnode"));
            if (temAtributo(f, "enum"))
                campo.SetEnum(atributo(f, "enum"));
            if (temAtributo(f, "dica"))
                campo.SetDica(atributo(f, "dica"));
            if (temAtributo(f, "display"))
                campo.Field().SetDisplayLabel(atributo(f, "display"));
            if (temAtributo(f, "rec"))
                campo.SetRec(atributo(f, "rec"));
            LerAtributosCampo(atributos, campo);
        }
        if (partes.size() < 2)
            throw EzovDataSetLoadTemplateException::CreateFmt(QStringLiteral("Erro no arquivo %s ."), {fXMLDicionario}, fDiretorioLogErro);
        if (partes.at(1)->properties) {
            tabela->SetXMLMasterSource(atributo(partes.at(1), "mastersource"));
            tabela->SetXMLMasterField(atributo(partes.at(1), "masterfield"));
            tabela->SetXMLKeyField(atributo(partes.at(1), "keyfield"));
        }
        tabela->CreateDataSet();
        // The bare pointer stays good after the table is moved into the list, because only the
        // owning pointer moves. The indexes and the event handlers below rely on that.
        TXmlDataSetNFCe *t = tabela.get();
        // A group is found by its name in upper case; one written otherwise is never found.
        if (t->Name() == t->Name().toUpper() && !fTabelas.contains(t->Name()))
            fTabelas.insert(t->Name(), t);
        for (const auto &c : t->CamposXml()) {
            // The first table holding a name is the one its field is found in.
            const QString minusculo = c->FieldName().toLower();
            if (!fCamposMinusculos.contains(minusculo)) {
                fCamposMinusculos.insert(minusculo, c.get());
                fCamposComoEscritos.insert(c->FieldName(), c.get());
            }
        }
        // The handlers keep this object's address, so it must stay where it is while its tables
        // live.
        t->BeforePost = [this, t](TClientDataSet &) { ValidarCampos(*t); };
        t->BeforeInsert = [this, t](TClientDataSet &) { AntesIncluir(*t); };
        t->AfterInsert = [this, t](TClientDataSet &) { AposIncluir(*t); };
        fListDataSets.push_back(std::move(tabela));
    }
    // The new tables come unlinked. Linking waits until all groups are read, since a detail may
    // name a master that appears later in the dictionary.
    if (fActiveMasterSource)
        SetActiveMasterSource(true);
}

int TzovXMLDataSetNFCe::TamanhoArmazenado(const QHash<QString, QString> &, int tamanho) const
{
    // The size goes in as the dictionary states it; the attributes are not used here.
    return tamanho;
}

std::unique_ptr<TzovNFCeXMLField> TzovXMLDataSetNFCe::CriarCampo(TField &campo) const
{
    return std::make_unique<TzovNFCeXMLField>(campo, fDiretorioLogErro);
}

void TzovXMLDataSetNFCe::LerAtributosCampo(const QHash<QString, QString> &, TzovNFCeXMLField &) {}

// Writes the access key into A and the check digit into B, then posts both, so ValidarCampos runs
// on each and may refuse. A row already being edited or inserted is continued, not reopened. The
// cNF is read back and rewritten through Czro with aDigitosCNF.
void TzovXMLDataSetNFCe::GravarChave(const QString &aChave, const QString &aDV, int aDigitosCNF)
{
    TXmlDataSetNFCe &a = FindDataSet(QStringLiteral("A"));
    TXmlDataSetNFCe &b = FindDataSet(QStringLiteral("B"));
    if (a.State() != dsEdit && a.State() != dsInsert)
        a.Edit();
    Campo(QStringLiteral("Id_A03")).SetAsString(QStringLiteral("NFe") + aChave);
    a.Post();
    if (b.State() != dsEdit && b.State() != dsInsert)
        b.Edit();
    Campo(QStringLiteral("cNF_B03"))
        .SetAsString(TzovVerUdidu::Czro(Campo(QStringLiteral("cNF_B03")).AsString(), aDigitosCNF));
    Campo(QStringLiteral("cDV_B23")).SetAsString(aDV);
    b.Post();
}

// Turning it on links the tables that name a master and throws when that master is not in the
// dictionary; turning it off unlinks them all. The flag is kept so that a reload or LiberarMemoria
// can restore the links.
void TzovXMLDataSetNFCe::SetActiveMasterSource(bool a)
{
    fActiveMasterSource = a;
    for (const auto &t : fListDataSets) {
        if (a && !t->XMLMasterSource().isEmpty())
            t->SetMasterSource(&FindDataSet(t->XMLMasterSource()), t->XMLMasterField(), t->XMLKeyField());
        else if (!a)
            t->SetMasterSource(nullptr, {}, {});
    }
}

// The index holds upper-case names only, so "b" misses the first lookup and is found as "B". Null
// when there is no such group; FindDataSet throws instead.
TXmlDataSetNFCe *TzovXMLDataSetNFCe::ProcuraDataSet(const QString &aName) const
{
    if (TXmlDataSetNFCe *t = fTabelas.value(aName, nullptr))
        return t;
    return fTabelas.value(aName.toUpper(), nullptr);
}

// Searches across all tables. When two groups share a field name, the one from the earlier group
// is given; TXmlDataSetNFCe::CampoXml reaches the other through its own table.
TzovNFCeXMLField *TzovXMLDataSetNFCe::ProcuraCampo(const QString &aNome) const
{
    if (TzovNFCeXMLField *c = fCamposComoEscritos.value(aNome, nullptr))
        return c;
    return fCamposMinusculos.value(aNome.toLower(), nullptr);
}

TXmlDataSetNFCe &TzovXMLDataSetNFCe::FindDataSet(const QString &aName) const
{
    if (TXmlDataSetNFCe *t = ProcuraDataSet(aName))
        return *t;
    throw EzovDataSetException::CreateFmt(QStringLiteral("Parte %s não encontrada."), {aName.toUpper()},
                                          fDiretorioLogErro);
}

TzovNFCeXMLField &TzovXMLDataSetNFCe::Campo(const QString &aNome) const
{
    if (TzovNFCeXMLField *c = ProcuraCampo(aNome))
        return *c;
    throw EzovDataSetFieldNotFoundException::CreateFmt(QStringLiteral("Campo %s não encontrado"), {aNome}, fDiretorioLogErro);
}

// Tells whether a row holds anything worth keeping. The handle does not count, because AposIncluir
// fills it in every new row, and neither do hidden fields or the one named by the master field. A
// value of blanks does count, unlike in ValidarCampos.
bool TzovXMLDataSetNFCe::PossuiConteudo(const TXmlDataSetNFCe &T) const
{
    for (const auto &c : T.CamposXml()) {
        const TField &f = c->Field();
        if (f.Visible() && !f.IsNull() && !f.AsString().isEmpty() && f.FieldName() != QLatin1String("handle")
            && f.FieldName() != T.XMLMasterField())
            return true;
    }
    return false;
}

// Shares its counter with AposIncluir. Without incrementar it gives the last number used, 0 before
// the first row; incrementing here makes the next inserted row skip a number.
int TzovXMLDataSetNFCe::ProximoHandle(const TXmlDataSetNFCe &T, bool incrementar)
{
    int &n = fHandles[T.Name()];
    if (incrementar)
        ++n;
    return n;
}

// Runs before a post; the first failing field throws. A value of blanks only counts as missing: it
// fails when the field is required and is otherwise not checked against the accepted values.
void TzovXMLDataSetNFCe::ValidarCampos(TXmlDataSetNFCe &T)
{
    for (const auto &c : T.CamposXml()) {
        const TField &f = c->Field();
        if (!f.IsNull() && !f.AsString().trimmed().isEmpty())
            c->ValidarConteudo();
        else if (f.Required())
            throw EzovDataSetException::CreateFmt(QStringLiteral("O Campo [%s] referente a [%s] deve ser preenchido.\r\nDica: %s"),
                                                  {f.FieldName(), f.DisplayLabel(), f.Hint()}, fDiretorioLogErro);
    }
}

// Drops a pending row that has no content before another one starts. A row with content is not
// touched here.
void TzovXMLDataSetNFCe::AntesIncluir(TXmlDataSetNFCe &T)
{
    if ((T.State() == dsInsert || T.State() == dsEdit) && !PossuiConteudo(T))
        T.Cancel();
}

namespace {

// Prefers the dictionary's field, found through the name index, and falls back to the dataset's
// own lookup.
TField *campoDaTabela(const TXmlDataSetNFCe &t, const QString &nome)
{
    const TzovNFCeXMLField *c = t.CampoXml(nome);
    return c ? &c->Field() : t.FieldByName(nome);
}

} // namespace

// Numbers the new row and copies the master's value into its key field. The fields are looked up
// once per table and kept in fLigacoes, as this runs on each insert.
void TzovXMLDataSetNFCe::AposIncluir(TXmlDataSetNFCe &T)
{
    Ligacao &l = fLigacoes[&T];
    if (!l.handle) {
        l.handle = campoDaTabela(T, QStringLiteral("handle"));
        // The address of the counter is kept, so fHandles must be a container whose values stay in
        // place when others are added.
        l.numero = &fHandles[T.Name()];
    }
    // Incremented before use: the first row of a group gets 1. LiberarMemoria does not reset the
    // counter, so numbers go on rising from one note to the next.
    l.handle->SetAsString(QString::number(++*l.numero));
    if (T.XMLMasterSource().isEmpty())
        return;
    if (!l.campoChave || l.mestre != T.XMLMasterSource() || l.campoMestre != T.XMLMasterField()
        || l.chave != T.XMLKeyField()) {
        // Cleared first so that, if the master or a field is not found and an exception leaves
        // here, the next insert looks the link up again instead of using a half-changed one.
        l.campoChave = nullptr;
        l.valorMestre = campoDaTabela(FindDataSet(T.XMLMasterSource()), T.XMLMasterField());
        l.campoChave = campoDaTabela(T, T.XMLKeyField());
        l.mestre = T.XMLMasterSource();
        l.campoMestre = T.XMLMasterField();
        l.chave = T.XMLKeyField();
    }
    // Takes the value from the master's current row, so the master row must be started before its
    // details.
    l.campoChave->SetAsString(l.valorMestre->AsString());
}

// Starts a new row of a group, first settling the pending one: posted when it has content, which
// may throw and then no row is added, or dropped when empty.
void TzovXMLDataSetNFCe::IncluirPart(const QString &aPartXml)
{
    TXmlDataSetNFCe &T = FindDataSet(aPartXml);
    if (T.State() == dsInsert || T.State() == dsEdit) {
        if (PossuiConteudo(T))
            T.Post();
        else
            T.Cancel();
    }
    T.Append();
}

// Posts the pending row even when it is empty, unlike IncluirPart, so required fields may refuse
// it. Does nothing when no row is pending.
void TzovXMLDataSetNFCe::SalvarPart(const QString &aPartXml)
{
    TXmlDataSetNFCe &T = FindDataSet(aPartXml);
    if (T.State() == dsInsert || T.State() == dsEdit)
        T.Post();
}

void TzovXMLDataSetNFCe::Incluir()
{
    // Outside the try, so a table that cannot be emptied is reported to the caller.
    LiberarMemoria();
    try {
        for (const auto &t : fListDataSets) {
            // Only tables without a master get their row here; the details are started one by one
            // through IncluirPart.
            if (t->XMLMasterSource().isEmpty())
                t->Append();
        }
    } catch (const EzovDataSetException &) {
        // A dataset that refuses the new row stays as it is.
    }
}

void TzovXMLDataSetNFCe::LiberarMemoria()
{
    // Every pending record is dropped first: emptying a master moves it, and a detail still
    // pending would then be posted, and refused, on its way out.
    for (const auto &t : fListDataSets)
        t->Cancel();
    for (const auto &t : fListDataSets) {
        // Unlinks the table directly and leaves fActiveMasterSource alone, so the flag still
        // tells, after the loop, whether to link everything again.
        t->SetMasterSource(nullptr, {}, {});
        t->EmptyDataSet();
        if (t->RecordCount() > 0)
            throw EzovDataSetException::CreateFmt(QStringLiteral("Erro ao Liberar memória para próxima NFCe em (%s) "), {t->Name()},
                                                  fDiretorioLogErro);
    }
    if (fActiveMasterSource)
        SetActiveMasterSource(true);
}

// ---- writers ------------------------------------------------------------------------------------

QString TzovXMLDataSetNFCe::EscaparValor(const QString &aValor)
{
    // Only the five entities XML itself defines count as escaped already (the text converter
    // writes those); any other "&name;" or "&#n;" is text the operator typed and must read back
    // as typed.
    static const QRegularExpression referencia(QStringLiteral("^&(?:amp|lt|gt|quot|apos);"));
    // A value that is one whole CDATA section (the QR code) is written as it stands.
    const QLatin1String abre("<![CDATA["), fecha("]]>");
    // The closing mark must first appear at the very end. In "<![CDATA[a]]>b]]>" it comes earlier,
    // so the text is more than one section and is escaped like any other.
    if (aValor.startsWith(abre) && aValor.endsWith(fecha) && aValor.indexOf(fecha) == aValor.size() - fecha.size())
        return aValor;
    // The apostrophe is left out because ConvCampo puts attribute values between double quotes,
    // where it needs no escape.
    const auto especial = [](QChar c) { return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"'); };
    if (std::none_of(aValor.cbegin(), aValor.cend(), especial))
        return aValor;
    QString r;
    r.reserve(aValor.size());
    for (qsizetype i = 0; i < aValor.size(); ++i) {
        const QChar c = aValor.at(i);
        // The pattern is tried at this position only: "R&D" becomes "R&amp;D", "a&amp;b" stays as
        // it is, and "&#10;" becomes "&amp;#10;".
        if (c == QLatin1Char('&'))
            r += referencia.match(QStringView(aValor).mid(i)).hasMatch() ? QStringLiteral("&") : QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            r += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            r += QStringLiteral("&gt;");
        else if (c == QLatin1Char('"'))
            r += QStringLiteral("&quot;");
        else
            r += c;
    }
    return r;
}

// Writes one field as an element or an attribute, or nothing when it is null or hidden. Empty
// values are dropped too, unless GeraTagVazia asks for the empty tag.
QString TzovXMLDataSetNFCe::ConvCampo(const TzovNFCeXMLField *F) const
{
    if (!F || !F->Field().Visible())
        return {};
    const QString valor = F->AsString();
    // The word NULL in any case suppresses the field, even one that would write an empty tag.
    if (valor.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    if (!F->GeraTagVazia() && valor.isEmpty())
        return {};
    const QString v = EscaparValor(valor);
    const QString &tag = F->Tag();
    QString r;
    if (F->Elemento()) {
        // The 5 covers the marks around the two tags: "<", ">", "</" and ">".
        r.reserve(2 * tag.size() + v.size() + 5);
        r += QLatin1Char('<');
        r += tag;
        r += QLatin1Char('>');
        r += v;
        r += QLatin1String("</");
        r += tag;
        r += QLatin1Char('>');
    } else {
        // The 3 covers the equals sign and two quotes. No space is put before the name, so the
        // surrounding text must supply it.
        r.reserve(tag.size() + v.size() + 3);
        r += tag;
        r += QLatin1String("=\"");
        r += v;
        r += QLatin1Char('"');
    }
    return r;
}

// A name the table does not have writes nothing and raises no error.
QString TzovXMLDataSetNFCe::ConvCampoPorNome(const TXmlDataSetNFCe &T, const QString &aNome) const
{
    return ConvCampo(T.CampoXml(aNome));
}

QString TzovXMLDataSetNFCe::ConvCampos(const TXmlDataSetNFCe &T, const QStringList &aNomes) const
{
    QString r;
    for (const QString &n : aNomes)
        r += ConvCampoPorNome(T, n);
    return r;
}

QString TzovXMLDataSetNFCe::ConvCampos(const std::vector<TzovNFCeXMLField *> &aCampos) const
{
    QString r;
    for (const TzovNFCeXMLField *c : aCampos)
        r += ConvCampo(c);
    return r;
}

// Resolves a blank-separated list of names once per table, leaving out those the table lacks. The
// result belongs to the cache, so use it at once and do not keep it across a dictionary change.
const std::vector<TzovNFCeXMLField *> &TzovXMLDataSetNFCe::CamposDaLista(const TXmlDataSetNFCe &T, const char *aLista) const
{
    // The key is the list's address, not its text. Pass a string literal or other constant that
    // lives on: a reused buffer would get the fields of its earlier content.
    const std::pair<const void *, const void *> chave{&T, aLista};
    auto it = fListas.find(chave);
    if (it == fListas.end()) {
        std::vector<TzovNFCeXMLField *> campos;
        for (const QString &n : QString::fromLatin1(aLista).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (TzovNFCeXMLField *c = T.CampoXml(n))
                campos.push_back(c);
        }
        it = fListas.insert(chave, std::move(campos));
    }
    return it.value();
}

QString TzovXMLDataSetNFCe::ConvGrupo(const TXmlDataSetNFCe &T) const
{
    // Without this check, fields with GeraTagVazia would write a group of empty tags for a row
    // with no values.
    bool algum = false;
    for (const auto &c : T.CamposXml())
        algum = algum || (c->Field().Visible() && !c->AsString().isEmpty());
    if (!algum)
        return {};
    QString r;
    for (const auto &c : T.CamposXml())
        r += ConvCampo(c.get());
    // Both arguments are replaced in a single pass, so a "%1" typed in a field's value is not
    // taken for a placeholder.
    return T.TagXML().isEmpty() ? r : QStringLiteral("<%1>%2</%1>").arg(T.TagXML(), r);
}

// Fills a template where "@B(cNF_B03)" stands for a field of group B and "@B(*)" for the whole
// group. The characters "@", "(" and ")" are reserved: they cannot appear in the literal text. An
// unknown group throws, while an unknown field writes nothing.
QString TzovXMLDataSetNFCe::ConvTemplate(const QString &aTemplate) const
{
    // A template is read once per dictionary: its text pieces and the fields it names.
    auto it = fTemplates.constFind(aTemplate);
    if (it == fTemplates.constEnd()) {
        std::vector<PecaTemplate> pecas;
        QString texto, nome;
        QChar grupo;
        bool dentro = false;
        for (qsizetype i = 0; i < aTemplate.size(); ++i) {
            const QChar c = aTemplate.at(i);
            if (c == QLatin1Char('@')) {
                dentro = true;
                // The group is the single character after the mark. It is also collected into the
                // name, which is why the first character is cut at the closing parenthesis:
                // "BcNF_B03" becomes "cNF_B03".
                grupo = i + 1 < aTemplate.size() ? aTemplate.at(i + 1) : QChar();
            } else if (c == QLatin1Char(')')) {
                dentro = false;
                nome = nome.mid(1).left(100);
                const TXmlDataSetNFCe &T = FindDataSet(QString(grupo));
                if (!texto.isEmpty())
                    pecas.push_back({texto, nullptr, nullptr});
                texto.clear();
                if (nome == QLatin1String("*"))
                    pecas.push_back({{}, &T, nullptr});
                else if (const TzovNFCeXMLField *f = T.CampoXml(nome))
                    pecas.push_back({{}, nullptr, f});
                nome.clear();
            } else if (dentro && c != QLatin1Char('(')) {
                nome += c;
            } else if (!dentro && c != QLatin1Char('(')) {
                texto += c;
            }
        }
        if (!texto.isEmpty())
            pecas.push_back({texto, nullptr, nullptr});
        // Stored only after the whole template has been read, so one that throws midway is not
        // kept half done.
        it = fTemplates.insert(aTemplate, std::move(pecas));
    }
    QString r;
    // The pieces keep fields, not values, so the same cached template gives the content of
    // whichever rows are current at each call.
    for (const PecaTemplate &p : it.value()) {
        if (p.campo)
            r += ConvCampo(p.campo);
        else if (p.grupo)
            r += ConvGrupo(*p.grupo);
        else
            r += p.texto;
    }
    return r;
}

} // namespace nfce
