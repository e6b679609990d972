#include "servicosfiscais.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <cloud/servidorftp.h>
#include <cloud/webservicenuvem.h>
#include <cloud/zeltonuvemapi.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <fiscal/blocox/blocox.h>
#include <fiscal/blocox/pdvblocox.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_md5paf.h>
#include <fiscal/paf/pdvead.h>
#include <fiscal/paf/pdvpaf.h>
#include <fiscal/tributos/ibpt.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcefabrica.h>
#include <kit/nfce/zovnfceinstalacao.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedatasets.h>
#include <platform/ecf/pdvecf.h>
#include <platform/nfecadastro/consultacadastro.h>
#include <platform/pdverror.h>
#include <sale/ocorrencias.h>
#include <schema/downloadcdn.h>
#include <schema/versao.h>
#include <widgets/reportprinter.h>

namespace {

// The branch screen's registry query (consCad) through the data module's NF-e component, which
// asks the authority the installation's server lists name; without the component it says so.
class ConsultaCadastroDoComponente : public NfeConsultaCadastro {
public:
    explicit ConsultaCadastroDoComponente(TFrmDM &dm) : m_dm(dm) {}
    QString ConsultarCadastro(const QString &documento, const QString &tipoDocumento, const QString &uf) override
    {
        auto *componente = dynamic_cast<NfeConsultaCadastro *>(m_dm.zovNFe());
        if (!componente)
            throw ConsultaCadastroError(
                QStringLiteral("Componente de NF-e não configurado para a consulta cadastral."));
        return componente->ConsultarCadastro(documento, tipoDocumento, uf);
    }

private:
    TFrmDM &m_dm;
};
}

// Before a new list of the program's files, the version engine's lines of the auxiliary file
// (report number, executable digest, this version) are brought up to date.
class ServicosFiscais::RenovacaoPrograma : public RenovacaoArquivoAuxiliar {
public:
    explicit RenovacaoPrograma(const TSistema &sistema) : m_sistema(sistema) {}
    void AtualizaArquivoAuxiliar() override
    {
        TProgramUpdate(m_sistema, ProgramUpdateSettings::fromSystem(m_sistema))
            .UpdatingArquivoAuxiliar(TVersao::mascara(TFrmDM::VersaoSistema()));
    }

private:
    const TSistema &m_sistema;
};

