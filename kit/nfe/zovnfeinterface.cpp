/*
 * Builds the SOAP requests of the NF-e web services and posts them, with one class for each group
 * of manual versions. CriarInterfaceVersao chooses the class; an operation then describes its
 * service in a Servico, fills the inner request from a template and passes both to postar. That
 * method finds the address in the servers file, puts the request in its envelope, posts it through
 * FGov and gives the reply to ExtrairRetorno, which newer versions override to cut out the useful
 * node. Operations of the base class only throw, so a version offers just what it overrides or
 * inherits. State, environment, operating mode and version are read from FNFEData at the time of
 * each call.
 */
#include <kit/nfe/zovnfeinterface.h>

#include <core/inifile.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>
#include <platform/pdverror.h>

#include <QtCore/QFileInfo>

namespace nfe {

TzovNFEInterface::TzovNFEInterface(const TNFeData &aNFEData, TzovVirA &aGov, TzovVerUdidu &aUtils)
    : FNFEData(aNFEData), FGov(aGov), FUtils(aUtils)
{
}

// Besides naming the documents' namespace, this is the base from which postar and ConsultarGTIN
// form the WSDL namespaces, so changing it changes the SOAP actions too.
QString TzovNFEInterface::NamespaceNFe()
{
    return QStringLiteral("http://www.portalfiscal.inf.br/nfe");
}

// Looks the service up in the servers file: the operating mode gives the section and aWSName the
// key. In normal mode with UF "SP", the key "NfeConsulta4" is read from section [SP]; in the
// contingency modes SVCAN and SVCRS the state plays no part. With aValidar false a missing address
// comes back empty instead of throwing.
QString TzovNFEInterface::GetWSAddress(const QString &aWSName, bool aValidar) const
{
    QString secao;
    switch (FNFEData.ModoOperacao) {
    case moNormal: secao = FNFEData.UF; break;
    case moSVCAN: secao = QStringLiteral("SVCAN"); break;
    case moSVCRS: secao = QStringLiteral("SVCRS"); break;
    // EPEC has no section here, so the address stays empty and a validating call ends in the
    // exception.
    case moEPEC: break;
    }
    const TCustomIniFile *ini = FNFEData.ServersIni;
    // An unopened servers file, an absent key and a value of blanks all give the same empty
    // address.
    const QString endereco = secao.isEmpty() || !ini ? QString() : ini->ReadString(secao, aWSName, {}).trimmed();
    if (endereco.isEmpty() && aValidar) {
        // With no open file to ask for its name, the message quotes the path configured for the
        // current environment, so the user still learns which file to correct.
        const QString arquivo =
            ini ? ini->FileName()
                : (FNFEData.Ambiente == akProducao ? FNFEData.ArquivoServidoresProd : FNFEData.ArquivoServidoresHom);
        throw EzovNFeAddressException::CreateFmt(QStringLiteral("Servidor para %s não definido no arquivo: %s"),
                                                 {aWSName, arquivo}, FDiretorioLogErro);
    }
    return endereco;
}

// From manual 5.0a on the templates come from TzovNFeTemplates; older manuals read them from a
// folder per state under DiretorioTemplates. The comparison relies on TVersaoManual being declared
// in ascending order of manuals.
QString TzovNFEInterface::LoadTemplate(const QString &aNomeTemplate) const
{
    if (FNFEData.VersaoManual >= vm50a)
        return TzovNFeTemplates::LoadTemplate(FNFEData.VersaoManual, FNFEData.UF, aNomeTemplate, &FNFEData);
    const QString arquivo =
        TzovVerUdidu::ExpandPath(FNFEData.DiretorioTemplates + FNFEData.UF + QLatin1Char('/')) + aNomeTemplate;
    if (!QFileInfo(arquivo).isFile())
        throw EzovTemplateNotFoundException::CreateFmt(QStringLiteral("Arquivo de template não encontrado: %s"),
                                                       {arquivo}, FDiretorioLogErro);
    // Accents are removed from the template itself, before any value is put into it; values filled
    // in later are not touched by this.
    return TzovVerUdidu::RemoveAccents(TzovVerUdidu::LoadFromFile(arquivo));
}

QString TzovNFEInterface::EscapeXml(const QString &aTexto)
{
    return TzovVerUdidu::Escape(aTexto);
}

// Prepares a filled request to stand inside an envelope, where a declaration is not allowed. Only
// the first declaration with exactly this spelling goes; one that also names an encoding stays.
// Line breaks are removed as CR LF pairs, without a space in their place, and a lone LF is kept.
QString TzovNFEInterface::LimparXml(const QString &aTexto)
{
    QString r = aTexto;
    const QLatin1String declaracao("<?xml version=\"1.0\"?>");
    const qsizetype at = r.indexOf(declaracao);
    if (at >= 0)
        r.remove(at, declaracao.size());
    return r.remove(QStringLiteral("\r\n"));
}

// ---- requests -----------------------------------------------------------------------------------

QString TzovNFEInterface::GetPedido_Status() const
{
    // The values fill the template by position, so their order must follow its placeholders. This
    // is only the inner request; postar adds the envelope, which is a template of its own.
    return nfce::FormatMsg(LoadTemplate(QStringLiteral("pedido_status.xml")),
                           {FNFEData.AmbienteStr, FNFEData.LocalCode});
}

QString TzovNFEInterface::GetPedido_CancelarNF(const QString &aCancelamentoAssinado) const
{
    // The signed text is inserted first and LimparXml runs on the whole, so it also reaches a
    // declaration that came along with the signed document, provided the template has none before
    // it.
    return LimparXml(nfce::FormatMsg(LoadTemplate(QStringLiteral("pedido_cancelarnf.xml")), {aCancelamentoAssinado}));
}

QString TzovNFEInterface::GetPedido_ConsultarNF(const QString &aNotaID) const
{
    return nfce::FormatMsg(LoadTemplate(QStringLiteral("pedido_consultanf.xml")), {FNFEData.AmbienteStr, aNotaID});
}

QString TzovNFEInterface::GetPedido_ConsultaRecibo(const QString &aNumRecibo) const
{
    return nfce::FormatMsg(LoadTemplate(QStringLiteral("pedido_consultarecibo.xml")),
                           {FNFEData.AmbienteStr, aNumRecibo});
}

QString TzovNFEInterface::GetPedido_InutilizarNF(const QString &aInutilizacaoAssinado) const
{
    // Cleaned after filling, for the same reason as the cancellation request: the signed document
    // may bring its own declaration.
    return LimparXml(nfce::FormatMsg(LoadTemplate(QStringLiteral("pedido_inutilizarnf.xml")), {aInutilizacaoAssinado}));
}

QString TzovNFEInterface::GetPedido_ConsultaCadastro(const QString &aUF, const QString &aXmlDocumento) const
{
    // aUF is the state whose registry is asked, given by the caller. It may differ from
    // FNFEData.UF, which still decides the template and, in normal mode, the address.
    return nfce::FormatMsg(LoadTemplate(QStringLiteral("pedido_consultacadastro.xml")), {aUF, aXmlDocumento});
}

QString TzovNFEInterface::GetPedido_ConsultaGTIN(const QString &aGTIN) const
{
    return nfce::FormatMsg(LoadTemplate(QStringLiteral("consulta_gtin.xml")), {aGTIN});
}

// ---- the frame of a service ---------------------------------------------------------------------

void TzovNFEInterface::naoDisponivel(const char *aOperacao) const
{
    // Never returns normally, which is why the operations below can call it as their only
    // statement although they have a result type. The message names the operation and the
    // configured manual version.
    throw EzovNFeException::CreateFmt(QStringLiteral("A operação %s não existe na versão %s do manual."),
                                      {QLatin1String(aOperacao), VersaoManualToStr(FNFEData.VersaoManual)},
                                      FDiretorioLogErro);
}

// The common path of the services described by a Servico. With aSoPedido the envelope takes just
// the request, otherwise the local code goes in ahead of it; the envelope template must have
// matching placeholders. aInterno is inserted as it comes, so escaping or compressing is the
// caller's part.
QString TzovNFEInterface::postar(const Servico &s, const QString &aInterno, bool aSoPedido)
{
    // Validation is on, so a service without a configured address throws before a template is read
    // or anything is sent.
    const QString endereco = GetWSAddress(QLatin1String(s.chave), true);
    const QString modelo = LoadTemplate(QLatin1String(s.envelope));
    const QString envelope =
        aSoPedido ? nfce::FormatMsg(modelo, {aInterno}) : nfce::FormatMsg(modelo, {FNFEData.LocalCode, aInterno});
    const QString ns = NamespaceNFe() + QStringLiteral("/wsdl/") + QLatin1String(s.wsdl);
    // The action is the namespace plus the operation: for "NfeConsulta2" and "nfeConsultaNF2" it
    // ends in "/wsdl/NfeConsulta2/nfeConsultaNF2". With an empty operation it is the namespace
    // alone. The first character is read directly, so a service without an operation must pass an
    // empty string and not a null pointer.
    const QString acao = *s.operacao ? ns + QLatin1Char('/') + QLatin1String(s.operacao) : ns;
    return ExtrairRetorno(FGov.PostSOAP(endereco, envelope, acao, QLatin1String(s.tag), ns));
}

// This and the operations after it are the defaults for a manual that lacks the operation. A
// version class overrides those it supports, and the rest fail with a clear message instead of
// sending something the service would not know.
QString TzovNFEInterface::CalculaChaveNFe(const QString &, const QString &, const QString &, const QString &,
                                          const QString &, const QString &, const QString &, const QString &)
{
    naoDisponivel("CalculaChaveNFe");
}
QString TzovNFEInterface::StatusDoServico()
{
    naoDisponivel("StatusDoServico");
}
QString TzovNFEInterface::CancelarNF(const QString &)
{
    naoDisponivel("CancelarNF");
}
QString TzovNFEInterface::ConsultarNF(const QString &)
{
    naoDisponivel("ConsultarNF");
}
QString TzovNFEInterface::InutilizarNF(const QString &)
{
    naoDisponivel("InutilizarNF");
}
QString TzovNFEInterface::EnviarNF(const QString &, const QString &, bool)
{
    naoDisponivel("EnviarNF");
}
QString TzovNFEInterface::EnviarNFSincrono(const QString &, const QString &, bool)
{
    naoDisponivel("EnviarNFSincrono");
}
QString TzovNFEInterface::ConsultarRecibo(const QString &)
{
    naoDisponivel("ConsultarRecibo");
}
QString TzovNFEInterface::ConsultarCadastro(const QString &, const QString &)
{
    naoDisponivel("ConsultarCadastro");
}
QString TzovNFEInterface::ConsultarGTIN(const QString &)
{
    naoDisponivel("ConsultarGTIN");
}

// ---- manuals 2.0.2a and 3.0 ---------------------------------------------------------------------

QString TzovNFE30Intf::CalculaChaveNFe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJCPF,
                                       const QString &aModelo, const QString &aSerie, const QString &aNRNota,
                                       const QString &aCodSistema, const QString &aTpEmis)
{
    // MontarChaveNFe takes aTpEmis before aCodSistema, the reverse of this signature. Both are
    // strings, so a swap would still compile and give a wrong key.
    return MontarChaveNFe(aDtEmissao, aUF, aCNPJCPF, aModelo, aSerie, aNRNota, aTpEmis, aCodSistema, {});
}

