// The request templates of the NF-e kit for the manuals 5.0a and 6.0: requests, SOAP envelopes,
// event bodies, the signature skeleton and the recipient wrappers, each with "%s" for the caller's
// values, picked by name, state and manual. Older manuals read their files from the templates folder.
#pragma once

#include <kit/nfe/zovnfetype.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

class TCustomIniFile;

namespace nfe {

// The component's settings as its templates and services read them, filled before each operation.
struct TNFeData {
    TCustomIniFile *ServersIni = nullptr; // the current environment's servers file, when it exists
    QString UF;
    TVersaoManual VersaoManual = vm60;
    QString ArquivoServidoresHom, ArquivoServidoresProd;
    TAmbienteKind Ambiente = akHomologacao;
    QString AmbienteStr = QStringLiteral("2"); // tpAmb
    QString DiretorioLog, DiretorioEsquemas, DiretorioTemplates;
    bool ValidarEsquemaAntesEnvio = false;
    bool IgnoreInvalidCertificates = false;
    int TimeOut = 0;
    QString NomeCeritificado;
    QString LocalCode; // the state's IBGE code
    QString CNPJ;
    TModoOperacao ModoOperacao = moNormal;
};

// The built-in texts of one call. A state class replaces single getters.
class TzovNFeTemplateVersaoUF {
public:
    virtual ~TzovNFeTemplateVersaoUF() = default;
    TVersaoManual FVersaoManual = vm60;
    const TNFeData *FNFeData = nullptr;

    // "3.10" with the manual 5.0a, else "4.00".
    QString GetVersaoLayout() const;
    // "<CNPJ>%s</CNPJ>" with the manual 5.0a; later manuals take a whole CNPJ or CPF element.
    QString GetTagEmitente() const;

