#include <core/dm_fiscalconfig.h>

#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <platform/certificados/certificatestore.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace {

const QString V = QStringLiteral("vm60");

// An error box per missing file; the configuration goes on.
void confereArquivo(const QString &arquivo, const QString &mensagem)
{
    if (!QFileInfo::exists(arquivo))
        Messages::error(mensagem);
}

} // namespace

struct FiscalNoteIssuer {
    int codigo = 0;
    QString modelo;
    int tipoCertificado = 0;
    QString certificado;
    int idToken = 0;
    QString token;
    QByteArray logo;
    QByteArray pfx;       // DOF_PFX: the A1 file imported on the record
    QString senhaPfx;     // DOF_SPF, as stored
};

FiscalNoteConfig::FiscalNoteConfig(const TSistema &sistema, FbDatabase &conexao, const TClientDataSet &propriedade,
                                   NfeComponent &nfe, NfeComponent &nfce)
    : m_sistema(sistema), m_db(conexao), m_propriedade(propriedade), m_nfe(nfe), m_nfce(nfce)
{
}

LoadConfigResult FiscalNoteConfig::LoadConfig(const QString &documento, const QString &cnpj, const QString &uf,
                                              const QString &protocolo)
{
    LoadConfigResult resultado = false;
    try {
        FiscalNoteIssuer emissor;
        bool ok = false;
        emissor.codigo = documento.trimmed().toInt(&ok);
        if (ok) {
            FbTransaction &tr = m_db.readTransaction();
            FbStatement st(tr, QStringLiteral("select * from DOCUMENTOFISCAL where DOF_COD = :COD"));
            st.setParam(QStringLiteral("COD"), emissor.codigo);
            st.execute();
            if (st.next()) {
                const auto col = [&](const char *nome) {
                    const int i = st.columnIndex(QLatin1String(nome));
                    return i < 0 ? QVariant() : st.value(i);
                };
                emissor.modelo = col("DOF_MOD").toString().trimmed();
                emissor.tipoCertificado = col("DOF_TPC").toInt();
                emissor.certificado = col("DOF_CER").toString();
                emissor.idToken = col("DOF_IDT").toInt();
                emissor.token = col("DOF_TOK").toString();
                emissor.logo = col("DOF_LGM").toByteArray();
                emissor.pfx = col("DOF_PFX").toByteArray();
                emissor.senhaPfx = col("DOF_SPF").toString();
            }
        }
        if (emissor.modelo == QLatin1String("55"))
            resultado = configuraNfe(emissor, cnpj, uf, protocolo);
        else if (emissor.modelo == QLatin1String("65"))
            resultado = configuraNfce(emissor, cnpj, uf, protocolo);
    } catch (const NfeComponentError &e) {
        return Failure(e.message());
    } catch (const FbError &e) {
        return Failure(e.message());
    }
    return resultado;
}

