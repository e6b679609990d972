// The NF-e component's remaining direct services: certificates, the identification codes, the
// voiding of a number range, the registry and GTIN queries, and the mail test and attachments.
#include <kit/nfe/zovnfe.h>

#include <core/check.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfedanfedados.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeinterface.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QtDebug>

namespace nfe {

namespace {

// A voiding's reply must hold the authority's answer; a server's page or a text that is not XML
// is a failure of the request, not a refusal to read codes from.
void exigeRetornoInutilizacao(const QString &aRetorno)
{
    // Only the first 200 characters of the trimmed reply go into the error texts, enough to
    // recognise a server's HTML page without carrying it whole.
    const QString inicio = aRetorno.trimmed().left(200);
    if (!TzovVerUdidu::IsValidXml(aRetorno))
        throw PdvError(QStringLiteral("A resposta do serviço não é um XML válido: ") + inicio);
    // The search compares local names at any depth, so an envelope or a namespace prefix around
    // retInutNFe makes no difference. A parse error also puts the reader at its end, so the loop
    // cannot run on and falls to the throw below.
    QXmlStreamReader r(aRetorno);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("retInutNFe"))
            return;
    throw PdvError(QStringLiteral("A resposta do serviço não traz o retorno da inutilização: ") + inicio);
}

// The 27 states and their IBGE codes; the national environment is no state.
const QList<QPair<const char *, int>> &csEstados()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<QPair<const char *, int>> estados{
        {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52},
        {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
        {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};
    return estados;
}

// Returns false for empty or non-numeric text and for numbers that overflow, and *aValor is then
// 0. Leading zeros are accepted in base 10: "007" gives 7. aValor must not be null.
bool csInteiro(const QString &aTexto, qlonglong *aValor)
{
    bool ok = false;
    *aValor = aTexto.toLongLong(&ok);
    return ok;
}

} // namespace

// ---- certificates ----------------------------------------------------------------------------------------

void TzovNFe::ListarCertificados(QStringList *aList)
{
    // A null list is a caller's error and is reported before any certificate is read. Otherwise
    // the list's former content is replaced, not appended to.
    if (!aList)
        throw EzovCheckParams(QStringLiteral("A lista do certificado não foi instanciada. "), FDiretorioLogErro);
    *aList = ListarCertificados();
}

QString TzovNFe::GetNomeCertificadoViaCaminho(const QString &aCaminho, const QString &aSenha)
{
    // Called for its effect before m_via is used. It stands outside the try, so a failure here
    // reaches the caller with its own type, while a failure to open the file becomes
    // EzovCertStoreException.
    servicos();
    try {
        return m_via->GetNomeCertificadoViaCaminho(aCaminho, aSenha);
    } catch (const PdvError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
}

QDateTime TzovNFe::GetValidadeInicialCertificado()
{
    try {
        // Here servicos() runs inside the try, so a PdvError from it is also reported as a
        // certificate store error.
        return servicos().CertificateValidFrom();
    } catch (const PdvError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
}

// ---- identification codes ---------------------------------------------------------------------------------

QString TzovNFe::CalculaChaveNFe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJCPF,
                                 const QString &aModelo, const QString &aSerie, const QString &aNRNota,
                                 const QString &aCodSistema, const QString &aTpEmis)
{
    PreencherNFeData();
    servicos();
    try {
        // The handlers below are ordered on purpose: an EzovNFeCheckParams already says which
        // parameter is wrong and passes unchanged, while any other PdvError gets the "Falha ao
        // montar chave" prefix and that same type. Callers can therefore catch one type for both.
        return fNFe->CalculaChaveNFe(aDtEmissao, aUF, aCNPJCPF, aModelo, aSerie, aNRNota, aCodSistema, aTpEmis);
    } catch (const EzovNFeCheckParams &) {
        throw;
    } catch (const PdvError &e) {
        throw EzovNFeCheckParams(QStringLiteral("Falha ao montar chave da NFe - Motivo: ") + e.message(),
                                 FDiretorioLogErro);
    }
}

// Builds the voiding Id without the "ID" prefix, which InutilizarNF adds itself. ServicoAusente
// passes through unchanged; other PdvErrors become parameter errors with the same message.
QString TzovNFe::CalculaChaveInutilizacao(const QString &aAno, const QString &aCNPJCPF, const QString &aModelo,
                                          const QString &aSerie, const QString &aNFIni, const QString &aNFFin)
{
    PreencherNFeData();
    QString id;
    // The road's voiding Id is the same one, its checks the same ones.
    try {
        id = m_via->CalculaChaveInutilizacao(aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin);
    } catch (const ServicoAusente &) {
        throw;
    } catch (const PdvError &e) {
        throw EzovNFeCheckParams(e.message(), FDiretorioLogErro);
    }
    // The old manuals' Id has no year.
    if (fVersaoManual < vm40)
        id.remove(2, aAno.size());
    // For a manual before vm40 the year has been cut out right after the two characters of the
    // state code: with year "24", an Id starting "3524" now starts "35".
    return id;
}

// Works from the XML alone: neither the component's data nor the certificate is prepared first,
// and errors raised by the reader leave as they are.
QString TzovNFe::CalcularCodigoBarrasNFeOffline(const QString &aXmlEnvio)
{
    TzovNFeDanfeDados30 dados;
    dados.DiretorioLogErro = FDiretorioLogErro;
    dados.Xml = aXmlEnvio;
    return dados.CodigoBarrasNFeOffline();
}

// The match is exact and case-sensitive: "SP" gives 35, while "sp" or an empty text ends in the
// exception. There is no fallback code to test for.
int TzovNFe::ObterCodigoUF(const QString &aUF) const
{
    for (const auto &[sigla, codigo] : csEstados()) {
        if (aUF == QLatin1String(sigla))
            return codigo;
    }
    throw EzovNFeException::CreateFmt(QStringLiteral("UF %s não encontrada."), {aUF}, FDiretorioLogErro);
}

// ---- voiding ------------------------------------------------------------------------------------------------

QString TzovNFe::InutilizarNF(const QString &, const QString &aAno, const QString &aCNPJCPF, const QString &aModelo,
                              const QString &aSerie, const QString &aNFIni, const QString &aNFFin,
                              const QString &aJustificativa)
{
    // The first parameter is unnamed because it is ignored. The sequence below matters: Id,
    // certificate and argument checks come first, then the request is built, signed, validated and
    // logged, and only then sent, so a bad argument never reaches the authority.
    PreencherNFeData();
    const QString id = CalculaChaveInutilizacao(aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin);
    VerificarCertificado();
    // The length is taken from the raw text, before escaping and without trimming, so surrounding
    // spaces count and an escaped "&" counts as one character.
    if (aJustificativa.size() < 15)
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("Justificativa deve conter no mínimo 15 caracteres: %s"),
                                            {aJustificativa}, FDiretorioLogErro);
    // The limit is tested locally on the difference between the two ends, sparing a trip to the
    // authority: 5000 to 15001 differs by 10001 and is refused with the authority's own wording.
    // If either end is not a number the test is skipped and the text goes on to the later checks.
    qlonglong ini = 0, fin = 0;
    if (csInteiro(aNFIni, &ini) && csInteiro(aNFFin, &fin) && fin - ini > 10000)
        throw EzovNFeRuleException(
            QStringLiteral(
                "[I04]: 201 - Rejeição: Número máximo de numeração a inutilizar ultrapassou o limite (10000)."),
            FDiretorioLogErro);
    // Only vm60 takes the issuer as a ready-made element from MontarTagCNPJCPF; the other versions
    // receive the bare number. The template loaded for each version has to agree with this choice.
    const QString emitente = fVersaoManual == vm60 ? MontarTagCNPJCPF(true, aCNPJCPF) : aCNPJCPF;
    // The values fill the template by position, so their order must follow its placeholders. The
    // justification is free text and is escaped before it enters the XML.
    const QString infInut =
        nfce::FormatMsg(LoadTemplate(QStringLiteral("infinut_inutilizarnf.xml")),
                        {QStringLiteral("ID") + id, AmbienteKindToStr(FAmbiente), GetCodigoUFLocal(), aAno, emitente,
                         aModelo, aSerie, aNFIni, aNFFin, TratarCaracteresEspeciaisXml(aJustificativa)});
    QString pedido = nfce::FormatMsg(LoadTemplate(QStringLiteral("assinar_inutilizacao.xml")), {infInut, QString()});
    // Accents and escapes are settled before signing, because the signature covers the content and
    // any later change to the signed element would invalidate it.
    pedido = TzovVerUdidu::Escape(TzovVerUdidu::DynamicRemoveAccents(pedido, CaracteresRemoverAcentos));
    try {
        // The Id to sign is read back from the finished request, so the signature's reference
        // matches what the document really carries. Errors already typed as EzovException pass
        // unchanged; other PdvErrors become signature errors.
        pedido = servicos().SignXmlById(pedido, nfce::GetIdNota(pedido, FDiretorioLogErro));
    } catch (const EzovException &) {
        throw;
    } catch (const PdvError &e) {
        throw EzovSignatureException(e.message(), FDiretorioLogErro);
    }
    pedido = nfce::LimparAssinatura(pedido);
    TzovNFEInterface &adaptador = ObterInterfaceVersao();
    // Two texts live on from here: pedido is the signed document handed to the adapter for
    // sending, and requisicao is the full request used for validation, the log and the saved copy.
    const QString requisicao = adaptador.GetPedido_InutilizarNF(pedido);
    // An 11-character document is a CPF, and for it the schema validation is skipped; every other
    // length is validated.
    if (aCNPJCPF.size() != 11)
        ValidarEsquemaPedido(requisicao, QStringLiteral("INUTILIZACAO"));
    const QString idLog = aAno + aCNPJCPF + aModelo + aSerie + aNFIni + aNFFin;
    // Logged before sending, so the request is on record even when the call fails and no reply
    // follows.
    GravarLog(requisicao, QStringLiteral("ped-inu"), {}, idLog);
    QString retorno;
    try {
        retorno = adaptador.InutilizarNF(pedido);
        // Checked before cStat is read, so an error page cannot be mistaken for a refusal by the
        // authority.
        exigeRetornoInutilizacao(retorno);
    } catch (const std::exception &e) {
        throw EzovNFeException(QStringLiteral("Erro ao inutilizar NF-e: ") + errorText(e), FDiretorioLogErro);
    }
    if (SalvarLogsEmDisco && GetValorTag(QStringLiteral("cStat"), retorno).trimmed() == QLatin1String("102")) {
        // The voiding stands at the authority whatever happens to its copy here.
        try {
            // The copy joins request and reply in one document, named after the Id without its
            // "ID" prefix. A PdvError here becomes a warning only: throwing would make the caller
            // believe that the range was not voided.
            const QString arquivo = GetDiretorioXmlDestinatario() + id + QStringLiteral("-inut.xml");
            TzovVerUdidu::SaveToFileUtf8(
                arquivo, nfce::FormatMsg(LoadTemplate(QStringLiteral("inutxml_dest.xml")), {requisicao, retorno}));
        } catch (const PdvError &e) {
            qWarning().noquote() << QStringLiteral("NF-e: a faixa foi inutilizada, mas o XML do destinatário não foi "
                                                   "gravado: ")
                                        + e.message();
        }
    }
    // Refusals are logged and returned as well; the caller must read cStat in the reply, since
    // only a failed call or an unusable reply throws.
    GravarLog(retorno, QStringLiteral("inu"), {}, idLog);
    return retorno;
}

// ---- registry and GTIN -------------------------------------------------------------------------------------

QString TzovNFe::ConsultarCadastro(const QString &aDocumento, const QString &aTpDocumento, const QString &aUF)
{
    const QString uf = aUF.isEmpty() ? FUF : aUF;
    // A reference, so the temporary state set below is seen by everything that reads fNFeData
    // during the query.
    TNFeData &d = fNFeData;
    PreencherNFeData();
    VerificarCertificado();
    // Puts the three fields back on every exit, including the parameter errors thrown further
    // down. It is created after PreencherNFeData, so it keeps the freshly taken values; without
    // it, later services would run against the queried state.
    struct Restaura {
        TNFeData &d;
        QString uf, local;
        TVersaoManual versao;
        ~Restaura()
        {
            d.UF = uf;
            d.LocalCode = local;
            d.VersaoManual = versao;
        }
    } restaura{d, d.UF, d.LocalCode, d.VersaoManual};
    QString codigo;
    // Entries have the form state=code: for "PR=41" and a query for "pr", codigo becomes "41".
    // There is no break, so the last match wins, and a state absent from the list leaves codigo
    // empty.
    for (const QString &l : FLocalList) {
        if (l.section(QLatin1Char('='), 0, 0) == uf.toUpper())
            codigo = l.section(QLatin1Char('='), 1);
    }
    d.UF = uf;
    d.LocalCode = codigo;
    TzovNFEInterface &adaptador = ObterInterfaceVersao();
    // The component's settings were taken again: the query's state goes back in.
    d.UF = uf;
    d.LocalCode = codigo;
    // A state that offers only the older registry service gets the older request.
    if (adaptador.GetWSAddress(QStringLiteral("CadConsulta4"), false).isEmpty()
        && !adaptador.GetWSAddress(QStringLiteral("CadConsulta3"), false).isEmpty())
        d.VersaoManual = vm50a;
    if (aTpDocumento != QLatin1String("CNPJ") && aTpDocumento != QLatin1String("CPF")
        && aTpDocumento != QLatin1String("IE"))
        throw EzovCheckParams::CreateFmt(QStringLiteral("Tipo de Documento: %s inválido. Informe: [CNPJ, CPF ou IE]"),
                                         {aTpDocumento}, FDiretorioLogErro);
    // Only the length is checked for each type, not the digits nor the check digits.
    if (aTpDocumento == QLatin1String("CNPJ") && aDocumento.size() != 14)
        throw EzovCheckParams::CreateFmt(QStringLiteral("O CNPJ %s deve conter exatamente 14 dígitos."), {aDocumento},
                                         FDiretorioLogErro);
    if (aTpDocumento == QLatin1String("CPF") && aDocumento.size() != 11)
        throw EzovCheckParams::CreateFmt(QStringLiteral("O CPF %s deve conter exatamente 11 dígitos."), {aDocumento},
                                         FDiretorioLogErro);
    if (aTpDocumento == QLatin1String("IE") && aDocumento.size() < 3)
        throw EzovCheckParams::CreateFmt(QStringLiteral("A Inscrição Estadual %s deve conter pelo menos 3 dígitos."),
                                         {aDocumento}, FDiretorioLogErro);
    // The document is the caller's text: it enters the request escaped.
    const QString documento = QStringLiteral("<%1>%2</%1>").arg(aTpDocumento, TratarCaracteresEspeciaisXml(aDocumento));
    // This text serves validation and the log; the adapter's call below receives the state and the
    // document again rather than this request.
    const QString requisicao = adaptador.GetPedido_ConsultaCadastro(uf, documento);
    ValidarEsquemaPedido(requisicao, QStringLiteral("CONSULTACADASTRO"));
    QString retorno;
    try {
        retorno = adaptador.ConsultarCadastro(uf, documento);
    } catch (const std::exception &e) {
        const QString motivo = errorText(e);
        // A missing server is recognised by its message text, so rewording that message where it
        // is raised would turn this clear answer into the general error below.
        if (motivo.contains(QStringLiteral("Servidor para CadConsulta3 não definido no arquivo"), Qt::CaseInsensitive)
            || motivo.contains(QStringLiteral("Servidor para CadConsulta4 não definido no arquivo"),
                               Qt::CaseInsensitive))
            throw EzovNFeException::CreateFmt(
                QStringLiteral("A UF %s não possui serviço definido para ConsultarCadastro."),
                {aUF.isEmpty() ? uf : aUF}, FDiretorioLogErro);
        throw EzovNFeException(QStringLiteral("Erro ao consultar cadastro: ") + motivo, FDiretorioLogErro);
    }
    // Both logs are written after the reply arrives, unlike in the voiding, so a failed query
    // leaves neither.
    GravarLog(requisicao, QStringLiteral("ped-cad"), {}, aDocumento);
    GravarLog(retorno, QStringLiteral("cad"), {}, aDocumento);
    return retorno;
}

QString TzovNFe::ConsultarGTIN(const QString &aGTIN)
{
    PreencherNFeData();
    VerificarCertificado();
    TzovNFEInterface &adaptador = ObterInterfaceVersao();
    const QString requisicao = adaptador.GetPedido_ConsultaGTIN(aGTIN);
    ValidarEsquemaPedido(requisicao, QStringLiteral("CONSULTAGTIN"));
    GravarLog(requisicao, QStringLiteral("ped-gtin"), {}, aGTIN);
    QString retorno;
    try {
        retorno = adaptador.ConsultarGTIN(aGTIN);
    } catch (const std::exception &e) {
        throw EzovNFeException(QStringLiteral("Erro ao consultar GTIN: ") + errorText(e), FDiretorioLogErro);
    }
    // The reply gets an explicit file name from GetLogFileName, while the request above leaves the
    // name empty.
    GravarLog(retorno, QStringLiteral("gtin"), m_via->GetUtils().GetLogFileName(QStringLiteral("gtin"), aGTIN), aGTIN);
    return retorno;
}

// ---- mail ---------------------------------------------------------------------------------------------------

void TzovNFe::VerificarConfiguracaoEmail()
{
    const TzovEmailSettings &e = EmailSettings();
    // The lambda always throws, so the checks below stop at the first empty field and the user
    // sees one field at a time.
    const auto vazio = [this](const char *aCampo) {
        throw EzovNFeException::CreateFmt(QStringLiteral("O campo %s da configuração de e-mail está vazio."),
                                          {QString::fromUtf8(aCampo)}, FDiretorioLogErro);
    };
    if (e.ServidorSmtp().trimmed().isEmpty())
        vazio("ServidorSmtp");
    if (e.Porta() == 0)
        vazio("Porta");
    if (e.Usuario().trimmed().isEmpty())
        vazio("Usuário");
    // With OAuth2 no password is needed. It is also the one text field not trimmed, since spaces
    // may be part of a password.
    if (e.Senha().isEmpty() && !e.UseOAuth2)
        vazio("Senha");
    if (e.Assunto().trimmed().isEmpty())
        vazio("Assunto");
    if (e.Mensagem().trimmed().isEmpty())
        vazio("Mensagem");
}

// Reports through its result: an empty text means the mail was sent, otherwise the text holds the
// reason. Standard exceptions do not leave it.
QString TzovNFe::TestarEmailConfig()
{
    TzovEmailSettings &e = EmailSettings();
    const QString assunto = e.Assunto(), mensagem = e.Mensagem();
    // The test borrows the user's own settings object, so subject and message are put back by the
    // destructor whether sending works or fails.
    struct Restaura {
        TzovEmailSettings &e;
        QString assunto, mensagem;
        ~Restaura()
        {
            e.SetAssunto(assunto);
            e.SetMensagem(mensagem);
        }
    } restaura{e, assunto, mensagem};
    try {
        PreencherNFeData();
        // Must run before the test texts are set: afterwards an empty Assunto or Mensagem would be
        // hidden by them.
        VerificarConfiguracaoEmail();
        e.SetAssunto(QStringLiteral("Teste de configuração de e-mail do Componente NFe"));
        e.SetMensagem(QStringLiteral("Se você recebeu este email é porque suas configurações estão corretas!"));
        ConfigurarEmail();
        m_via->SendEmail(e.EmailDestinatario(), {});
        AtualizarTokensEmail();
    } catch (const std::exception &ex) {
        return QStringLiteral("Erro ao testar configurações de email: ") + errorText(ex);
    }
    return {};
}

// The settings are handed over before the call and the tokens taken back after it, the same frame
// that OAuth2AuthCodeToTokens and the sending methods use. Errors are not rewrapped here.
QString TzovNFe::OAuth2AuthorizationRequest(const QString &aRedirectionEndpoint)
{
    ConfigurarEmail();
    const QString endereco = m_via->OAuth2AuthorizationRequest(aRedirectionEndpoint);
    AtualizarTokensEmail();
    return endereco;
}

void TzovNFe::OAuth2AuthCodeToTokens(const QString &aAuthCode)
{
    ConfigurarEmail();
    m_via->OAuth2AuthCodeToTokens(aAuthCode);
    AtualizarTokensEmail();
}

void TzovNFe::EnviarNotaDestinatarioAnexos(const QString &aArquivoPDF, const QString &aArquivoXML,
                                           const QString &aOutros)
{
    PreencherNFeData();
    QStringList anexos;
    if (!aArquivoPDF.isEmpty())
        anexos << aArquivoPDF;
    if (!aArquivoXML.isEmpty())
        anexos << aArquivoXML;
    if (!aOutros.isEmpty()) {
        // Splitting on commas means that a file name containing one cannot be passed.
        // "a.txt,,b.txt" gives two files, but an item of spaces alone survives the split, trims to
        // nothing and is reported as not found.
        for (const QString &item : aOutros.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString arquivo = item.trimmed();
            if (!QFileInfo(arquivo).isFile())
                throw EzovNFeCheckParams::CreateFmt(QStringLiteral("Arquivo %s não encontrado para anexar ao email."),
                                                    {arquivo}, FDiretorioLogErro);
            anexos << arquivo;
        }
    }
    // The extra files do not count: a call with aOutros alone is refused, though its files have
    // been checked by then.
    if (aArquivoPDF.isEmpty() && aArquivoXML.isEmpty())
        throw EzovCheckParams(QStringLiteral("É necessário informar pelo menos um arquivo para Anexar no Email"),
                              FDiretorioLogErro);
    if (!aArquivoPDF.isEmpty() && !QFileInfo(aArquivoPDF).isFile())
        throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo: [%s] PDF da danfe não foi encontrado"),
                                                   {aArquivoPDF}, FDiretorioLogErro);
    if (!aArquivoXML.isEmpty() && !QFileInfo(aArquivoXML).isFile())
        throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo: [%s] XML da NFe não foi encontrado"),
                                                   {aArquivoXML}, FDiretorioLogErro);
    // All files have been checked by this point, so errors caught here come from configuring,
    // sending or updating the tokens.
    try {
        ConfigurarEmail();
        m_via->SendEmail(EmailSettings().EmailDestinatario(), anexos);
        AtualizarTokensEmail();
    } catch (const PdvError &e) {
        throw EzovNFeEnviarNotaDestinatarioException(
            QStringLiteral("Erro ao enviar e-mail ao destinatário: ") + e.message(), FDiretorioLogErro);
    }
}

// Kept so that old calls get a message naming the replacement; it ignores its arguments and always
// throws.
void TzovNFe::CancelarNF(const QString &, const QString &, const QString &)
{
    throw EzovNFeDeprecatedException(QStringLiteral("O método CancelarNF está obsoleto. Utilize: CancelarNFeEvento"),
                                     FDiretorioLogErro);
}

} // namespace nfe
