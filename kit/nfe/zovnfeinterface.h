// The tax authority's NF-e web services per integration manual: one adapter per manual builds each
// request from its template, finds the service's address in the servers list (the state's section,
// or the contingency section of the operation mode) and posts it with the manual's SOAP names. The
// component picks the adapter of its manual and re-creates it when the manual changes.
#pragma once

#include <kit/nfe/zovnfetemplates.h>
#include <kit/nfe/zovnfetype.h>

#include <QtCore/QString>

#include <initializer_list>
#include <memory>

class TzovVerUdidu;
class TzovVirA;

namespace nfe {

class TzovNFEInterface {
public:
    TzovNFEInterface(const TNFeData &aNFEData, TzovVirA &aGov, TzovVerUdidu &aUtils);
    virtual ~TzovNFEInterface() = default;
    TzovNFEInterface(const TzovNFEInterface &) = delete;
    TzovNFEInterface &operator=(const TzovNFEInterface &) = delete;

    QString DiretorioLogErro() const { return FDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &v) { FDiretorioLogErro = v; }

    // The address of a service key: the state's section in normal mode, "SVCAN" or "SVCRS" in
    // those contingencies, none in EPEC. Empty with aValidar raises EzovNFeAddressException.
    QString GetWSAddress(const QString &aWSName, bool aValidar) const;
    // The built-in text from manual 5.0a on; before, the file of the state's template folder
    // without accents (EzovTemplateNotFoundException when missing).
    QString LoadTemplate(const QString &aNomeTemplate) const;
    static QString EscapeXml(const QString &aTexto);
    // The first plain XML declaration and every CR LF removed.
    static QString LimparXml(const QString &aTexto);

    // The inner requests, filled from their templates.
    QString GetPedido_Status() const;
    QString GetPedido_CancelarNF(const QString &aCancelamentoAssinado) const;
    QString GetPedido_ConsultarNF(const QString &aNotaID) const;
    QString GetPedido_ConsultaRecibo(const QString &aNumRecibo) const;
    QString GetPedido_InutilizarNF(const QString &aInutilizacaoAssinado) const;
    QString GetPedido_ConsultaCadastro(const QString &aUF, const QString &aXmlDocumento) const;
    QString GetPedido_ConsultaGTIN(const QString &aGTIN) const;

    // The services; each returns the authority's reply. What a manual does not offer raises
    // EzovNFeException.
    virtual QString CalculaChaveNFe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJCPF,
                                    const QString &aModelo, const QString &aSerie, const QString &aNRNota,
                                    const QString &aCodSistema, const QString &aTpEmis);
    virtual QString StatusDoServico();
    virtual QString CancelarNF(const QString &aCancelamentoAssinado);
    virtual QString ConsultarNF(const QString &aNotaID);
    virtual QString InutilizarNF(const QString &aInutilizacaoAssinada);
    virtual QString EnviarNF(const QString &aNumLote, const QString &aLoteNotas, bool aCompactado);
    virtual QString EnviarNFSincrono(const QString &aNumLote, const QString &aLoteNota, bool aCompactado);
    virtual QString ConsultarRecibo(const QString &aNumRecibo);
    virtual QString ConsultarCadastro(const QString &aUF, const QString &aXMLDocumento);
    virtual QString ConsultarGTIN(const QString &aGTIN);

protected:
    // One service of a manual: its key in the servers list, the WSDL name, the operation of the
    // SOAP action (empty: the action is the target namespace), the result tag and the envelope.
    struct Servico {
        const char *chave;
        const char *wsdl;
        const char *operacao;
        const char *tag;
        const char *envelope;
    };
    [[noreturn]] void naoDisponivel(const char *aOperacao) const;
    // Address, envelope filled with the inner request (the state's code first unless the
    // manual's envelopes take the request alone), post.
    QString postar(const Servico &s, const QString &aInterno, bool aSoPedido = false);
    virtual QString ExtrairRetorno(const QString &aRetorno) { return aRetorno; }
    static QString NamespaceNFe();

    const TNFeData &FNFEData;
    TzovVirA &FGov;
    TzovVerUdidu &FUtils;
    QString FDiretorioLogErro;
};