LoadConfigResult FiscalNoteConfig::configuraNfe(const FiscalNoteIssuer &emissor, const QString &cnpj, const QString &uf,
                                                const QString &protocolo)
{
    const Propriedades prop(m_propriedade);
    const QString data = m_sistema.GetPathData();
    const QString sys = m_sistema.GetPathDataSistema();
    const QString templates = data + QStringLiteral("Templates/") + V;
    const QString danfe = templates + QStringLiteral("/Danfe/");
    const QString dicionario = templates + QStringLiteral("/Conversor/NFeDataSets.xml");

    m_nfe.SetModoOperacao(prop.inteiro(QStringLiteral("PRS_AFEN")) == 2 ? ModoOperacaoNfe::Epec : ModoOperacaoNfe::Normal);

    confereArquivo(dicionario, QStringLiteral("Arquivo Templates\\") + V + QStringLiteral("\\Conversor\\NFeDataSets.xml não encontrado, favor verificar!"));
    confereArquivo(danfe + QStringLiteral("Retrato.rtm"), QStringLiteral("Arquivo (Retrato.rtm) não encontrado, favor verificar!"));
    confereArquivo(danfe + QStringLiteral("Paisagem.rtm"), QStringLiteral("Arquivo (Paisagem.rtm) não encontrado, favor verificar!"));
    confereArquivo(sys + QStringLiteral("nfeServidoresHom.ini"), QStringLiteral("Arquivo (nfeServidoresHom.ini) não encontrado, favor verificar!"));
    confereArquivo(sys + QStringLiteral("nfeServidoresProd.ini"), QStringLiteral("Arquivo (nfeServidoresProd.ini) não encontrado, favor verificar!"));

    m_nfe.SetVersaoEsquema(QStringLiteral("pl_009"), QString());
    m_nfe.SetVersaoManual(V);
    m_nfe.SetXMLDicionario(dicionario);

    NfeDanfeSettings &d = m_nfe.GetDanfeSettings();
    d.SetModeloRetrato(danfe + QStringLiteral("Retrato.rtm"));
    d.SetModeloPaisagem(danfe + QStringLiteral("Paisagem.rtm"));
    d.SetModeloDanfeSimplificado(danfe + QStringLiteral("RetratoSimplificado.rtm"));
    d.SetModeloRetratoCancelamento(danfe + QStringLiteral("RetratoSimplificadoEtiqueta.rtm"));
    d.SetModeloRTMCCe(danfe + QStringLiteral("RetratoSimplificado80mm.rtm"));

    const QString xmlDest = m_sistema.GetPathDataSistemaXMLDestinatario();
    m_nfe.SetDiretorioEsquemas(data + QStringLiteral("Esquemas"));
    m_nfe.SetDiretorioTemplates(data + QStringLiteral("Templates"));
    m_nfe.SetArquivoServidoresHom(sys + QStringLiteral("nfeServidoresHom.ini"));
    m_nfe.SetArquivoServidoresProd(sys + QStringLiteral("nfeServidoresProd.ini"));
    m_nfe.SetDiretorioDownloads(m_sistema.GetPathUserSistemaDocmentsTemp());
    m_nfe.SetDiretorioXmlDestinatario(xmlDest);
    m_nfe.SetDiretorioLog(xmlDest);
    m_nfe.SetDiretorioLogErro(xmlDest);

    const int ambiente = prop.inteiro(QStringLiteral("PRS_AAMB"));
    if (ambiente == 1)
        m_nfe.SetAmbiente(AmbienteNfe::Producao);
    else if (ambiente == 2)
        m_nfe.SetAmbiente(AmbienteNfe::Homologacao);

    configuraEmail(m_nfe);

    d.SetLineDelimiter(QStringLiteral("|"));
    d.SetInfCplMaxRow(7);
    d.SetInfCplMaxCol(68);
    d.SetImprimirDuplicata(prop.texto(QStringLiteral("PRS_IPDA")) == QLatin1String("S"));
    d.SetQtdeCopias(prop.inteiro(QStringLiteral("PRS_QTCD")));

    m_nfe.SetUF(uf);
    m_nfe.SetCNPJ(cnpj);
    carregaLogoMarca(m_nfe, emissor);
    if (const Result<> certificado = configuraCertificado(m_nfe, emissor, protocolo); !certificado)
        return Failure(certificado.message());
    return true;
}