QString TzovNFE30Intf::StatusDoServico()
{
    // The fields are, in order, the key in the servers file, the WSDL service, the operation, the
    // tag of the result and the envelope template. Key and service are separate because they can
    // differ, as here: the key has no number and the service ends in 2. The status request goes in
    // without EscapeXml, unlike the other requests of this class.
    return postar({"NfeStatusServico", "NfeStatusServico2", "nfeStatusServicoNF2", "nfeStatusServicoNF2Result",
                   "pedido_status.xml"},
                  GetPedido_Status());
}

QString TzovNFE30Intf::CancelarNF(const QString &aCancelamentoAssinado)
{
    // The inner request is escaped so that it travels as text inside the envelope and is not
    // parsed as part of it.
    return postar({"NfeCancelamento", "NfeCancelamento2", "nfeCancelamentoNF2", "nfeCancelamentoNF2Result",
                   "pedido_cancelarnf.xml"},
                  EscapeXml(GetPedido_CancelarNF(aCancelamentoAssinado)));
}

QString TzovNFE30Intf::ConsultarNF(const QString &aNotaID)
{
    return postar({"NfeConsulta", "NfeConsulta2", "nfeConsultaNF2", "nfeConsultaNF2Result", "pedido_consultanf.xml"},
                  EscapeXml(GetPedido_ConsultarNF(aNotaID)));
}

