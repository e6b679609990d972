// The group tables of a fiscal note: a field dictionary ("NFCeDataSets.xml" form) becomes one
// in-memory table per XML group, with sized text fields, labels, hints, required and enumeration
// checks, record numbering ("handle") and master-detail links. The NF-e kit reads a dictionary of
// the same form into the same tables.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QMap>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace nfce {

// One field of a group table with what the XML writers and the checks need besides its value.
class TXmlFieldNFCe {
public:
    TXmlFieldNFCe(TField &campo, const QString &aDiretorioLogErro);
    virtual ~TXmlFieldNFCe() = default;

    TField &Field() const { return m_campo; }
    QString FieldName() const { return m_campo.FieldName(); }
    QString AsString() const { return m_campo.AsString(); }
    // Cut to the field's size.
    void SetAsString(const QString &v) { m_campo.SetAsString(v); }
    bool IsNull() const { return m_campo.IsNull(); }

    // "elemento" writes an element; anything else an attribute.
    QString TpNode() const { return FTpNode; }
    void SetTpNode(const QString &v)
    {
        FTpNode = v;
        fElemento = v == QLatin1String("elemento");
    }
    bool Elemento() const { return fElemento; }
    // The XML name: the field's name up to its first "_".
    const QString &Tag() const { return fTag; }
    QString TagXml() const { return FTagXML; }
    void SetTagXml(const QString &v) { FTagXML = v; }
    bool GeraTagVazia() const { return FGeraTagVazia; }
    void SetGeraTagVazia(bool v) { FGeraTagVazia = v; }
    QString Dica() const { return m_campo.Hint(); }
    void SetDica(const QString &v) { m_campo.SetHint(v); }
    QString DiretorioLogErro() const { return FDiretorioLogErro; }

    // Appends the comma-separated values to the allowed ones.
    void SetEnum(const QString &Value);
    // The allowed values, one a line.
    QString GetEnumText() const { return fEnum.join(QStringLiteral("\r\n")); }
    const QStringList &EnumValores() const { return fEnum; }
    // A value outside the allowed ones raises EzovDataSetException (an empty value passes).
    void ValidarConteudo() const;

private:
    TField &m_campo;
    QStringList fEnum;
    QString FTpNode;
    QString fTag;
    bool fElemento = false;
    QString FTagXML;
    bool FGeraTagVazia = false;
    QString FDiretorioLogErro;
};

// The field class of the NFC-e layouts: "rec" pairs of group and position.
class TzovNFCeXMLField : public TXmlFieldNFCe {
public:
    using TXmlFieldNFCe::TXmlFieldNFCe;
    QString Rec() const { return fRec; }
    void SetRec(const QString &v) { fRec = v; }

private:
    QString fRec;
};

// The texts of a note's part writers joined, each called in the order given: the first stores the
// key that the next ones write. Both kits' layouts list their parts with it.
template<class DS>
QString JuntarPartes(DS &aNota, std::initializer_list<std::type_identity_t<QString (DS::*)()>> aPartes)
{
    QString r;
    for (QString (DS::*parte)() : aPartes)
        r += (aNota.*parte)();
    return r;
}

// One group table; its name is the group's ("B", "YA", "I05G").
class TXmlDataSetNFCe : public TClientDataSet {
public:
    QString TagXML() const { return FTagXML; }
    void SetTagXML(const QString &v) { FTagXML = v; }
    const QString &XMLMasterSource() const { return FXmlMasterSource; }
    void SetXMLMasterSource(const QString &v) { FXmlMasterSource = v; }
    const QString &XMLMasterField() const { return FXMLMasterField; }
    void SetXMLMasterField(const QString &v) { FXMLMasterField = v; }
    const QString &XMLKeyField() const { return FXMLKeyField; }
    void SetXMLKeyField(const QString &v) { FXMLKeyField = v; }

    // The fields in dictionary order.
    const std::vector<std::unique_ptr<TzovNFCeXMLField>> &CamposXml() const { return m_campos; }
    TzovNFCeXMLField *CampoXml(const QString &nome) const;  // case ignored; null when absent
    TzovNFCeXMLField &AdicionarCampo(const QString &nome, int tamanho, bool requerido, const QString &aDiretorioLogErro);
    // The same with a field object of a derived class made over the new table field.
    TzovNFCeXMLField &AdicionarCampo(const QString &nome, int tamanho, bool requerido,
                                     const std::function<std::unique_ptr<TzovNFCeXMLField>(TField &)> &criar);

private:
    QString FTagXML, FXMLMasterField, FXmlMasterSource, FXMLKeyField;
    std::vector<std::unique_ptr<TzovNFCeXMLField>> m_campos;
    QHash<QString, TzovNFCeXMLField *> m_porNome;    // by the name in lower case
    QHash<QString, TzovNFCeXMLField *> m_comoEscrito;  // by the name as written, when it is the one found
};

// The set of group tables read from the dictionary.
class TzovXMLDataSetNFCe {
public:
    TzovXMLDataSetNFCe();
    virtual ~TzovXMLDataSetNFCe();
    TzovXMLDataSetNFCe(const TzovXMLDataSetNFCe &) = delete;
    TzovXMLDataSetNFCe &operator=(const TzovXMLDataSetNFCe &) = delete;