LoadConfigResult FiscalNoteConfig::configuraNfce(const FiscalNoteIssuer &emissor, const QString &cnpj, const QString &uf,
                                                 const QString &protocolo)
{
    const Propriedades prop(m_propriedade);
    const QString data = m_sistema.GetPathData();
    const QString sys = m_sistema.GetPathDataSistema();
    if (!QFileInfo(data + QStringLiteral("NFCe")).isDir())
        return Failure(QStringLiteral("Favor instalar a NFC-e 4.00 9!"));
    const QString templates = data + QStringLiteral("NFCe/Templates/") + V;
    const QString dicionario = templates + QStringLiteral("/Conversor/NFCeDataSets.xml");
    const QString retrato = templates + QStringLiteral("/Danfce/Retrato.rtm");

    confereArquivo(dicionario, QStringLiteral("Arquivo NFCe\\Templates\\") + V + QStringLiteral("\\Conversor\\NFCeDataSets.xml não encontrado, favor verificar!"));
    confereArquivo(retrato, QStringLiteral("Arquivo (Danfce\\Retrato.rtm) não encontrado, favor verificar!"));
    confereArquivo(sys + QStringLiteral("nfceServidoresHom.ini"), QStringLiteral("Arquivo (nfceServidoresHom.ini) não encontrado, favor verificar!"));
    confereArquivo(sys + QStringLiteral("nfceServidoresProd.ini"), QStringLiteral("Arquivo (nfceServidoresProd.ini) não encontrado, favor verificar!"));

    const int ambiente = prop.inteiro(QStringLiteral("PRS_CAMB"));
    if (ambiente == 1)
        m_nfce.SetAmbiente(AmbienteNfe::Producao);
    else if (ambiente == 2)
        m_nfce.SetAmbiente(AmbienteNfe::Homologacao);

    m_nfce.SetVersaoManual(V);
    m_nfce.SetVersaoEsquema(QStringLiteral("pl_009o"), data + QStringLiteral("NFCe/erro"));
    m_nfce.SetDiretorioEsquemas(data + QStringLiteral("NFCe/Esquemas"));
    m_nfce.SetDiretorioTemplates(data + QStringLiteral("NFCe/Templates"));
    m_nfce.SetXMLDicionario(dicionario);

    NfeDanfeSettings &d = m_nfce.GetDanfeSettings();
    d.SetModeloDanfce(retrato);
    d.SetModeloDanfceMensagemEletronica(retrato);

    const QString xmlDest = m_sistema.GetPathDataSistemaXMLDestinatario();
    m_nfce.SetArquivoServidoresHom(sys + QStringLiteral("nfceServidoresHom.ini"));
    m_nfce.SetArquivoServidoresProd(sys + QStringLiteral("nfceServidoresProd.ini"));
    m_nfce.SetDiretorioXmlDestinatario(xmlDest);
    m_nfce.SetDiretorioLog(xmlDest);
    m_nfce.SetDiretorioLogErro(xmlDest);

    d.SetIdTokenNFCe(QStringLiteral("%1").arg(emissor.idToken, 6, 10, QLatin1Char('0')));
    d.SetTokenNFCe(emissor.token.trimmed());
    d.SetQtdeCopias(prop.inteiro(QStringLiteral("PRS_CQTC")));
    d.SetLineDelimiter(QStringLiteral("|"));
    d.SetInfCplMaxRow(7);
    d.SetInfCplMaxCol(68);
    d.SetExibirDetalhamento(prop.texto(QStringLiteral("PRS_CDET")) == QLatin1String("S"));

    configuraEmail(m_nfce);

    m_nfce.SetUF(uf);
    m_nfce.SetCNPJ(cnpj);
    carregaLogoMarca(m_nfce, emissor);
    if (const Result<> certificado = configuraCertificado(m_nfce, emissor, protocolo); !certificado)
        return Failure(certificado.message());
    return true;
}

Result<> FiscalNoteConfig::configuraCertificado(NfeComponent &componente, const FiscalNoteIssuer &emissor,
                                                const QString &protocolo)
{
    if (emissor.tipoCertificado == 0) {
        instalaCertificadoDoRegistro(emissor);
        try {
            componente.ListarCertificados();
            componente.SetTipoCertificado(TipoCertificado::Arquivo);
            componente.SetNomeCertificado(emissor.certificado);
        } catch (const NfeComponentError &) {
            // The file certificate is checked again when the note is signed.
        }
        return {};
    }
    if (emissor.tipoCertificado == 1 && protocolo.isEmpty()) {
        try {
            if (componente.GetTipoCertificado() != TipoCertificado::CartaoInteligente)
                componente.SetTipoCertificado(TipoCertificado::CartaoInteligente);
        } catch (const NfeComponentError &) {
            // Without the card the component is not fit to sign: the caller must stop.
            const QString semCartao =
                QStringLiteral("Nenhum recurso de cartão inteligente tipo A3 detectado, favor verificar!");
            Messages::information(semCartao);
            return Failure(semCartao);
        }
    }
    return {};
}