QString TzovNFE30Intf::InutilizarNF(const QString &aInutilizacaoAssinada)
{
    return postar({"NfeInutilizacao", "NfeInutilizacao2", "nfeInutilizacaoNF2", "nfeInutilizacaoNF2Result",
                   "pedido_inutilizarnf.xml"},
                  EscapeXml(GetPedido_InutilizarNF(aInutilizacaoAssinada)));
}

QString TzovNFE30Intf::EnviarNF(const QString &, const QString &aLoteNotas, bool)
{
    // The batch arrives complete from the caller, so there is no inner template, only the
    // envelope. The compression flag is ignored in this version and the batch always goes
    // uncompressed.
    return postar({"NfeRecepcao", "NfeRecepcao2", "nfeRecepcaoLote2", "nfeRecepcaoLote2Result", "pedido_enviarnfe.xml"},
                  EscapeXml(aLoteNotas));
}

QString TzovNFE30Intf::ConsultarRecibo(const QString &aNumRecibo)
{
    return postar(
        {"NfeRetRecepcao", "NfeRetRecepcao2", "nfeRetRecepcao2", "nfeRetRecepcao2Result", "pedido_consultarecibo.xml"},
        EscapeXml(GetPedido_ConsultaRecibo(aNumRecibo)));
}

QString TzovNFE30Intf::ConsultarCadastro(const QString &aUF, const QString &aXMLDocumento)
{
    // The empty operation makes postar use the service namespace alone as the SOAP action.
    return postar(
        {"CadConsulta", "CadConsultaCadastro2", "", "CadConsultaCadastroNF2Result", "pedido_consultacadastro.xml"},
        EscapeXml(GetPedido_ConsultaCadastro(aUF, aXMLDocumento)));
}