    const std::vector<std::unique_ptr<TXmlDataSetNFCe>> &ListDataSets() const { return fListDataSets; }
    QString XMLDicionario() const { return fXMLDicionario; }
    // A non-empty path rebuilds every table (earlier table and field references die); the record
    // numbers go on.
    void SetXMLDicionario(const QString &aArquivo);
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &aPasta);

    bool GetActiveMasterSource() const { return fActiveMasterSource; }
    void SetActiveMasterSource(bool a);

    // The group by its name in upper case; "Parte X não encontrada." otherwise.
    TXmlDataSetNFCe &FindDataSet(const QString &aName) const;
    // The field of any group by its name, case ignored; "Campo X não encontrado" otherwise.
    TzovNFCeXMLField &Campo(const QString &aNome) const;
    // The same two look-ups, null when absent, for a layout that refuses in words of its own.
    TXmlDataSetNFCe *ProcuraDataSet(const QString &aName) const;
    TzovNFCeXMLField *ProcuraCampo(const QString &aNome) const;
    // Closes the group's pending record (kept when it has content) and appends a new one.
    void IncluirPart(const QString &aPartXml);
    // Posts the group's pending record, checking it.
    void SalvarPart(const QString &aPartXml);
    // Empties every table and opens a record in each group without a master.
    virtual void Incluir();
    // Empties every table for the next note; the record numbers are not reset.
    void LiberarMemoria();
    // Some visible field of the current record other than "handle" and the master field has a value.
    bool PossuiConteudo(const TXmlDataSetNFCe &T) const;
    int ProximoHandle(const TXmlDataSetNFCe &T, bool incrementar);
    // A note's access key stored, as both models store it: "NFe" + aChave in A's Id_A03; in B,
    // cNF_B03 with zeros up to aDigitosCNF and the check digit aDV in cDV_B23. Each record is
    // put in edit when it is not already, and posted.
    void GravarChave(const QString &aChave, const QString &aDV, int aDigitosCNF);

    // The XML writers. A field is written as its element or attribute, its value escaped (an
    // entity already there is kept); "null" in any case, an invisible field or an empty one
    // without GeraTagVazia give nothing; a null field pointer gives nothing.
    virtual QString ConvCampo(const TzovNFCeXMLField *F) const;
    QString ConvCampoPorNome(const TXmlDataSetNFCe &T, const QString &aNome) const;
    QString ConvCampos(const TXmlDataSetNFCe &T, const QStringList &aNomes) const;
    QString ConvCampos(const std::vector<TzovNFCeXMLField *> &aCampos) const;
    // The fields of the table named in the space-separated list, missing ones left out; worked
    // out once per table and list (the list is a literal: its address is the key).
    const std::vector<TzovNFCeXMLField *> &CamposDaLista(const TXmlDataSetNFCe &T, const char *aLista) const;
    // Every field of the current record, wrapped in the table's TagXML; nothing when no visible
    // field holds a value.
    QString ConvGrupo(const TXmlDataSetNFCe &T) const;
    // "@c(CNPJ_C02)" a field of group C, "@d(*)" the whole group D; other text as it stands.
    QString ConvTemplate(const QString &aTemplate) const;
    // Entity-aware escaping of a value: "&" that starts no reference, "<", ">" and '"'; a value
    // that is one whole CDATA section stays as it is.
    static QString EscaparValor(const QString &aValor);

protected:
    // What a dictionary with more field attributes (the NF-e's) adds: the size the table keeps,
    // the field object and the further attributes, read after the common ones.
    virtual int TamanhoArmazenado(const QHash<QString, QString> &atributos, int tamanho) const;
    virtual std::unique_ptr<TzovNFCeXMLField> CriarCampo(TField &campo) const;
    virtual void LerAtributosCampo(const QHash<QString, QString> &atributos, TzovNFCeXMLField &campo);
    virtual void ValidarCampos(TXmlDataSetNFCe &T);
    virtual void AntesIncluir(TXmlDataSetNFCe &T);
    virtual void AposIncluir(TXmlDataSetNFCe &T);
    virtual void CarregarDicionario();

private:
    // One piece of a parsed template: text as it stands, a field, or a whole group.
    struct PecaTemplate {
        QString texto;
        const TXmlDataSetNFCe *grupo = nullptr;
        const TzovNFCeXMLField *campo = nullptr;
    };
    void esquecerIndices();

    // What a new record of a table takes, found once per table: its handle field, its number,
    // and the key field with the master's field it copies (while the table's link names stay the same).
    struct Ligacao {
        TField *handle = nullptr;
        int *numero = nullptr;
        QString mestre, campoMestre, chave;
        TField *campoChave = nullptr;
        const TField *valorMestre = nullptr;
    };

    QMap<QString, int> fHandles;
    std::unordered_map<const TXmlDataSetNFCe *, Ligacao> fLigacoes;
    std::vector<std::unique_ptr<TXmlDataSetNFCe>> fListDataSets;
    // What a note's writing looks up again and again, built once per dictionary: the tables by
    // name, the fields of every table by name, the parsed templates and field lists.
    QHash<QString, TXmlDataSetNFCe *> fTabelas;
    QHash<QString, TzovNFCeXMLField *> fCamposComoEscritos, fCamposMinusculos;
    mutable QHash<QString, std::vector<PecaTemplate>> fTemplates;
    mutable QHash<std::pair<const void *, const void *>, std::vector<TzovNFCeXMLField *>> fListas;
    QString fXMLDicionario;
    bool fActiveMasterSource = true;
    QString fDiretorioLogErro;
};

} // namespace nfce