// Manuals 2.0.2a and 3.0: envelopes are template files named as their requests.
class TzovNFE30Intf : public TzovNFEInterface {
public:
    using TzovNFEInterface::TzovNFEInterface;
    QString CalculaChaveNFe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJCPF,
                            const QString &aModelo, const QString &aSerie, const QString &aNRNota,
                            const QString &aCodSistema, const QString &aTpEmis) override;
    QString StatusDoServico() override;
    QString CancelarNF(const QString &aCancelamentoAssinado) override;
    QString ConsultarNF(const QString &aNotaID) override;
    QString InutilizarNF(const QString &aInutilizacaoAssinada) override;
    QString EnviarNF(const QString &aNumLote, const QString &aLoteNotas, bool aCompactado) override;
    QString ConsultarRecibo(const QString &aNumRecibo) override;
    QString ConsultarCadastro(const QString &aUF, const QString &aXMLDocumento) override;
};

// Manual 4.0: the 2.00 services with SOAP envelope templates.
class TzovNFE40Intf : public TzovNFEInterface {
public:
    using TzovNFEInterface::TzovNFEInterface;
    QString CalculaChaveNFe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJCPF,
                            const QString &aModelo, const QString &aSerie, const QString &aNRNota,
                            const QString &aCodSistema, const QString &aTpEmis) override;
    QString StatusDoServico() override;
    QString CancelarNF(const QString &aCancelamentoAssinado) override;
    QString ConsultarNF(const QString &aNotaID) override;
    QString InutilizarNF(const QString &aInutilizacaoAssinada) override;
    QString EnviarNF(const QString &aNumLote, const QString &aLoteNotas, bool aCompactado) override;
    QString ConsultarRecibo(const QString &aNumRecibo) override;
    QString ConsultarCadastro(const QString &aUF, const QString &aXMLDocumento) override;
};

class TzovNFE50Intf : public TzovNFE40Intf {
public:
    using TzovNFE40Intf::TzovNFE40Intf;
};

// Manual 5.0a: the 3.10 services; replies are the authority's element out of the envelope.
class TzovNFE50aIntf : public TzovNFE50Intf {
public:
    using TzovNFE50Intf::TzovNFE50Intf;
    QString StatusDoServico() override;
    QString ConsultarNF(const QString &aNotaID) override;
    QString InutilizarNF(const QString &aInutilizacaoAssinada) override;
    QString EnviarNF(const QString &aNumLote, const QString &aLoteNotas, bool aCompactado) override;
    QString EnviarNFSincrono(const QString &aNumLote, const QString &aLoteNota, bool aCompactado) override;
    QString ConsultarRecibo(const QString &aNumRecibo) override;
    QString ConsultarCadastro(const QString &aUF, const QString &aXMLDocumento) override;

protected:
    QString ExtrairRetorno(const QString &aRetorno) override;
    // The batch gzipped in Base64.
    static QString CompactarLote(const QString &aLote);
    // The XML of the first of the paths that finds a node, the soap prefix bound to the reply's
    // root namespace.
    QString primeiroNo(const QString &aRetorno, std::initializer_list<const char *> aCaminhos) const;
    QString enviar(const Servico &aNormal, const Servico &aZip, const QString &aLote, bool aCompactado, bool aSoPedido);
};

// Manual 6.0: the 4.00 services, whose envelopes take the request alone.
class TzovNFE60Intf : public TzovNFE50aIntf {
public:
    using TzovNFE50aIntf::TzovNFE50aIntf;
    QString StatusDoServico() override;
    QString ConsultarNF(const QString &aNotaID) override;
    QString InutilizarNF(const QString &aInutilizacaoAssinada) override;
    QString EnviarNF(const QString &aNumLote, const QString &aLoteNotas, bool aCompactado) override;
    QString EnviarNFSincrono(const QString &aNumLote, const QString &aLoteNota, bool aCompactado) override;
    QString ConsultarRecibo(const QString &aNumRecibo) override;
    QString ConsultarCadastro(const QString &aUF, const QString &aXMLDocumento) override;
    QString ConsultarGTIN(const QString &aGTIN) override;

    // The national GTIN service's host; its path is fixed.
    QString EnderecoGTIN = QStringLiteral("https://dfe-servico.svrs.rs.gov.br");

protected:
    QString ExtrairRetorno(const QString &aRetorno) override;
};

// The adapter of a manual.
std::unique_ptr<TzovNFEInterface> CriarInterfaceVersao(TVersaoManual aVersao, const TNFeData &aNFEData, TzovVirA &aGov,
                                                       TzovVerUdidu &aUtils);

} // namespace nfe