// ---- manuals 4.0 and 5.0 ------------------------------------------------------------------------

QString TzovNFE40Intf::CalculaChaveNFe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJCPF,
                                       const QString &aModelo, const QString &aSerie, const QString &aNRNota,
                                       const QString &aCodSistema, const QString &aTpEmis)
{
    // As in the class for the older manuals, the emission type and the system code change places
    // in the call.
    return MontarChaveNFe(aDtEmissao, aUF, aCNPJCPF, aModelo, aSerie, aNRNota, aTpEmis, aCodSistema, {});
}

QString TzovNFE40Intf::StatusDoServico()
{
    // The services are the same as in the older class, but the keys of the servers file now end in
    // 2 and the envelopes come from separate .soap templates. A servers file with only the
    // unnumbered keys therefore gives the missing-address exception here.
    return postar({"NfeStatusServico2", "NfeStatusServico2", "nfeStatusServicoNF2", "nfeStatusServicoNF2Result",
                   "pedido_status.soap"},
                  GetPedido_Status());
}

QString TzovNFE40Intf::CancelarNF(const QString &aCancelamentoAssinado)
{
    return postar({"NfeCancelamento2", "NfeCancelamento2", "nfeCancelamentoNF2", "nfeCancelamentoNF2Result",
                   "pedido_cancelarnf.soap"},
                  EscapeXml(GetPedido_CancelarNF(aCancelamentoAssinado)));
}

