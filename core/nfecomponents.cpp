/*
 * Holds the parts of the recording component that do more than store one value: the starting
 * environment, the setters that can refuse, and the certificate listing.
 */
#include <core/nfecomponents.h>

NfeEmailSettings::~NfeEmailSettings() = default;
NfeDanfeSettings::~NfeDanfeSettings() = default;
NfeComponent::~NfeComponent() = default;

RecordingNfeComponent::RecordingNfeComponent()
{
    // The components come up in homologation.
    valores[QStringLiteral("Ambiente")] = int(AmbienteNfe::Homologacao);
}

void RecordingNfeComponent::SetVersaoEsquema(const QString &pacote, const QString &pastaErro)
{
    // Refused before anything is stored, so the earlier package stays. Case is ignored in the
    // match but kept in the value: "PL_009" passes and is recorded as typed.
    if (!pacotesConhecidos.contains(pacote, Qt::CaseInsensitive)) {
        throw NfeComponentError(QStringLiteral("Versão de Esquema informado: %1 não é suportada. \rUtilize as seguintes versões: %2")
                                    .arg(pacote, pacotesConhecidos.join(QStringLiteral(", "))));
    }
    valores[QStringLiteral("VersaoEsquema")] = pacote;
    if (!pastaErro.isEmpty())
        valores[QStringLiteral("PastaErroEsquema")] = pastaErro;
}

QStringList RecordingNfeComponent::ListarCertificados()
{
    valores[QStringLiteral("CertificadosListados")] = true;
    return certificados;
}

void RecordingNfeComponent::SetTipoCertificado(TipoCertificado tipo)
{
    // Thrown before m_tipo changes, so GetTipoCertificado still reports the former type.
    if (tipo == TipoCertificado::CartaoInteligente && !a3Disponivel)
        throw NfeComponentError(QStringLiteral("Nenhum leitor de cartão inteligente encontrado"));
    m_tipo = tipo;
    valores[QStringLiteral("TipoCertificado")] = int(tipo);
}
