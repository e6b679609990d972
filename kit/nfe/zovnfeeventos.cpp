#include <kit/nfe/zovnfeeventos.h>

#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedanfe.h>
#include <kit/nfe/zovnfeeventosutils.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QtDebug>

namespace nfe {

namespace {

const QString evFusoPadrao = QStringLiteral("-03:00");

struct EvMembro {
    const char *comando, *sufixoEnvio, *sufixoRetorno;
};

} // namespace

TzovNFeEventos::TzovNFeEventos(TzovVirA &aGov, TzovVerUdidu &aUtils, TzovEmailSettings *aEmailSettings,
                               const QString &aDiretorioLogErro)
    : TzovEventos(aGov, aUtils, aEmailSettings)
{
    DiretorioLogErro = aDiretorioLogErro;
}

// ---- the pieces of the checks ---------------------------------------------------------------------

bool TzovNFeEventos::SomenteNumeros(const QString &aTexto)
{
    return nfce::IsSomenteDigitos(aTexto);
}

bool TzovNFeEventos::ValidarFusoHorario(const QString &aTexto)
{
    return TzovEventosXMLUtils::SeguePadrao(aTexto, QStringLiteral("-##:##"))
           || TzovEventosXMLUtils::SeguePadrao(aTexto, QStringLiteral("+##:##"));
}

bool TzovNFeEventos::ValidarDataHora(const QString &aTexto)
{
    return nfce::ValidarDataHora(aTexto);
}

bool TzovNFeEventos::CodigoOrgaoValido(int aCodigo)
{
    return nfce::IsCodigoOrgaoValido(aCodigo);
}

QString TzovNFeEventos::FormatarDataHoraEvento(const QString &aDataHora) const
{
    return nfce::FormatarDataHoraXml(aDataHora, Agora());
}

QString TzovNFeEventos::MontarTagCNPJCPF(bool aSempre) const
{
    return nfce::MontarTagCNPJCPF(aSempre || VersaoManual == vm60, CNPJ);
}

void TzovNFeEventos::VerificarParametro(bool aCondicao, const QString &aMensagem) const
{
    if (aCondicao)
        throw EzovEventoCheckParams(aMensagem, DiretorioLogErro);
}

void TzovNFeEventos::ChecarChave(const QString &aChave) const
{
    VerificarParametro(aChave.trimmed().isEmpty(), QStringLiteral("Chave da NF-e está vazia."));
    VerificarParametro(!SomenteNumeros(aChave), QStringLiteral("Chave da NF-e deve conter apenas números."));
    VerificarParametro(aChave.size() != 44, QStringLiteral("Chave da NF-e deve conter exatamente 44 dígitos."));
}

void TzovNFeEventos::ChecarEmitente() const
{
    VerificarParametro(CNPJ.trimmed().isEmpty(), QStringLiteral("Favor preencher CNPJ."));
    VerificarParametro(!SomenteNumeros(CNPJ), QStringLiteral("CNPJ deve conter apenas números."));
    VerificarParametro(CNPJ.size() != 11 && CNPJ.size() != 14,
                       QStringLiteral("CNPJ deve conter 14 dígitos ou 11 dígitos quando for CPF."));
}

void TzovNFeEventos::ChecarOrgao(const QString &aOrgao, const std::function<bool(int)> &aRegra, bool aAutor) const
{
    VerificarParametro(aOrgao.isEmpty(), aAutor ? QStringLiteral("Favor Preencher Órgão Autor.")
                                                : QStringLiteral("Favor Preencher Órgão."));
    VerificarParametro(aOrgao.size() != 2,
                       aAutor ? QStringLiteral("Código do Órgão Autor deve conter exatamente 2 dígitos")
                              : QStringLiteral("Código do Órgão deve conter exatamente 2 dígitos"));
    bool numero = false;
    const int codigo = aOrgao.toInt(&numero);
    // A code that is no number fails as the conversion of a text would.
    VerificarParametro(!numero, QStringLiteral("'%1' is not a valid integer value").arg(aOrgao));
    VerificarParametro(!aRegra(codigo), aAutor ? QStringLiteral("Código do Órgão Autor incorreto.")
                                               : QStringLiteral("Código do Órgão incorreto."));
}

void TzovNFeEventos::ChecarSequencia(int aSequencia, int aMaximo) const
{
    VerificarParametro(aSequencia < 1 || aSequencia > aMaximo,
                       QStringLiteral("Sequência mínima de 1 e máxima de %1.").arg(aMaximo));
}

void TzovNFeEventos::ValidarParametrosEvento(const QString &aDataHora, const QString &aChave,
                                             const QString &aFuso) const
{
    if (!ValidarFusoHorario(aFuso))
        throw EzovNFeEventosFusoHorarioInvalidException(
            QStringLiteral("Fuso Horario do evento inválido, o valor deve ser no formato -HH:MM"), DiretorioLogErro);
    if (!ValidarDataHora(aDataHora))
        throw EzovNFeEventosDataHoraInvalidException(QStringLiteral("Data/Hora do evento inválida"), DiretorioLogErro);
    if (aChave.trimmed().isEmpty())
        throw EzovNFeEventosChaveInvalidException(QStringLiteral("Chave da NF-e está vazia"), DiretorioLogErro);
    if (aChave.size() != 44)
        throw EzovNFeEventosChaveInvalidException(QStringLiteral("Chave da NF-e deve conter exatamente 44 dígitos"),
                                                  DiretorioLogErro);
    if (!SomenteNumeros(aChave))
        throw EzovNFeEventosChaveInvalidException(QStringLiteral("Chave da NF-e deve conter apenas números"),
                                                  DiretorioLogErro);
}

// ---- reply evaluation ------------------------------------------------------------------------------

QString TzovNFeEventos::StatusInfEvento(const QString &aRetorno)
{
    try {
        return TzovVerUdidu().GetValueTag(QStringLiteral("cStat"), aRetorno, QStringLiteral("infEvento")).trimmed();
    } catch (const PdvError &) {
        // A reply that is not XML has no status.
        return {};
    }
}

QString TzovNFeEventos::StatusRetEvento(const QString &aRetorno, bool aSoInfEvento)
{
    QString cStat;
    try {
        TzovVerUdidu().XPathSelectSingleNode(
            aRetorno,
            aSoInfEvento ? QStringLiteral(
                "//*[local-name()=\"retEvento\"]/*[local-name()=\"infEvento\"]/*[local-name()=\"cStat\"]")
                         : QStringLiteral("//*[local-name()=\"retEvento\"]//*[local-name()=\"cStat\"]"),
            &cStat, {}, true);
    } catch (const PdvError &) {
        // A reply that is not XML has no status.
        return {};
    }
    return cStat.trimmed();
}

bool TzovNFeEventos::ChaveValida(const QString &aChave)
{
    return aChave.size() == 44 && SomenteNumeros(aChave);
}

void TzovNFeEventos::destinatarioSemPerderRetorno(const std::function<void()> &aGerar)
{
    try {
        aGerar();
    } catch (const PdvError &e) {
        m_falhaArquivoDestinatario = e.message();
        qWarning().noquote() << QStringLiteral(
                                    "NF-e: a SEFAZ registrou o evento, mas o XML do destinatário não foi gravado: ")
                                    + e.message();
    }
}

// ---- the roads ------------------------------------------------------------------------------------------

QString TzovNFeEventos::EnviarLoteEvento(Membro aMembro, const QString &aIdLote, const QString &aXmlAssinado,
                                         QString *aLogEnvio, QString *aLogRetorno)
{
    static const EvMembro membros[] = {{"ENVIOCCE", "env-lot", "rec"},
                                       {"ENVIOCOMPROVANTEENTREGA", "cent-env", "cent-ret"},
                                       {"CANCELACOMPROVANTEENTREGA", "canccent-env", "canccent-ret"},
                                       {"ENVIOINSUCESSOENTREGA", "ient-env", "ient-ret"},
                                       {"CANCELAINSUCESSOENTREGA", "cancient-env", "cancient-ret"},
                                       {"ENVIOATORINTERESSADO", "atorint-env", "atorint-ret"},
                                       {"ENVIAPEDIDOPRORROGACAO", "eppenv-lot", "epprec"}};
    const EvMembro &m = membros[int(aMembro)];
    if (TzovVerUdidu::RemoveAccents(aIdLote) != aIdLote)
        throw EzovEventoCheckParams::CreateFmt(QStringLiteral("Numero do Lote não pode conter acentos: %s"), {aIdLote},
                                               DiretorioLogErro);
    const QString comando = QLatin1String(m.comando);
    const QString modelo = aMembro == Membro::CCe ? QStringLiteral("envioCCe.xml") : QStringLiteral("evento_envio.xml");
    const QString lote = TzovEventosXMLUtils::RemoveHeaderXml(FormatMsg(LoadTemplate(modelo), {aIdLote, aXmlAssinado}));
    if (aMembro == Membro::CCe)
        ValidarEventoAssinado(lote, comando);
    else
        ValidarEsquema(lote, comando);
    const QString sufixoEnvio = QLatin1String(m.sufixoEnvio), sufixoRetorno = QLatin1String(m.sufixoRetorno);
    const QString logEnvio = FUtils.GetLogFileName(sufixoEnvio, aIdLote);
    GravarLog(lote, sufixoEnvio, aIdLote, logEnvio);
    const QString retorno = RetornoEvento(PostarEvento(TzovVerUdidu::Escape(lote)));
    const QString logRetorno = FUtils.GetLogFileName(sufixoRetorno, aIdLote);
    GravarLog(retorno, sufixoRetorno, aIdLote, logRetorno);
    if (aLogEnvio)
        *aLogEnvio = logEnvio;
    if (aLogRetorno)
        *aLogRetorno = logRetorno;
    return retorno;
}

QString TzovNFeEventos::EnviarCancelamentoPedidoProrrogacao(const QString &aIdLote, const QString &aXml)
{
    if (TzovVerUdidu::RemoveAccents(aIdLote) != aIdLote)
        throw EzovEventoCheckParams::CreateFmt(QStringLiteral("Numero do Lote não pode conter acento: %s"), {aIdLote},
                                               DiretorioLogErro);
    try {
        const QString lote = TzovEventosXMLUtils::RemoveHeaderXml(
            FormatMsg(LoadTemplate(QStringLiteral("evento_enviocancelar.xml")), {aIdLote, aXml}));
        GravarLog(lote, QStringLiteral("canepp-env"), aIdLote,
                  FUtils.GetLogFileName(QStringLiteral("canepp-env"), aIdLote));
        const QString retorno = PostarEvento(TzovVerUdidu::Escape(lote));
        GravarLog(retorno, QStringLiteral("canepp-ret"), aIdLote, {});
        return retorno;
    } catch (const PdvError &e) {
        throw EzovNFeException(QStringLiteral("Erro ao cancelar Pedido de prorrogação: ") + e.message(),
                               DiretorioLogErro);
    }
}

QString TzovNFeEventos::GetCaminhoEsquema(const QString &aNome) const
{
    QString semVersao = DiretorioEsquemas;
    nfce::RemoverVersaoDiretorio(semVersao);
    // The package installed beside the program keeps every schema in the manual's folder.
    if (QFileInfo(semVersao + aNome).isFile())
        return semVersao + aNome;
    return DiretorioEsquemas + QFileInfo(aNome).fileName();
}

QString TzovNFeEventos::EnviarLoteEPEC(const QString &aXmlEPECAssinado)
{
    ValidarTamanhoLote(aXmlEPECAssinado, 500);
    if (!nfce::IsXmlAssinado(aXmlEPECAssinado))
        throw EzovEventoInvalidSigner(QStringLiteral("A nota não possui assinatura"), DiretorioLogErro);
    if (ValidarEsquemaAntesEnvio) {
        try {
            FUtils.ValidateSchema(aXmlEPECAssinado, GetNamespaceNFe(),
                                  GetCaminhoEsquema(QStringLiteral("epec/envEPEC_v1.00.xsd")));
        } catch (const PdvError &e) {
            throw EzovSchemaValidationException(e.message(), DiretorioLogErro);
        }
    }
    const QString idLote = TzovEventosXMLUtils::GetValueTag(QStringLiteral("idLote"), aXmlEPECAssinado);
    GravarLog(aXmlEPECAssinado, QStringLiteral("epec-env"), idLote,
              FUtils.GetLogFileName(QStringLiteral("epec-env"), idLote));
    const QString retorno = PostarEvento(TzovVerUdidu::Escape(aXmlEPECAssinado));
    GravarLog(retorno, QStringLiteral("epec-ret"), idLote, FUtils.GetLogFileName(QStringLiteral("epec-ret"), idLote));
    return retorno;
}

// ---- cancellation ------------------------------------------------------------------------------------------

QString TzovNFeEventos::CancelarNFeEvento(const QString &aIdLote, const QString &aNotaID, const QString &aNumProtocolo,
                                          const QString &aJustificativa, const QString &aDataHoraEvento,
                                          int aSequenciaEvento, const QString &aFusoHorario)
{
    m_falhaArquivoDestinatario.clear();
    const QString idLote = aIdLote.isEmpty() ? QStringLiteral("1") : aIdLote;
    const QString fuso = aFusoHorario.isEmpty() ? evFusoPadrao : aFusoHorario;
    ValidarParametrosEvento(aDataHoraEvento, aNotaID, fuso);
    if (aNumProtocolo.isEmpty())
        throw EzovNFeEventosNumeroProtException(QStringLiteral("Código do Protocolo não pode ser vazio."),
                                                DiretorioLogErro);
    if (!DiretorioLogErro.isEmpty())
        QDir().mkpath(DiretorioLogErro);
    FTpEvento = QStringLiteral("110111");
    // Free texts are escaped once where they enter the event: an entity already there stays.
    const QString infEvento =
        FormatMsg(LoadTemplate(QStringLiteral("evento_cancelar.xml")),
                  {GerarIdEvento(aNotaID, aSequenciaEvento), GetCodigoUF(GetUF()), AmbienteKindToStr(Ambiente),
                   MontarTagCNPJCPF(), aNotaID, nfce::DataHoraEventoXml(aDataHoraEvento, fuso, Agora()), FTpEvento,
                   QString::number(aSequenciaEvento), TratarCaracteresEspeciaisXml(aNumProtocolo),
                   TratarCaracteresEspeciaisXml(aJustificativa)});
    const QString assinado = NormalizarAssinatura(AssinarEventos(infEvento));
    const QString retorno = EnviarCancelamentoEvento(idLote, aNotaID, assinado);
    const QString cStat = StatusRetEvento(retorno);
    if ((cStat == QLatin1String("135") || cStat == QLatin1String("155")) && FUtils.SaveLogToFile()) {
        destinatarioSemPerderRetorno([&] {
            const QString arquivo = TzovVerUdidu::ExpandPath(DiretorioXmlDestinatario) + QLatin1Char('/') + aNotaID
                                    + QStringLiteral("-caneve.xml");
            const QString lote = TzovEventosXMLUtils::RemoveHeaderXml(
                FormatMsg(LoadTemplate(QStringLiteral("evento_enviocancelar.xml")), {idLote, assinado}));
            GerarXmlCancDestinatario(aNotaID, lote, retorno, DiretorioLog, DiretorioTemplates, GetUF(),
                                     QDir::cleanPath(arquivo), VersaoManual, DiretorioLogErro);
            if (OnXmlCanDestinatario)
                OnXmlCanDestinatario(QDir::cleanPath(arquivo));
        });
    }
    return retorno;
}

// ---- the NF-e component's events ---------------------------------------------------------------------------

TzovNFeEventos &TzovNFe::Eventos()
{
    // The events' logs follow this component's setting.
    m_via->SalvarLogsEmDisco = SalvarLogsEmDisco;
    TzovVirA &gov = servicos();
    if (!m_eventos)
        m_eventos =
            std::make_unique<TzovNFeEventos>(gov, m_via->GetUtils(), &EmailSettings(), FDiretorioLogErro);
    TzovNFeEventos &e = *m_eventos;
    e.CNPJ = FCNPJ;
    e.SetUF(FUF);
    e.UFWS = FUF;
    e.Ambiente = FAmbiente;
    e.VersaoManual = fVersaoManual;
    e.ModoOperacao = FModoOperacao;
    e.ArquivoServidoresHom = ArquivoServidoresHom();
    e.ArquivoServidoresProd = ArquivoServidoresProd();
    e.DiretorioLog = DiretorioLog();
    e.DiretorioLogErro = FDiretorioLogErro;
    e.DiretorioEsquemas = DiretorioEsquemas();
    e.DiretorioTemplates = DiretorioTemplates();
    e.DiretorioXmlDestinatario = GetDiretorioXmlDestinatario();
    e.DiretorioDownloads = DiretorioDownloads();
    e.ValidarEsquemaAntesEnvio = ValidarEsquemaAntesEnvio;
    e.SalvarLogsEmDisco = SalvarLogsEmDisco;
    e.OnXmlCanDestinatario = OnXmlCanDestinatario;
    TzovImpressaoCCeSettings &cce = e.ImpressaoCCeSettings();
    cce.QtdeCopias = FDanfeSettings.QtdeCopias();
    cce.LogotipoEmitente = FDanfeSettings.LogotipoEmitente();
    cce.ModeloRTM = FDanfeSettings.ModeloRTMCCe();
    cce.LineDelimiter = FDanfeSettings.LineDelimiter();
    e.AnexarDanfePDF = AnexarDanfePDF;
    e.DiretorioTemporario = m_via->PastaTrabalhoEmail();
    e.OnDownloadNFe = OnDownloadNFe;
    e.OnLog = OnLog;
    e.Danfe = &GetDanfe();
    e.EscolherArquivoExportacao = [this](QString &aArquivo) { return EscolherArquivoExportacao(aArquivo); };
    e.EnviarEmail = [this](const QString &aEndereco, const QStringList &aAnexos) {
        ConfigurarEmail();
        m_via->SendEmail(aEndereco, aAnexos);
        AtualizarTokensEmail();
    };
    return e;
}

} // namespace nfe
