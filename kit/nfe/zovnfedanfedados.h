// The DANFE's report data: the eighteen in-memory datasets filled from one or more authorised
// NF-e notes (nfeProc, a batch of them, or a bare infNFe when no authorisation is demanded), every
// value already in the printed Brazilian form whatever the machine's locale. "Dados" holds one
// record per note; every other dataset is its detail, and the items' batches, vehicles and import
// declarations are details of "DadosItens". The links go by "IdNota", the note's position in the
// text, so two notes of a batch with the same number never share their details.
#pragma once

#include <kit/nfe/zovnfetype.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class TClientDataSet;
class TzovVerUdidu;

namespace nfe {

class TzovNFeDanfeDados {
public:
    virtual ~TzovNFeDanfeDados();
    TzovNFeDanfeDados(const TzovNFeDanfeDados &) = delete;
    TzovNFeDanfeDados &operator=(const TzovNFeDanfeDados &) = delete;

    // Empties every dataset and fills them from Xml, which keeps the "<root>" form it is given.
    // A text that is not XML raises EzovNFeExportarPreverDanfeException; the checks of the version
    // and the date converters raise their own exceptions. Missing tags never raise.
    void PopulaDataSet();
    void LimparDataSets();

    // nullptr for a dataset the version does not have.
    TClientDataSet *DataSource() const { return fDataSet.get(); }
    TClientDataSet *DataSourceItens() const { return fDataSetItens.get(); }
    TClientDataSet *DataSourceVolume() const { return fDataSetVolume.get(); }
    TClientDataSet *DataSourceRefNFe() const { return fDataSetRefNFe.get(); }
    TClientDataSet *DataSourceRefNF1A() const { return fDataSetRefNF1A.get(); }
    TClientDataSet *DataSourceRefProdutor() const { return fDataSetRefProdutor.get(); }
    TClientDataSet *DataSourceRefCupomFiscal() const { return fDataSetRefCupomFiscal.get(); }
    TClientDataSet *DataSourceRefCTe() const { return fDataSetRefCTe.get(); }
    TClientDataSet *DataSourceCobranca() const { return fDataSetCobranca.get(); }
    TClientDataSet *DataSourceFatura() const { return fDataSetFatura.get(); }
    TClientDataSet *DataSourceMed() const { return fDataSetMed.get(); }
    TClientDataSet *DataSourceRastro() const { return fDataSetRastro.get(); }
    TClientDataSet *DataSourceVeic() const { return fDataSetVeic.get(); }
    TClientDataSet *DataSourcePagamento() const { return fDataSetPagamento.get(); }
    TClientDataSet *DataSourceDeclaracoesImportacao() const { return fDataSetDeclaracoesImportacao.get(); }
    TClientDataSet *DataSourceLocalRetirada() const { return fDataSetLocalRetirada.get(); }
    TClientDataSet *DataSourceLocalEntrega() const { return fDataSetLocalEntrega.get(); }
    TClientDataSet *DataSourceObsCont() const { return fDataSetObsCont.get(); }
    // Every existing dataset, details in the order they were linked after "Dados".
    QList<TClientDataSet *> DataSets() const;

    TVersaoManual GetVersaoManual() const { return fVersaoManual; }
    // "SP" gives "35"; "" for an abbreviation not in the list.
    QString GetCodigoUF(const QString &aUF) const;
    TzovVerUdidu &GetUtils();

    // The Brazilian form of an XML decimal, no rounding: "1234567.89" "1.234.567,89", "" "0,00".
    static QString FormatarValor(const QString &aValor);
    // The additional-information box: the rows that fit and the continuation with its heading.
    void QuebrarInfCpl(const QString &aTexto, int aCols, int aRows, QString &aPrimeira, QString &aResto) const;