void ServicosFiscais::instalaFabricas(const TSistema &sistema)
{
    TFrmDM::Factories().pdvEAD = [&sistema]() -> std::shared_ptr<EadComponent> {
        auto ead = std::make_shared<TPdvEAD>();
        ligaChavesEAD(*ead, sistema);
        return ead;
    };
    TFrmDM::Factories().nfe = [] { return std::make_shared<TNFe>(); };
    // The issuer configuration reads the e-mail settings from it: without it every note says so.
    TFrmDM::Factories().criaNfeConfigIni = [](const TSistema &sistema) {
        if (!CriaNfeConfigIni(sistema))
            qWarning("nfeConfig.ini não criado em %s", qUtf8Printable(sistema.GetPathDataSistema()));
    };
    TFrmDM::Factories().pdvPAF = [](const PafWriterSettings &s) -> std::shared_ptr<PafWriterComponent> {
        auto paf = std::make_shared<TPdvPAF>();
        paf->SetPath(s.path);
        paf->SetEAD(s.ead);
        return paf;
    };
    TFrmDM::Factories().pdvBlocoX = [](const BlocoXSettings &) -> std::shared_ptr<BlocoXComponent> {
        return std::make_shared<TPdvBlocoX>();
    };
    TFrmDM::Factories().certificado = [&sistema] {
        return std::make_shared<TCertificado>(sistema.GetPathDataSistema());
    };
    TFrmDM::Factories().email = [] { return std::make_shared<TEmail>(); };
    // The table version the maker's cloud names; without an answer the newest table installed in
    // the IBPT folder serves.
    TFrmDM::Factories().libIBPT = [&sistema] {
        TWebServiceNuvem nuvem(WebServiceNuvemConfig::daInstalacao());
        return std::make_shared<TLibIBPT>(
            TLibIBPT::VersaoNuvem(nuvem, installationCredential(InstallationCredential::CloudToken)),
            sistema.GetPathDataIBPT());
    };
    TFrmDM::Factories().webService = []() -> std::shared_ptr<dodedadorezevSoap> {
        return std::make_shared<TWebServiceNuvem>(WebServiceNuvemConfig::daInstalacao());
    };
    TFrmDM::Factories().ipMatriz = [] {
        return TWebServiceNuvem(WebServiceNuvemConfig::daInstalacao()).GetIP(contratoInstalacao(), 1);
    };
    // The FTP choice asks the cloud through a handle of its own each time.
    TFrmDM::Factories().servidorFTP = [] {
        return std::make_shared<TServerFTP>(ServidorFTPConfig::daInstalacao(), [] {
            return std::make_shared<TWebServiceNuvem>(WebServiceNuvemConfig::daInstalacao());
        });
    };
    // The NF-e component: the recipient files, the situation query and the DANFE's PDF of the
    // fiscal e-mail.
    auto componenteNFe = std::make_shared<std::weak_ptr<nfe::TzovNFe>>();
    TFrmDM::Factories().zovNFe = [componenteNFe,
                                  &sistema](const NfeDesignSettings &design) -> std::shared_ptr<NFeComponent> {
        auto c = nfe::CriaComponenteNFe(design, sistema);
        // Its own server lists come from the installation's address, as the NFC-e's do.
        c->EnderecoServidores = configuracaoInstalacao(QStringLiteral("NFE_SERVER_LISTS_ADDRESS")).trimmed();
        c->Via().EnderecoAtualizador =
            configuracaoInstalacao(QStringLiteral("NFCE_UPDATER_ADDRESS"), QStringLiteral("http://127.0.0.1:3210"))
                .trimmed();
        // An authority whose server certificate the system store does not hold (a local one, a
        // proxy's) is trusted only when the installation names its CA; empty keeps the system's.
        c->Via().ArquivoCA = configuracaoInstalacao(QStringLiteral("NFE_CA_FILE")).trimmed();
        // A station's own "nfeConfig.ini" beside the program is read first, as the NFC-e's is; the
        // data module's settings then take their place for every note.
        if (QFileInfo::exists(c->ResolverArquivoConfig({}))) {
            try {
                c->LoadConfig(QString());
            } catch (const std::exception &e) {
                qWarning("NF-e: nfeConfig.ini não lido: %s", qUtf8Printable(errorText(e)));
            }
        }
        // The correction letter's print reads its fields through the transformation the program ships.
        nfce::InstalarArquivosDaPasta(
            QDir(nfce::PastaComArquivosDoPrograma(sistema.GetPathSistema(), QStringLiteral("DadosSistema")))
                .filePath(QStringLiteral("DadosSistema")),
            sistema.GetPathDataSistema());
        // The DANFE prints, previews, opens its designer and asks for export files on the desktop.
        static ReportPrinter impressoraDanfe(sistema);
        c->SetDispositivoRelatorio(&impressoraDanfe);
        *componenteNFe = c;
        return c;
    };
    // The data module makes the component first, then its datasets, which the component configures.
    auto componenteNFCe = std::make_shared<std::weak_ptr<nfce::TzovNFCe>>();
    TFrmDM::Factories().zovNFCe = [componenteNFCe,
                                   &sistema](const NfceDesignSettings &design) -> std::shared_ptr<NFCeComponent> {
        auto c = nfce::CriaComponenteNFCe(design, sistema);
        // Where the server lists come from, the local updater and the mail server's CA are the
        // installation's; a station's own "nfceConfig.ini" beside the program is read first, and the
        // data module's settings then take their place as for every note.
        c->EnderecoServidores = configuracaoInstalacao(QStringLiteral("NFCE_SERVER_LISTS_ADDRESS")).trimmed();
        c->EnderecoAtualizador = configuracaoInstalacao(QStringLiteral("NFCE_UPDATER_ADDRESS"), QStringLiteral("http://127.0.0.1:3210")).trimmed();
        c->TimeOutAtualizador = configuracaoInstalacao(QStringLiteral("NFCE_UPDATER_TIMEOUT"), QStringLiteral("60")).toInt();
        c->ArquivoCAEmail = configuracaoInstalacao(QStringLiteral("MAIL_CA_FILE")).trimmed();
        // The authority's CA the installation names is the NFC-e's as it is the NF-e's.
        c->ArquivoCA = configuracaoInstalacao(QStringLiteral("NFE_CA_FILE")).trimmed();
        const QString gtin = configuracaoInstalacao(QStringLiteral("NFCE_GTIN_ADDRESS")).trimmed();
        if (!gtin.isEmpty())
            c->EnderecoGTIN = gtin;
        if (QFileInfo::exists(c->ResolverArquivoConfig({}))) {
            try {
                c->LoadConfig(QString());
            } catch (const std::exception &e) {
                qWarning("NFC-e: nfceConfig.ini não lido: %s", qUtf8Printable(errorText(e)));
            }
        }
        // The DANFCE prints, previews, opens its designer and asks for export files on the desktop.
        static ReportPrinter impressoraRelatorio(sistema);
        c->SetDispositivoRelatorio(&impressoraRelatorio);
        *componenteNFCe = c;
        return c;
    };
    TFrmDM::Factories().zovNFCeDataSets = [componenteNFCe, &sistema](const NfeDataSetsDesignSettings &design) {
        return nfce::CriaDataSetsNFCe(design, componenteNFCe->lock(), sistema);
    };
    // The component hands the schema package and the dictionary it is given to its datasets.
    TFrmDM::Factories().zovNFeDataSets = [componenteNFe, &sistema](const NfeDataSetsDesignSettings &design) {
        // The program's first start puts the dictionary where the configuration looks.
        nfe::InstalarArquivosNFe(nfce::PastaComArquivosDoPrograma(sistema.GetPathSistema(), QStringLiteral("NFe")),
                                 sistema.GetPathData());
        auto ds = std::make_shared<TzovNFeDataSets>();
        ds->SetValidaRegrasNegocio(design.validaRegrasNegocio);
        ds->SetValidaRegrasNegocioQuarm(design.validaRegrasKit);
        if (const auto c = componenteNFe->lock())
            c->LigarDataSets(ds);
        return ds;
    };
}