QString TzovNFE40Intf::ConsultarNF(const QString &aNotaID)
{
    return postar({"NfeConsulta2", "NfeConsulta2", "nfeConsultaNF2", "nfeConsultaNF2Result", "pedido_consultanf.soap"},
                  EscapeXml(GetPedido_ConsultarNF(aNotaID)));
}

QString TzovNFE40Intf::InutilizarNF(const QString &aInutilizacaoAssinada)
{
    return postar({"NfeInutilizacao2", "NfeInutilizacao2", "nfeInutilizacaoNF2", "nfeInutilizacaoNF2Result",
                   "pedido_inutilizarnf.soap"},
                  EscapeXml(GetPedido_InutilizarNF(aInutilizacaoAssinada)));
}

QString TzovNFE40Intf::EnviarNF(const QString &, const QString &aLoteNotas, bool)
{
    // The compression flag is ignored here too; compressed batches begin with the class for manual
    // 5.0a.
    return postar(
        {"NfeRecepcao2", "NfeRecepcao2", "nfeRecepcaoLote2", "nfeRecepcaoLote2Result", "pedido_enviarnfe.soap"},
        EscapeXml(aLoteNotas));
}

QString TzovNFE40Intf::ConsultarRecibo(const QString &aNumRecibo)
{
    return postar({"NfeRetRecepcao2", "NfeRetRecepcao2", "nfeRetRecepcao2", "nfeRetRecepcao2Result",
                   "pedido_consultarecibo.soap"},
                  EscapeXml(GetPedido_ConsultaRecibo(aNumRecibo)));
}

QString TzovNFE40Intf::ConsultarCadastro(const QString &aUF, const QString &aXMLDocumento)
{
    // Like the older class, it sends the namespace alone as the action, because the operation is
    // empty.
    return postar(
        {"CadConsulta2", "CadConsultaCadastro2", "", "CadConsultaCadastroNF2Result", "pedido_consultacadastro.soap"},
        EscapeXml(GetPedido_ConsultaCadastro(aUF, aXMLDocumento)));
}

// ---- manual 5.0a --------------------------------------------------------------------------------

QString TzovNFE50aIntf::CompactarLote(const QString &aLote)
{
    // The gzip output is binary and can't stand in an XML text, so it is turned into Base64
    // afterwards. The receiver has to undo the steps in the opposite order.
    return TzovVerUdidu::EncodeBase64(TzovVerUdidu::GZipString(aLote));
}

// Chooses between two descriptions of the same service, since the compressed form has its own
// operation, result tag and envelope. The batch is escaped before it is compressed, so the escaped
// text is what lies inside the zip; the Base64 result then needs no further escaping.
QString TzovNFE50aIntf::enviar(const Servico &aNormal, const Servico &aZip, const QString &aLote, bool aCompactado,
                               bool aSoPedido)
{
    if (aCompactado)
        return postar(aZip, CompactarLote(EscapeXml(aLote)), aSoPedido);
    return postar(aNormal, EscapeXml(aLote), aSoPedido);
}

// Looks for the known reply elements first and falls back on the first element of the SOAP body.
// The fallback must stay last: it matches almost any envelope and would otherwise return the
// wrapper around the reply instead of the reply itself.
QString TzovNFE50aIntf::ExtrairRetorno(const QString &aRetorno)
{
    return primeiroNo(aRetorno, {"//*[local-name()=\"retConsReciNFe\"]", "//*[local-name()=\"retConsSitNFe\"]",
                                 "//*[local-name()=\"retEnviNFe\"]", "//*[local-name()=\"retInutNFe\"]",
                                 "./soap:Envelope/soap:Body/*"});
}