    QString Xml, FraseContingencia, FraseHomologacao, ProtocoloDPEC, DataHoraDPEC, ProtocoloEPEC, DataHoraEPEC;
    QString LineDelimiter, DiretorioLogErro, ConfigTextoRodapeEsq, ConfigTextoRodapeDir, EmailEmitente;
    bool ValidarRegrasNegocio = true;
    int InfCplMaxCol = 68;
    int InfCplMaxRow = 7;
    bool ImprimirVolume = false, ImprimirDuplicata = false, ImprimirTarjaCancelada = false;
    bool MensagemPartilhaAutomatica = false, MensagemFCP = false, ImprimirUnidadeTributada = false,
         ImprimirObsCont = false;
    TImprimirFrenteVersoKind ImprimirFrenteVerso = fvDesabilitado;
    bool ImprimirLocalRetiradaEntrega = false, InfCplQuebrarLinhaAut = false, ImprimirTarjaDenegada = false;
    bool MensagemIcmsDesonerado = false, ImprimirVlrTotalDanfeSimplificado = false, MensagemIcmsMonofasico = false;
    bool ExibirAcrescimoEDesconto = false;

protected:
    // The version fixes the datasets and the item fields for the object's life.
    explicit TzovNFeDanfeDados(TVersaoManual aVersao = vm202a);

    virtual void PopularItem(const QString &aXmlItem, const QString &anItem);
    virtual void PopularCodigoBarras();
    virtual void PopularTransporte();
    virtual void PopularLotesMedicamento(const QString &aXmlProd);
    virtual void PopularMedicamento(const QString &aXmlItem);
    virtual void PopularIdentificacao();
    virtual void ValidarNota() = 0;
    virtual int GetTipoEmissao() = 0;
    virtual int GetNumeroNotas();

    // The group of that tag as "<tag>...</tag>" (the empty pair when absent), references decoded;
    // with aTrocarDelimitador the line delimiter becomes a line break first.
    QString GetGrupoXml(const QString &aTag, const QString &aXml, bool aTrocarDelimitador = false) const;
    void SetCampo(const QString &aCampo, const QString &aValor);
    QString Campo(const QString &aCampo) const;
    void SetCampoItem(const QString &aCampo, const QString &aValor);
    QString CampoItem(const QString &aCampo) const;
    // Appends a detail record carrying the current note's link.
    void NovoDetalhe(TClientDataSet &aDataSet) const;

    QString fXmlNF;
    TVersaoManual fVersaoManual;

private:
    void CriarCampos();
    void PrepararXml();
    QString ObterNotaImpressao(int i);
    void PopularEmitente();
    void PopularDestinatario();
    void PopularVolumes();
    void PopularResumoVolumes();
    void PopularVeiculoTransporte();
    bool BuscarPlacaInfCpl(QString &aPlaca, QString &aUF) const;
    void PopularInformacoesComplementares();
    void PopularEntrega();
    void PopularTotais();
    void PopularTotaisISSQN();
    void PopularRetencoes();
    void PopularTroco();
    void PopularMarcas();
    void PopularItens(const QString &aInfNFe);
    void PopularVeiculoNovo(const QString &aTexto);
    void PopularObsItem(const QString &aTexto);
    void PopularIcmsItem(const QString &aTexto);
    void PopularPisCofinsItem(const QString &aTexto, const QString &aGrupo);
    void PopularImpostoImportacaoItem(const QString &aTexto);
    void SomarTotaisItem();
    void PopularReferencias(const QString &aInfNFe);
    void PopularDuplicatas();
    void PopularFatura();
    void PopularPagamentos();
    void PopularLocal(TClientDataSet &aDataSet, const QString &aGrupo);
    QString PopularObsCont();
    QString MontarTextoDuplicatas() const;
    QString MontarTextoVolumes() const;
    QString MontarTextoFCP() const;
    QString MontarTextoIcmsDesonerado() const;
    QString MontarTextoIcmsMonofasico() const;
    void QuebrarLinhasAutomatico(const QStringList &aLinhas, int aCols, int aRows, QString &aPrimeira,
                                 QString &aResto) const;