void FiscalNoteConfig::instalaCertificadoDoRegistro(const FiscalNoteIssuer &emissor)
{
    // Another till of the shop imported the certificate on the record: this station's store gets it
    // from there the first time, as the till that imported it did on saving.
    const QString nome = emissor.certificado.trimmed();
    const CertificateStore store;
    if (nome.isEmpty() || emissor.pfx.isEmpty() || emissor.senhaPfx.isEmpty() || !store.path(nome).isEmpty())
        return;
    QString erro;
    if (!store.install(nome, emissor.pfx, m_sistema.DecodePWDEx(emissor.senhaPfx).toUtf8(), nullptr, &erro))
        qWarning("Certificado %s do documento fiscal %d não instalado: %s", qUtf8Printable(nome), emissor.codigo,
                 qUtf8Printable(erro));
}

void FiscalNoteConfig::configuraEmail(NfeComponent &componente)
{
    int timeOut = 30000;
    int porta = 0;
    bool autenticacao = false;
    const QString arquivo = m_sistema.GetPathDataSistema() + QStringLiteral("nfeConfig.ini");
    if (!QFileInfo::exists(arquivo)) {
        Messages::information(QStringLiteral("Arquivo nfeConfig.ini não encontrado, Favor Verificar!"));
    } else {
        TIniFile ini(arquivo);
        bool ok = false;
        int v = ini.ReadString(QStringLiteral("MAIL"), QStringLiteral("TimeOut"), QString()).trimmed().toInt(&ok);
        if (ok)
            timeOut = v;
        v = ini.ReadString(QStringLiteral("MAIL"), QStringLiteral("PortaEmail"), QString()).trimmed().toInt(&ok);
        if (ok)
            porta = v;
        autenticacao = ini.ReadString(QStringLiteral("MAIL"), QStringLiteral("Autenticacao"), QString()).trimmed()
            == QLatin1String("S");
    }
    NfeEmailSettings &email = componente.GetEmailSettings();
    email.SetTimeOut(timeOut);
    email.SetPorta(porta);
    email.SetAutenticacao(autenticacao);
}

void FiscalNoteConfig::carregaLogoMarca(NfeComponent &componente, const FiscalNoteIssuer &emissor)
{
    // An issuer without a logo clears the previous issuer's.
    if (emissor.logo.isEmpty()) {
        componente.GetDanfeSettings().SetLogomarca(QString());
        return;
    }
    const QString arquivo = m_sistema.GetPathUserSistemaDocmentsTemp() + QStringLiteral("LGM_")
                            + QString::number(emissor.codigo) + QStringLiteral(".JPG");
    QSaveFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly) || file.write(emissor.logo) != emissor.logo.size() || !file.commit()) {
        componente.GetDanfeSettings().SetLogomarca(QString());
        return;
    }
    componente.GetDanfeSettings().SetLogomarca(arquivo);
}

bool CriaNfeConfigIni(const TSistema &sistema)
{
    const QString arquivo = sistema.GetPathDataSistema() + QStringLiteral("nfeConfig.ini");
    if (QFileInfo::exists(arquivo))
        return true;
    const QByteArray conteudo = QByteArrayLiteral("[NFE]\r\nFormVersion=0\r\nCbTipoImpDANFE_ItemIndex=1\r\n"
                                                  "CbTipoImpDANFCE_ItemIndex=1\r\nDEDirBackupXML_Text=\r\n"
                                                  "ChkEmailSendGrid_Checked=True");
    QSaveFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(conteudo);
    return file.commit();
}