QString TzovNFE50aIntf::primeiroNo(const QString &aRetorno, std::initializer_list<const char *> aCaminhos) const
{
    // A reply that is not XML, or any failure of the reader, gives the reply as it came.
    try {
        // The soap prefix is bound to the namespace read from the reply and not to a fixed one, so
        // the body path can match whichever envelope namespace the server used. The other paths go
        // by local-name() and do not need it.
        const QString ns = QStringLiteral("xmlns:soap=\"%1\"").arg(FUtils.GetXMLNamespace(aRetorno));
        QString valor;
        // The order of the paths decides: the first that finds a node wins, even if a later one
        // would match as well. If none does, the caller gets the whole reply, so a result is not
        // proof that a known element was there.
        for (const char *c : aCaminhos) {
            if (FUtils.XPathSelectSingleNode(aRetorno, QLatin1String(c), &valor, ns))
                return valor;
        }
    } catch (const PdvError &) {
        // A reply that is not XML is handed back as it came.
    }
    return aRetorno;
}

QString TzovNFE50aIntf::StatusDoServico()
{
    // From this manual on the operations have lost the 2 from their names, while key and service
    // carry a 3. The envelope still takes the local code, because aSoPedido keeps its default.
    return postar({"NfeStatusServico3", "NfeStatusServico3", "nfeStatusServicoNF", "nfeStatusServicoNFResult",
                   "pedido_status.soap"},
                  GetPedido_Status());
}

QString TzovNFE50aIntf::ConsultarNF(const QString &aNotaID)
{
    return postar({"NfeConsulta3", "NfeConsulta3", "nfeConsultaNF", "nfeConsultaNFResult", "pedido_consultanf.soap"},
                  EscapeXml(GetPedido_ConsultarNF(aNotaID)));
}

QString TzovNFE50aIntf::InutilizarNF(const QString &aInutilizacaoAssinada)
{
    return postar({"NfeInutilizacao3", "NfeInutilizacao3", "nfeInutilizacaoNF", "nfeInutilizacaoNFResult",
                   "pedido_inutilizarnf.soap"},
                  EscapeXml(GetPedido_InutilizarNF(aInutilizacaoAssinada)));
}

QString TzovNFE50aIntf::EnviarNF(const QString &, const QString &aLoteNotas, bool aCompactado)
{
    // Both descriptions use the key NfeRecepcao3, so one address serves the plain and the
    // compressed form. The key differs from the service name NfeAutorizacao, and the servers file
    // must use the key.
    return enviar(
        {"NfeRecepcao3", "NfeAutorizacao", "NfeAutorizacaoLote", "nfeAutorizacaoLoteResult", "pedido_enviarnfe.soap"},
        {"NfeRecepcao3", "NfeAutorizacao", "nfeAutorizacaoLoteZip", "nfeAutorizacaoLoteZipResult",
         "pedido_enviarnfezip.soap"},
        aLoteNotas, aCompactado, false);
}

QString TzovNFE50aIntf::EnviarNFSincrono(const QString &, const QString &aLoteNota, bool aCompactado)
{
    // Uses the same address, service and envelope templates as EnviarNF. Nothing added here asks
    // for an immediate answer, so that request has to be in the batch the caller passes.
    return enviar(
        {"NfeRecepcao3", "NfeAutorizacao", "NfeAutorizacaoLote", "nfeAutorizacaoLoteResult", "pedido_enviarnfe.soap"},
        {"NfeRecepcao3", "NfeAutorizacao", "NfeAutorizacaoLoteZip", "nfeAutorizacaoLoteZipResult",
         "pedido_enviarnfezip.soap"},
        aLoteNota, aCompactado, false);
}