    virtual QString getAssinarInutilizacao_Xml() const;
    virtual QString getAssinarNota_Xml() const;
    virtual QString getAssinarEvento_Xml() const;
    virtual QString getCabecConsulta_Xml() const;
    virtual QString getCabecEnviarNota_Xml() const;
    virtual QString getCancXmlDest_Xml() const;
    virtual QString getConsultaDest_Soap() const;
    virtual QString getConsultaDFe_Soap() const;
    virtual QString getConsultaDistribuicaoDFe_Xml() const;
    virtual QString getConsultaNFDestinadas_Xml() const;
    virtual QString getEnvio_Soap() const;
    virtual QString getEnvioEvento_Xml() const;
    virtual QString getEnvioXmlDest_Xml() const;
    virtual QString getEventoCancelar_Xml() const;
    virtual QString getEventoCancelarPedidoProrrogacao_Xml() const;
    virtual QString getEventoCCe_Xml() const;
    virtual QString getEventoDownloadNFe_Soap() const;
    virtual QString getEventoDownloadNFe_Xml() const;
    virtual QString getEventoEpec_Xml() const;
    virtual QString getEventoManifestacaoCNPJ_Xml() const;
    virtual QString getEventoManifestacaoCPF_Xml() const;
    virtual QString getEventoPedidoProrrogacao_Xml() const;
    virtual QString getEventoXmlDest_Xml() const;
    virtual QString getInfInutInutilizarNf_Xml() const;
    virtual QString getInutXmlDest_Xml() const;
    virtual QString getManXmlEventoDest_Xml() const;
    virtual QString getPedidoConsultaCadastro_Soap() const;
    virtual QString getPedidoConsultaCadastro_Xml() const;
    virtual QString getPedidoConsultaNf_Soap() const;
    virtual QString getPedidoConsultaNf_Xml() const;
    virtual QString getPedidoConsultaRecibo_Soap() const;
    virtual QString getPedidoConsultaRecibo_Xml() const;
    virtual QString getPedidoEnviarNfe_Soap() const;
    virtual QString getPedidoEnviarNfeZip_Soap() const;
    virtual QString getPedidoEnviarNota_Xml() const;
    virtual QString getPedidoInutilizarNf_Soap() const;
    virtual QString getPedidoInutilizarNf_Xml() const;
    virtual QString getPedidoStatus_Soap() const;
    virtual QString getPedidoStatus_Xml() const;
    virtual QString getRespostaEventoDownloadNFe_Xml() const;
    virtual QString getSignatureInfo_Xml() const;
    virtual QString getEventoAtorInteressado_Xml() const;
    virtual QString getEventoComprovanteEntrega_Xml() const;
    virtual QString getEventoCancelaComprovanteEntrega_Xml() const;
    virtual QString getEventoCancelaInsucessoEntrega_Xml() const;
    virtual QString getConsultaGtin_Soap() const;
    virtual QString getConsultaGtin_Xml() const;
    virtual QString getEventoInsucessoEntrega_Xml() const;
    QString getEventoConciliacaoFinanceira_Xml() const;
    QString getEventoCancelaConciliacaoFinanceira_Xml() const;

protected:
    // The 6.0 envelope (empty header) and the 5.0a one (nfeCabecMsg with cUF and versaoDados).
    static QString soap60(const QString &service, const QString &body = QStringLiteral("nfeDadosMsg"),
                          bool header = true);
    static QString soap50a(const QString &service, const QString &versaoDados,
                           const QString &body = QStringLiteral("nfeDadosMsg"),
                           const QString &envelopePrefix = QStringLiteral("soap12"));
    // An infEvento: Id, cOrgao, tpAmb, the author, chNFe, dhEvento, tpEvento (fixed when given),
    // nSeqEvento, verEvento, then detEvento holding aDetalhe.
    static QString infEvento(const QString &autor, const QString &detalhe,
                             const QString &tpEvento = QStringLiteral("%s"));
};

// The national environment's services keep the 5.0a header and take the lot without indSinc.
class TzovNFeTemplateVersaoUF_AN : public TzovNFeTemplateVersaoUF {
public:
    QString getConsultaDest_Soap() const override;
    QString getEventoDownloadNFe_Soap() const override;
    QString getPedidoEnviarNota_Xml() const override;
};

#define NFE_TEMPLATE_UF(uf)                                                                                            \
    class TzovNFeTemplateVersaoUF_##uf : public TzovNFeTemplateVersaoUF {}
NFE_TEMPLATE_UF(AC);
NFE_TEMPLATE_UF(AL);
NFE_TEMPLATE_UF(AM);
NFE_TEMPLATE_UF(AP);
NFE_TEMPLATE_UF(BA);
NFE_TEMPLATE_UF(CE);
NFE_TEMPLATE_UF(DF);
NFE_TEMPLATE_UF(ES);
NFE_TEMPLATE_UF(GO);
NFE_TEMPLATE_UF(MA);
NFE_TEMPLATE_UF(MG);
NFE_TEMPLATE_UF(MS);
NFE_TEMPLATE_UF(MT);
NFE_TEMPLATE_UF(PA);
NFE_TEMPLATE_UF(PB);
NFE_TEMPLATE_UF(PE);
NFE_TEMPLATE_UF(PI);
NFE_TEMPLATE_UF(PR);
NFE_TEMPLATE_UF(RJ);
NFE_TEMPLATE_UF(RN);
NFE_TEMPLATE_UF(RO);
NFE_TEMPLATE_UF(RR);
NFE_TEMPLATE_UF(RS);
NFE_TEMPLATE_UF(SC);
NFE_TEMPLATE_UF(SE);
NFE_TEMPLATE_UF(SP);
NFE_TEMPLATE_UF(TO);
#undef NFE_TEMPLATE_UF

class TzovNFeTemplates {
public:
    // The state's class by aUF compared exactly (upper case), the base class for any other text;
    // the name compared in lower case; a name outside the catalogue gives "".
    static QString LoadTemplate(TVersaoManual aVersaoManual, const QString &aUF, const QString &aNomeTemplate,
                                const TNFeData *aNFeData = nullptr);
    // Every name of the catalogue, in the order they are compared.
    static QStringList NomesTemplates();
};

} // namespace nfe