    std::unique_ptr<TzovVerUdidu> FUtils;
    QStringList fUFList;
    QString m_idNota;
    // The current note's volumes: quantity, kind, brand, numbering, gross and net weight.
    QList<QStringList> m_volumes;
    // Partition messages kept from PopularPartilhaIcms for the box.
    QString m_msgFCPDest, m_msgICMSDest, m_msgICMSRemet;
    std::unique_ptr<TClientDataSet> fDataSet, fDataSetItens, fDataSetVolume, fDataSetCobranca, fDataSetFatura,
        fDataSetMed, fDataSetRastro, fDataSetVeic, fDataSetPagamento, fDataSetDeclaracoesImportacao,
        fDataSetLocalRetirada, fDataSetLocalEntrega, fDataSetObsCont, fDataSetRefNFe, fDataSetRefNF1A,
        fDataSetRefProdutor, fDataSetRefCupomFiscal, fDataSetRefCTe;
    QList<TClientDataSet *> m_detalhes;
};

// Manual 2.0.2a: the signature is the only check, every note is a normal one.
class TzovNFeDanfeDados202 : public TzovNFeDanfeDados {
public:
    TzovNFeDanfeDados202() : TzovNFeDanfeDados(vm202a) {}

protected:
    explicit TzovNFeDanfeDados202(TVersaoManual aVersao) : TzovNFeDanfeDados(aVersao) {}
    void PopularIdentificacao() override;
    void PopularTransporte() override;
    void ValidarNota() override;
    int GetTipoEmissao() override { return 1; }
};

// Manual 3.0: authorised notes only, the protocol by emission type, the contingency barcode.
class TzovNFeDanfeDados30 : public TzovNFeDanfeDados202 {
public:
    TzovNFeDanfeDados30() : TzovNFeDanfeDados202(vm30) {}
    // The data barcode of a contingency note in Xml (the last note filled); an empty Xml raises
    // EzovNFeReportException.
    QString CodigoBarrasNFeOffline();

protected:
    explicit TzovNFeDanfeDados30(TVersaoManual aVersao) : TzovNFeDanfeDados202(aVersao) {}
    void PopularIdentificacao() override;
    void PopularCodigoBarras() override;
    // Each note of a normal or SCAN emission must carry its authorisation (cStat 100, 150, 301,
    // 302) with its protocol number; contingency notes are not tested.
    void ValidarNota() override;
    // The first tpEmis of the batch; none or not a number raises.
    int GetTipoEmissao() override;
};

// Manual 4.0: CSOSN and ISSQN items, the freight description, the exit time, contingency texts.
class TzovNFeDanfeDados40 : public TzovNFeDanfeDados30 {
public:
    TzovNFeDanfeDados40() : TzovNFeDanfeDados30(vm40) {}

protected:
    explicit TzovNFeDanfeDados40(TVersaoManual aVersao) : TzovNFeDanfeDados30(aVersao) {}
    void PopularItem(const QString &aXmlItem, const QString &anItem) override;
    void PopularTransporte() override;
    void PopularIdentificacao() override;
};

class TzovNFeDanfeDados50 : public TzovNFeDanfeDados40 {
public:
    TzovNFeDanfeDados50() : TzovNFeDanfeDados40(vm50) {}

protected:
    explicit TzovNFeDanfeDados50(TVersaoManual aVersao) : TzovNFeDanfeDados40(aVersao) {}
};

class TzovNFeDanfeDados50a : public TzovNFeDanfeDados50 {
public:
    TzovNFeDanfeDados50a() : TzovNFeDanfeDados50(vm50a) {}
};

// Manual 6.0: traceability batches and import declarations per item in place of medicine batches.
class TzovNFeDanfeDados60 : public TzovNFeDanfeDados50 {
public:
    TzovNFeDanfeDados60() : TzovNFeDanfeDados50(vm60) {}

protected:
    void PopularItem(const QString &aXmlItem, const QString &anItem) override;
    void PopularLotesMedicamento(const QString &) override {}
    void PopularMedicamento(const QString &aXmlItem) override;
    void PopularRastreabilidade(const QString &aXmlProd);
    void PopularDeclaracoesImportacao(const QString &aXmlProd);
};

// The data class of a manual version.
std::unique_ptr<TzovNFeDanfeDados> CriarDanfeDados(TVersaoManual aVersao);

} // namespace nfe