QString TzovNFE50aIntf::ConsultarRecibo(const QString &aNumRecibo)
{
    // Key and service differ here as well: the address is stored under NfeRetRecepcao3, while the
    // service is NfeRetAutorizacao.
    return postar({"NfeRetRecepcao3", "NfeRetAutorizacao", "NfeRetAutorizacaoLote", "NfeRetAutorizacaoLoteResult",
                   "pedido_consultarecibo.soap"},
                  EscapeXml(GetPedido_ConsultaRecibo(aNumRecibo)));
}

QString TzovNFE50aIntf::ConsultarCadastro(const QString &aUF, const QString &aXMLDocumento)
{
    // The registry service stays at version 2 although the key ends in 3, and unlike in the older
    // classes it has an operation, which goes into the SOAP action.
    return postar({"CadConsulta3", "CadConsultaCadastro2", "consultaCadastro2", "consultaCadastro2Result",
                   "pedido_consultacadastro.soap"},
                  EscapeXml(GetPedido_ConsultaCadastro(aUF, aXMLDocumento)));
}

// ---- manual 6.0 ---------------------------------------------------------------------------------

QString TzovNFE60Intf::ExtrairRetorno(const QString &aRetorno)
{
    // The body's first child comes before the GTIN reply: a GTIN reply in an envelope is that child.
    return primeiroNo(aRetorno, {"//*[local-name()=\"retConsStatServ\"]", "//*[local-name()=\"retConsReciNFe\"]",
                                 "//*[local-name()=\"retConsSitNFe\"]", "//*[local-name()=\"retEnviNFe\"]",
                                 "//*[local-name()=\"retInutNFe\"]", "//*[local-name()=\"retConsCad\"]",
                                 "./soap:Envelope/soap:Body/*", "//*[local-name()=\"retConsGTIN\"]"});
}

QString TzovNFE60Intf::StatusDoServico()
{
    // The final true makes the envelope take the request alone. The 6.0 envelopes have no place
    // for the local code, so without it the code would be inserted where the request belongs.
    return postar({"NfeStatusServico4", "NfeStatusServico4", "nfeStatusServicoNF", "nfeStatusServicoNFResult",
                   "pedido_status.soap"},
                  GetPedido_Status(), true);
}

QString TzovNFE60Intf::ConsultarNF(const QString &aNotaID)
{
    return postar({"NfeConsulta4", "NfeConsulta4", "nfeConsultaNF", "nfeConsultaNFResult", "pedido_consultanf.soap"},
                  EscapeXml(GetPedido_ConsultarNF(aNotaID)), true);
}

QString TzovNFE60Intf::InutilizarNF(const QString &aInutilizacaoAssinada)
{
    return postar({"NfeInutilizacao4", "NfeInutilizacao4", "nfeInutilizacaoNF", "nfeInutilizacaoNFResult",
                   "pedido_inutilizarnf.soap"},
                  EscapeXml(GetPedido_InutilizarNF(aInutilizacaoAssinada)), true);
}

QString TzovNFE60Intf::EnviarNF(const QString &, const QString &aLoteNotas, bool aCompactado)
{
    // The same choice as in manual 5.0a, but with the version 4 service and with true at the end,
    // so that the plain and the compressed envelope both get only the batch.
    return enviar(
        {"NfeRecepcao4", "NfeAutorizacao4", "NfeAutorizacaoLote", "nfeAutorizacaoLoteResult", "pedido_enviarnfe.soap"},
        {"NfeRecepcao4", "NfeAutorizacao4", "nfeAutorizacaoLoteZIP", "nfeAutorizacaoLoteZIPResult",
         "pedido_enviarnfezip.soap"},
        aLoteNotas, aCompactado, true);
}