ServicosFiscais::ServicosFiscais(TFrmDM &dm)
{
    if (!dm.pArquivoAuxiliar())
        dm.SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>());
    if (!dm.pInfFilial())
        dm.SetInfFilial(std::make_shared<TInformacaoFilial>());
    TPdvECF &ecf = *dm.ECF();
    EcfStation::ConfiguraPadrao(ecf, dm.PdvEAD());

    m_estacao = std::make_unique<EcfStation>(ecf, EcfStation::caminhoIniEstacao(dm.Sistema()));
    m_estacao->setPropriedade(&dm.QryPropriedade());
    m_estacao->setInfFilial(dm.pInfFilial());

    m_renovacao = std::make_unique<RenovacaoPrograma>(dm.Sistema());
    m_md5 = std::make_unique<PafMd5List>(*m_renovacao, dm.Sistema());
    m_md5->setEcf(&ecf);
    m_md5->setEad(dynamic_cast<TPdvEAD *>(dm.PdvEAD()));

    m_arquivoAuxiliar =
        std::make_unique<PafAuxiliaryFile>(PafAuxiliaryFile::caminhoPadrao(dm.Sistema()), m_estacao->iniEstacao());
    m_arquivoAuxiliar->setEcf(&ecf);
    m_arquivoAuxiliar->setPropriedade(&dm.QryPropriedade());
    m_arquivoAuxiliar->setDestino(dm.pArquivoAuxiliar());
    PafMd5List *md5 = m_md5.get();
    m_arquivoAuxiliar->setGeraMD5([md5](const TArquivoAuxiliar &registro) { return md5->GeraMD5PAFECF(registro); });

    m_consultaCadastro = std::make_unique<ConsultaCadastroDoComponente>(dm);
}

ServicosFiscais::~ServicosFiscais() = default;

std::unique_ptr<TBlocoX> ServicosFiscais::criaBlocoX(TFrmDM &dm, QWidget *pai)
{
    if (!dm.pArquivoAuxiliar())
        return nullptr;
    BlocoXServicos s;
    s.mostraOcorrencias = [pai, &dm](const QStringList &linhas) {
        TFrmOcorrencias dialogo(pai, dm);
        dialogo.MemOcorrencia->setPlainText(linhas.join(QLatin1Char('\n')));
        dialogo.BtnLibera->setVisible(false);
        Messages::execModal(&dialogo);
    };
    s.abreManutencao = [pai](const QDate &obrigacao, const QString &serie) {
        const QString tela = QStringLiteral("TFrmFerBlocoX");
        TParametro parametro;
        parametro.AOwner = pai;
        parametro.Modal = true;
        parametro.Parametro = serie;
        parametro.Parametro2 = obrigacao.toString(QStringLiteral("MM/dd/yyyy"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QWidget *w = TFormulario::Abre(tela, parametro);
        QApplication::restoreOverrideCursor();
        if (w && !w->isVisible())
            delete w;
    };
    // The pending count goes to the maker's cloud; the driver ignores its failures.
    s.informaPendencias = [&dm](int quantidade) {
        AzureBlocoX b;
        b.token = installationCredential(InstallationCredential::CloudToken);
        b.contrato = contratoInstalacao();
        b.filial = Propriedades(dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
        b.quantidade = quantidade;
        TWebServiceNuvem(WebServiceNuvemConfig::daInstalacao()).SetAzureBlocoX(b);
    };
    s.urlProducao = configuracaoInstalacao(QStringLiteral("BLOCOX_URL_PRODUCAO")).trimmed();
    s.urlHomologacao = configuracaoInstalacao(QStringLiteral("BLOCOX_URL_HOMOLOGACAO")).trimmed();
    s.caFile = configuracaoInstalacao(QStringLiteral("BLOCOX_CA_FILE")).trimmed();
    const TInformacaoFilial filial = dm.pInfFilial() ? *dm.pInfFilial() : TInformacaoFilial();
    return std::make_unique<TBlocoX>(dm.Conexao(), dm.QryPropriedade(), filial, *dm.pArquivoAuxiliar(),
                                     dm.Sistema().GetPathDataSistema(), std::move(s));
}
