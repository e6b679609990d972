#include "zovnfe.h"

#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfedanfe.h>
#include <platform/pdverror.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace nfe {

TzovNFe::TzovNFe() : m_via(std::make_unique<nfce::TzovNFCe>())
{
    // The NF-e's recipient files go beside the program unless the data module says otherwise.
    m_via->SetDiretorioXmlDestinatario(QStringLiteral("XmlDestinatario\\"));
}

TzovNFe::~TzovNFe() = default;

NfeComponent &TzovNFe::via() { return *m_via; }

void TzovNFe::SetModoOperacao(ModoOperacaoNfe modo) { via().SetModoOperacao(modo); }
void TzovNFe::SetVersaoManual(const QString &versao) { via().SetVersaoManual(versao); }
void TzovNFe::SetVersaoEsquema(const QString &pacote, const QString &pastaErro) { via().SetVersaoEsquema(pacote, pastaErro); }
void TzovNFe::SetXMLDicionario(const QString &arquivo) { via().SetXMLDicionario(arquivo); }
void TzovNFe::SetDiretorioEsquemas(const QString &pasta) { via().SetDiretorioEsquemas(pasta); }
void TzovNFe::SetDiretorioTemplates(const QString &pasta) { via().SetDiretorioTemplates(pasta); }
void TzovNFe::SetArquivoServidoresHom(const QString &arquivo) { via().SetArquivoServidoresHom(arquivo); }
void TzovNFe::SetArquivoServidoresProd(const QString &arquivo) { via().SetArquivoServidoresProd(arquivo); }
void TzovNFe::SetDiretorioDownloads(const QString &pasta) { via().SetDiretorioDownloads(pasta); }
void TzovNFe::SetDiretorioXmlDestinatario(const QString &pasta) { via().SetDiretorioXmlDestinatario(pasta); }
void TzovNFe::SetDiretorioLog(const QString &pasta) { via().SetDiretorioLog(pasta); }
void TzovNFe::SetDiretorioLogErro(const QString &pasta) { via().SetDiretorioLogErro(pasta); }
void TzovNFe::SetAmbiente(AmbienteNfe ambiente) { via().SetAmbiente(ambiente); }
void TzovNFe::SetUF(const QString &uf) { via().SetUF(uf); }
void TzovNFe::SetCNPJ(const QString &cnpj) { via().SetCNPJ(cnpj); }
QStringList TzovNFe::ListarCertificados() { return via().ListarCertificados(); }
TipoCertificado TzovNFe::GetTipoCertificado() const { return static_cast<const NfeComponent &>(*m_via).GetTipoCertificado(); }
void TzovNFe::SetTipoCertificado(TipoCertificado tipo) { via().SetTipoCertificado(tipo); }
void TzovNFe::SetNomeCertificado(const QString &nome) { via().SetNomeCertificado(nome); }
QString TzovNFe::NomeCertificado() { return via().NomeCertificado(); }
bool TzovNFe::RemoverCertificado(const QString &nome) { return via().RemoverCertificado(nome); }
QDateTime TzovNFe::GetVencimentoCertificado() { return via().GetVencimentoCertificado(); }
NfeEmailSettings &TzovNFe::GetEmailSettings() { return via().GetEmailSettings(); }
NfeDanfeSettings &TzovNFe::GetDanfeSettings() { return via().GetDanfeSettings(); }
void TzovNFe::ConfigurarSoftwareHouse(const QString &cnpj) { m_via->ConfigurarSoftwareHouse(cnpj); }

QString TzovNFe::GetDiretorioXmlDestinatario() { return m_via->DiretorioXmlDestinatario(); }

QString TzovNFe::ConsultarNF(const QString &aNotaID) { return m_via->ConsultarNF(aNotaID); }

void TzovNFe::ExportarDanfe(const QString &, const QString &aLoteNotas, const QString &, int aFormato, const QString &aExportarParaArquivo,
                            bool)
{
    if (aExportarParaArquivo.isEmpty())
        return;
    if (aFormato != 1)
        throw PdvError(QStringLiteral("O DANFE da NF-e só é exportado em PDF."));
    QString xml = aLoteNotas;
    if (!xml.trimmed().startsWith(QLatin1Char('<')) && QFileInfo(xml).isFile()) {
        QFile f(xml);
        if (!f.open(QIODevice::ReadOnly))
            throw PdvError(QStringLiteral("Não foi possível ler o XML da NF-e: ") + aLoteNotas);
        xml = QString::fromUtf8(f.readAll());
    }
    TzovNFeDanfe::ExportarPdf(xml, aExportarParaArquivo);
}

std::shared_ptr<TzovNFe> CriaComponenteNFe(const NfeDesignSettings &design)
{
    auto c = std::make_shared<TzovNFe>();
    c->Via().AtualizarArquivoServidores = design.atualizaServidores;
    c->Via().ConexaoSegura = design.conexaoSegura;
    c->Via().MaxSizeLoteEnvio = design.tamanhoMaximoLote;
    if (design.timeOut > 0)
        c->Via().TimeOut = design.timeOut;
    c->SetModoOperacao(design.modoOperacao);
    return c;
}

} // namespace nfe