QString TzovNFE60Intf::EnviarNFSincrono(const QString &, const QString &aLoteNota, bool aCompactado)
{
    // Plain sending matches EnviarNF exactly; the compressed form names its operation and result
    // tag with a different capitalisation. These names go out as written, so they must not be
    // merged without checking the service.
    return enviar(
        {"NfeRecepcao4", "NfeAutorizacao4", "NfeAutorizacaoLote", "nfeAutorizacaoLoteResult", "pedido_enviarnfe.soap"},
        {"NfeRecepcao4", "NfeAutorizacao4", "NfeAutorizacaoLoteZip", "nfeAutorizacaoLoteZipResult",
         "pedido_enviarnfezip.soap"},
        aLoteNota, aCompactado, true);
}

QString TzovNFE60Intf::ConsultarRecibo(const QString &aNumRecibo)
{
    return postar({"NfeRetRecepcao4", "NFeRetAutorizacao4", "NFeRetAutorizacao4", "nfeConsultaNFResult",
                   "pedido_consultarecibo.soap"},
                  EscapeXml(GetPedido_ConsultaRecibo(aNumRecibo)), true);
}

QString TzovNFE60Intf::ConsultarCadastro(const QString &aUF, const QString &aXMLDocumento)
{
    // A state with only the 2.00 registry service: the component has set the manual to 5.0a.
    if (FNFEData.VersaoManual == vm50a)
        return TzovNFE50aIntf::ConsultarCadastro(aUF, aXMLDocumento);
    return postar({"CadConsulta4", "CadConsultaCadastro4", "consultaCadastro", "consultaCadastro2Result",
                   "pedido_consultacadastro.soap"},
                  EscapeXml(GetPedido_ConsultaCadastro(aUF, aXMLDocumento)), true);
}

// Does not use postar, because the SOAP action here is formed from the host in EnderecoGTIN and a
// fixed path, not from namespace and operation. Two templates are nested: consulta_gtin.xml holds
// the code and goes, unescaped, into consulta_gtin.soap. The posting address still comes from the
// servers file, under the section of the current mode.
QString TzovNFE60Intf::ConsultarGTIN(const QString &aGTIN)
{
    const QString endereco = GetWSAddress(QStringLiteral("GTINConsulta1"), true);
    const QString envelope =
        nfce::FormatMsg(LoadTemplate(QStringLiteral("consulta_gtin.soap")), {GetPedido_ConsultaGTIN(aGTIN)});
    // Drops one trailing slash so that the path, which begins with its own, does not give a double
    // slash in the action.
    const QString host = EnderecoGTIN.endsWith(QLatin1Char('/')) ? EnderecoGTIN.chopped(1) : EnderecoGTIN;
    const QString ns = NamespaceNFe() + QStringLiteral("/wsdl/ccgConsGtin");
    return ExtrairRetorno(FGov.PostSOAP(endereco, envelope, host + QStringLiteral("/ws/ccgConsGTIN/ccgConsGTIN"),
                                        QStringLiteral("ccgConsGTINResponse"), ns));
}

// Creates the interface for a manual version and passes its ownership to the caller. Manuals
// 2.0.2a and 3.0 share one class. Version 6.0, and any value outside the listed ones, leaves the
// switch and gets the 6.0 class, so the result is never null.
std::unique_ptr<TzovNFEInterface> CriarInterfaceVersao(TVersaoManual aVersao, const TNFeData &aNFEData, TzovVirA &aGov,
                                                       TzovVerUdidu &aUtils)
{
    switch (aVersao) {
    case vm202a:
    case vm30: return std::make_unique<TzovNFE30Intf>(aNFEData, aGov, aUtils);
    case vm40: return std::make_unique<TzovNFE40Intf>(aNFEData, aGov, aUtils);
    case vm50: return std::make_unique<TzovNFE50Intf>(aNFEData, aGov, aUtils);
    case vm50a: return std::make_unique<TzovNFE50aIntf>(aNFEData, aGov, aUtils);
    case vm60: break;
    }
    return std::make_unique<TzovNFE60Intf>(aNFEData, aGov, aUtils);
}

} // namespace nfe
