// The request templates the NFC-e kit fills with "%s" values (requests, SOAP envelopes, event
// bodies, the signature skeleton, recipient wrappers, Integrador envelopes), built in for the
// manuals 5.0b and 6.0, per state; older manuals read them from the templates folder.
#pragma once

#include <kit/nfce/zovnfcetype.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>

namespace nfce {

// The pieces of the request templates both kits, NFC-e and NF-e, build on: the authority's
// namespace and services, the envelope whose header carries cUF and versaoDados (behind the
// declaration each kit writes), and the bodies signed for a note and for an event.
namespace modelos {
QString nsNFe();
QString wsdl(const QString &servico);
QString envelopeCabecalho(const QString &declaracao, const QString &servico, const QString &versaoDados,
                          const QString &corpo, const QString &prefixo);
QString assinarNota();
QString assinarEvento();
// The signature's skeleton the signer fills, with the reference's URI as "%s".
QString signatureInfo();

// A built-in template's name and the getter of a kit's template class that gives it.
template<class Uf> struct Nome {
    const char *nome;
    QString (Uf::*getter)() const;
};

// The text of the template named (in any case) from a kit's table; "" when the table has none.
template<class Uf, std::size_t N>
QString carregar(const Uf &aUf, const Nome<Uf> (&aTabela)[N], const QString &aNomeTemplate)
{
    const QString nome = aNomeTemplate.toLower();
    for (const Nome<Uf> &t : aTabela) {
        if (nome == QLatin1String(t.nome))
            return (aUf.*t.getter)();
    }
    return {};
}

template<class Uf, std::size_t N> QStringList nomes(const Nome<Uf> (&aTabela)[N])
{
    QStringList out;
    for (const Nome<Uf> &t : aTabela)
        out << QString::fromLatin1(t.nome);
    return out;
}

} // namespace modelos

// The states (and the national environment AN) that have a template class of their own, as
// X(B, AC) X(B, AL) ...: each kit names its classes after them, B_AC and so on.
// clang-format off
#define ZOV_UFS_TEMPLATES(X, B) \
    X(B, AC) X(B, AL) X(B, AM) X(B, AN) X(B, AP) X(B, BA) X(B, CE) X(B, DF) X(B, ES) X(B, GO) \
    X(B, MA) X(B, MG) X(B, MS) X(B, MT) X(B, PA) X(B, PB) X(B, PE) X(B, PI) X(B, PR) X(B, RJ) \
    X(B, RN) X(B, RO) X(B, RR) X(B, RS) X(B, SC) X(B, SE) X(B, SP) X(B, TO)
#define ZOV_TEMPLATE_DA_UF(B, x) \
    if (uf == QLatin1String(#x)) \
        return std::make_unique<B##_##x>();
// clang-format on
// The request templates both kits name alike, in the order their tables list them; T is the kit's
// template class.
// clang-format off
#define ZOV_TEMPLATES_PEDIDOS(T) \
    {"pedido_consultanf.soap", &T::getPedidoConsultaNf_Soap}, \
    {"pedido_consultanf.xml", &T::getPedidoConsultaNf_Xml}, \
    {"pedido_consultarecibo.soap", &T::getPedidoConsultaRecibo_Soap}, \
    {"pedido_consultarecibo.xml", &T::getPedidoConsultaRecibo_Xml}, \
    {"pedido_enviarnfe.soap", &T::getPedidoEnviarNfe_Soap}, \
    {"pedido_enviarnfezip.soap", &T::getPedidoEnviarNfeZip_Soap}, \
    {"pedido_enviarnota.xml", &T::getPedidoEnviarNota_Xml}, \
    {"pedido_inutilizarnf.soap", &T::getPedidoInutilizarNf_Soap}, \
    {"pedido_inutilizarnf.xml", &T::getPedidoInutilizarNf_Xml}, \
    {"pedido_status.soap", &T::getPedidoStatus_Soap}, \
    {"pedido_status.xml", &T::getPedidoStatus_Xml}
// clang-format on
// A kit's factory of its template classes, templateClassFor(uf): the state's own class B_UF, the
// base class B for any other text.
#define ZOV_TEMPLATE_CLASS_FOR(B)                                                                                      \
    std::unique_ptr<B> templateClassFor(const QString &uf)                                                             \
    {                                                                                                                  \
        ZOV_UFS_TEMPLATES(ZOV_TEMPLATE_DA_UF, B)                                                                       \
        return std::make_unique<B>();                                                                                  \
    }

// The built-in texts for one manual version. A state class replaces single getters; the
// cancellation of a financial conciliation is the same for every state.
class TzovNFCeTemplateVersaoUF {
public:
    virtual ~TzovNFCeTemplateVersaoUF() = default;
    TVersaoManual FVersaoManual = vm60;

    // "4.00" with the manual 6.0, else "3.10".
    QString GetVersaoLayout() const;

    virtual QString getAssinarInutilizacao_Xml() const;
    virtual QString getAssinarNota_Xml() const;
    virtual QString getAssinarEvento_Xml() const;
    virtual QString getCabecConsultaNf_Xml() const;
    virtual QString getCancXmlEventoDest_Xml() const;
    virtual QString getEnvio_Soap() const;
    virtual QString getEnvioXmlDest_Xml() const;
    virtual QString getEventoCancelar_Xml() const;
    virtual QString getEventoCancelarSubstituicao_Xml() const;
    virtual QString getEventoEnvio_Xml() const;
    virtual QString getEventoDest_Xml() const;
    virtual QString getInfInutInutilizarNf_Xml() const;
    virtual QString getInutXmlDest_Xml() const;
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
    virtual QString getSignatureInfo_Xml() const;
    virtual QString getQrCode_Xml() const;
    virtual QString getValidaCabecalho_Xml() const;
    virtual QString getValidaItem_Xml() const;
    virtual QString getValidaItemCabec_Xml() const;
    virtual QString getEnvioEpec_Xml() const;
    virtual QString getEventoEpec_Xml() const;
    virtual QString getPedidoEnviaEpec_Soap() const;
    virtual QString getEventoConciliacaoFinanceira_Xml() const;
    virtual QString getEnvioNfceMfe_Xml() const;
    virtual QString getEnvioNfceSemChaveMfe_Xml() const;
    virtual QString getEventoCancelarMfe_Xml() const;
    virtual QString getHNfeStatusServico2Soap12_Xml() const;
    virtual QString getPedidoCancelaMfeIntegrador_Soap() const;
    virtual QString getPedidoEnviarNfeIntegrador_Soap() const;
    virtual QString getConsultaGtin_Xml() const;
    virtual QString getConsultaGtin_Soap() const;
    virtual QString getMenuFiscal_Xml() const;
    QString getEventoCancelaConciliacaoFinanceira_Xml() const;

protected:
    // The two envelope forms: 6.0 (prefix, service) and 5.0b (service, versaoDados).
    static QString soapForm4(const QString &prefix, const QString &service, const QString &body = QStringLiteral("nfeDadosMsg"));
    static QString soapForm2(const QString &service, const QString &versaoDados, const QString &body = QStringLiteral("nfeDadosMsg"),
                             const QString &envelopePrefix = QStringLiteral("soap12"));
};

// The national environment: its services still take the 2.00 layouts.
class TzovNFCeTemplateVersaoUF_AN : public TzovNFCeTemplateVersaoUF {
public:
    QString getAssinarInutilizacao_Xml() const override;
    QString getEnvioXmlDest_Xml() const override;
    QString getPedidoConsultaNf_Xml() const override;
    QString getPedidoConsultaRecibo_Soap() const override;
    QString getPedidoConsultaRecibo_Xml() const override;
    QString getPedidoEnviarNfe_Soap() const override;
    QString getPedidoEnviarNota_Xml() const override;
    QString getPedidoStatus_Xml() const override;
    QString getValidaCabecalho_Xml() const override;
    QString getValidaItemCabec_Xml() const override;
};

// Ceará's services of the manual 5.0b want their own event and receipt envelopes.
class TzovNFCeTemplateVersaoUF_CE : public TzovNFCeTemplateVersaoUF {
public:
    QString getEnvio_Soap() const override;
    QString getPedidoConsultaRecibo_Soap() const override;
};

#define NFCE_TEMPLATE_UF(uf) \
    class TzovNFCeTemplateVersaoUF_##uf : public TzovNFCeTemplateVersaoUF {}
NFCE_TEMPLATE_UF(AC);
NFCE_TEMPLATE_UF(AL);
NFCE_TEMPLATE_UF(AM);
NFCE_TEMPLATE_UF(AP);
NFCE_TEMPLATE_UF(BA);
NFCE_TEMPLATE_UF(DF);
NFCE_TEMPLATE_UF(ES);
NFCE_TEMPLATE_UF(GO);
NFCE_TEMPLATE_UF(MA);
NFCE_TEMPLATE_UF(MG);
NFCE_TEMPLATE_UF(MS);
NFCE_TEMPLATE_UF(MT);
NFCE_TEMPLATE_UF(PA);
NFCE_TEMPLATE_UF(PB);
NFCE_TEMPLATE_UF(PE);
NFCE_TEMPLATE_UF(PI);
NFCE_TEMPLATE_UF(PR);
NFCE_TEMPLATE_UF(RJ);
NFCE_TEMPLATE_UF(RN);
NFCE_TEMPLATE_UF(RO);
NFCE_TEMPLATE_UF(RR);
NFCE_TEMPLATE_UF(RS);
NFCE_TEMPLATE_UF(SC);
NFCE_TEMPLATE_UF(SE);
NFCE_TEMPLATE_UF(SP);
NFCE_TEMPLATE_UF(TO);
#undef NFCE_TEMPLATE_UF

class TzovNFCeTemplates {
public:
    // The built-in text of a template: the state's class by aUF compared exactly (upper case),
    // the base class for any other text; the name compared in lower case. A name outside the
    // catalogue gives an empty text.
    static QString LoadTemplate(TVersaoManual aVersaoManual, const QString &aUF, const QString &aNomeTemplate);
    // Every name of the catalogue, in the order they are compared.
    static QStringList NomesTemplates();
    // The text in use: with the manuals 5.0 and 5.0a the file (the name as a path, else
    // aDiretorioTemplates + aUF + "/" + name), read as Windows-1252, a missing one raising
    // EzovTemplateNotFoundException "Arquivo de template não encontrado: %s"; with 5.0b and 6.0
    // the built-in text.
    static QString CarregarTemplate(TVersaoManual aVersaoManual, const QString &aUF, const QString &aNomeTemplate,
                                    const QString &aDiretorioTemplates, const QString &aPathLog = {});
};

} // namespace nfce
