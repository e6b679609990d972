// The NF-e (model 55) component, as far as the program uses it today: the data module configures
// it for the note's issuer, and the fiscal e-mail asks it for the recipient-XML folder, the note's
// situation at the tax authority and the DANFE as PDF. The road to the authority is the NFC-e
// kit's (the same situation service and request), kept inside with the NF-e's own settings.
#pragma once

#include <core/dmcomponents.h>
#include <core/nfecomponents.h>

#include <QtCore/QString>

#include <memory>

namespace nfce {
class TzovNFCe;
}

namespace nfe {

class TzovNFe : public NfeComponent, public NFeComponent {
public:
    TzovNFe();
    ~TzovNFe() override;
    TzovNFe(const TzovNFe &) = delete;
    TzovNFe &operator=(const TzovNFe &) = delete;

    // The data module's settings, each handed to the road to the authority.
    void SetModoOperacao(ModoOperacaoNfe modo) override;
    void SetVersaoManual(const QString &versao) override;
    void SetVersaoEsquema(const QString &pacote, const QString &pastaErro) override;
    void SetXMLDicionario(const QString &arquivo) override;
    void SetDiretorioEsquemas(const QString &pasta) override;
    void SetDiretorioTemplates(const QString &pasta) override;
    void SetArquivoServidoresHom(const QString &arquivo) override;
    void SetArquivoServidoresProd(const QString &arquivo) override;
    void SetDiretorioDownloads(const QString &pasta) override;
    void SetDiretorioXmlDestinatario(const QString &pasta) override;
    void SetDiretorioLog(const QString &pasta) override;
    void SetDiretorioLogErro(const QString &pasta) override;
    void SetAmbiente(AmbienteNfe ambiente) override;
    void SetUF(const QString &uf) override;
    void SetCNPJ(const QString &cnpj) override;
    QStringList ListarCertificados() override;
    TipoCertificado GetTipoCertificado() const override;
    void SetTipoCertificado(TipoCertificado tipo) override;
    void SetNomeCertificado(const QString &nome) override;
    QString NomeCertificado() override;
    bool RemoverCertificado(const QString &nome) override;
    QDateTime GetVencimentoCertificado() override;
    NfeEmailSettings &GetEmailSettings() override;
    NfeDanfeSettings &GetDanfeSettings() override;
    void ConfigurarSoftwareHouse(const QString &cnpj) override;

    // The recipient files' folder (default: "XmlDestinatario" in the program's folder), created
    // when missing; always with its final separator.
    QString GetDiretorioXmlDestinatario();
    // The authority's situation reply for the access key (retConsSitNFe, with the registered
    // events of a cancelled note). Configuration, certificate and transport failures raise.
    QString ConsultarNF(const QString &aNotaID);
    // The DANFE of a note (its XML text or the path of its file) written to aExportarParaArquivo.
    // Only PDF (aFormato 1) is made; an empty file name exports nothing. aNumLote and
    // aArquivoModelo are not used: the page is the program's own. Failures raise PdvError.
    void ExportarDanfe(const QString &aNumLote, const QString &aLoteNotas, const QString &aArquivoModelo, int aFormato,
                       const QString &aExportarParaArquivo, bool aCnpjDeTerceiro = false);

    // The road to the authority, for its own settings (CA file, time-out, proxy).
    nfce::TzovNFCe &Via() { return *m_via; }

private:
    std::unique_ptr<nfce::TzovNFCe> m_via;
    NfeComponent &via();
};

// The program's factory.
std::shared_ptr<TzovNFe> CriaComponenteNFe(const NfeDesignSettings &design);

} // namespace nfe
