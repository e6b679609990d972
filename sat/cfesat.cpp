/*
 * Sets up the SAT component of a till from the station file and the issuer data passed in, and
 * reprints stored receipts. TCFeSATIni reads single keys and decodes the secret ones. The TCFeSAT
 * constructor encodes plain secrets first, then copies the settings into the component and its
 * layouts; the activation code and the MF-e switch are read again whenever they are needed. The
 * component calls back for codes and session numbers, and Dispositivo starts it on demand. Both
 * print methods load XML into the component's documents and share one layout, so they set its
 * filter anew on each call.
 */
#include <sat/cfesat.h>

#include <core/codepage1252.h>
#include <sat/leitor.h>

#include <core/inifile.h>
#include <core/sistema.h>
#include <platform/roots.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

namespace {

const QString cfesatSecao = QStringLiteral("CFESAT");
// Marks a stored value as encoded. Writing and reading both rely on it: with another marker,
// values already in the file would be taken for plain text and encoded a second time.
const QString cfesatMarca = QStringLiteral("{PWDEx}");

QString cfesatChave(const char *c)
{
    return QString::fromLatin1(c);
}

// A Windows path of the program ("C:\XML_MFE") on this machine's roots; a cfesatLocal path as it is.
QString cfesatLocal(const QString &pasta)
{
    // A drive letter counts even without backslashes: "C:/SAT/sat.dll" is mapped,
    // "/opt/sat/libsat.so" is returned unchanged. The size test protects at(1) on a text of one
    // character or none.
    if (pasta.contains(QLatin1Char('\\')) || (pasta.size() >= 2 && pasta.at(1) == QLatin1Char(':')))
        return PlatformRoots::mapWindowsPath(pasta);
    return pasta;
}

} // namespace

// ---- the station file --------------------------------------------------------------------------

const char *const TCFeSATIni::Segredos[] = {"edtCodigoAtivacao_text", "EdtAssinaturaSwHouse_Text", "EdtRedeSenha_Text",
                                            "EdtRedeProxySenha_Text", "EdtChaveAcessoValidador_Text",
                                            "EdtChaveRequisicao_Text", nullptr};

// Ended by nullptr, so a loop over the keys needs no count; a new key has to go in front of it.
const char *const TCFeSATIni::Chaves[] = {"edtCaminhoDLLSAT_Text",
                                          "EdtAssinaturaSwHouse_Text",
                                          "edtCodigoAtivacao_text",
                                          "ChkUTF8_Checked",
                                          "ChkMFE_Checked",
                                          "CbAmbienteCfe_ItemIndex",
                                          "seNumeroCaixa_value",
                                          "sePagCod_Value",
                                          "EdtRedeCodigo_Text",
                                          "EdtRedeDNS1_Text",
                                          "EdtRedeDNS2_Text",
                                          "EdtRedeGW_Text",
                                          "EdtRedeIP_Text",
                                          "EdtRedeMask_Text",
                                          "CbRedeProxy_ItemIndex",
                                          "EdtRedeProxyIP_Text",
                                          "EdtRedeProxyPorta_Value",
                                          "EdtRedeProxySenha_Text",
                                          "EdtRedeProxyUser_Text",
                                          "CBRedeSeg_ItemIndex",
                                          "EdtRedeSenha_Text",
                                          "EdtRedeSSID_Text",
                                          "rgRedeTipoInter_ItemIndex",
                                          "rgRedeTipoLan_ItemIndex",
                                          "EdtRedeUsuario_Text",
                                          "seLargura_Value",
                                          "seMargemDireita_Value",
                                          "seMargemEsquerda_Value",
                                          "seMargemTopo_Value",
                                          "seMargemFundo_Value",
                                          "CbTipoImpCfe_ItemIndex",
                                          "seViasCfe_Value",
                                          "CBLocalImpressaoCfe_Text",
                                          "EdtChaveAcessoValidador_Text",
                                          "EdtChaveRequisicao_Text",
                                          "ChkSalvaXmlMFE_Checked",
                                          "DEPastaXmlMFE_Text",
                                          "EdtDocFiscalCfe_Text",
                                          nullptr};

QString TCFeSATIni::Arquivo(const TSistema &sistema)
{
    // Joined without a separator, so the folder has to end in one.
    return sistema.GetPathDataSistema() + QStringLiteral("CFESAT.ini");
}

TCFeSATIni::TCFeSATIni(const TSistema &sistema) : TCFeSATIni(sistema, Arquivo(sistema)) {}

// Only the address of the system object is kept, so that object must outlive this one. The file is
// not touched yet.
TCFeSATIni::TCFeSATIni(const TSistema &sistema, const QString &arquivo) : m_sistema(&sistema), m_arquivo(arquivo) {}

QString TCFeSATIni::texto(const char *c, const QString &padrao) const
{
    // A new TIniFile serves each read and this class keeps no values of its own; the same goes for
    // the integer and logical reads below.
    return TIniFile(m_arquivo).ReadString(cfesatSecao, cfesatChave(c), padrao);
}

int TCFeSATIni::inteiro(const char *c, int padrao) const
{
    return TIniFile(m_arquivo).ReadInteger(cfesatSecao, cfesatChave(c), padrao);
}

bool TCFeSATIni::logico(const char *c, bool padrao) const
{
    return TIniFile(m_arquivo).ReadBool(cfesatSecao, cfesatChave(c), padrao);
}

// Accepts both forms of a secret. A value without the marker is returned as it stands; otherwise
// the 7 marker characters are cut off and the rest is decoded, so "{PWDEx}abc" hands "abc" to the
// decoder.
QString TCFeSATIni::segredo(const char *c) const
{
    const QString v = texto(c);
    if (!v.startsWith(cfesatMarca))
        return v;
    const QString decodificado = m_sistema->DecodePWDEx(v.mid(cfesatMarca.size()));
    // A decoded text made of the single character with code 1 counts as no secret.
    return decodificado == QString(QChar(1)) ? QString() : decodificado;
}

// Encodes in place the secrets that still stand in plain text. It can run at every start, and a
// missing file is no failure. False means that at least one write failed; the other keys are still
// attempted.
bool TCFeSATIni::ProtegeSegredos()
{
    if (!QFile::exists(m_arquivo))
        return true;
    TIniFile ini(m_arquivo);
    bool ok = true;
    for (int i = 0; Segredos[i]; ++i) {
        const QString v = ini.ReadString(cfesatSecao, cfesatChave(Segredos[i]), QString());
        // Skipping marked values is what makes a repeated run harmless: without it a secret would
        // be encoded once more each time.
        if (v.isEmpty() || v.startsWith(cfesatMarca))
            continue;
        // The write stands to the left of the && on purpose: with ok first, one failed write would
        // keep the later secrets from being written at all.
        ok =
            ini.WriteString(cfesatSecao, cfesatChave(Segredos[i]), cfesatMarca + m_sistema->EncodePWDEx(v, 0, 1)) && ok;
    }
    // Limits the file to its owner on every run, even when no value was rewritten. The outcome of
    // this step is not part of the return value.
    QFile::setPermissions(m_arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ok;
}

// ---- construction ------------------------------------------------------------------------------

TCFeSAT::TCFeSAT(const TSistema &sistema, const QString &mDOF_INF, const QString &mDOF_INE, const QString &mDOF_OSF,
                 const QImage &mDOF_LGM, int mNumeroSecao, const TCFeSATInstalacao &instalacao,
                 const QString &arquivoIni, ReportDevice *dispositivo)
    : m_ini(sistema, arquivoIni.isEmpty() ? TCFeSATIni::Arquivo(sistema) : arquivoIni),
      m_sat(std::make_unique<TPdvSAT>(static_cast<TPdvSATEventos *>(this), sistema.GetPathData())),
      m_integrador(std::make_unique<TPdvIntegrador>()),
      m_numeroSecao(mNumeroSecao)
{
    // Comes before the first secret is read. Its result can be ignored here because segredo copes
    // with plain and encoded values alike.
    m_ini.ProtegeSegredos();
    // Kept for the life of the object: GetsignAC answers with this copy, so a later change in the
    // file does not reach it.
    m_chaveZelto = m_ini.segredo("EdtAssinaturaSwHouse_Text");

    TPdvSAT &sat = *m_sat;
    sat.SetModelo(satDinamico_stdcall);
    sat.ArqLOG = sistema.GetPathUserSistemaLog() + QStringLiteral("PdvSAT.log");
    sat.SetNomeDLL(cfesatLocal(m_ini.texto("edtCaminhoDLLSAT_Text")));
    sat.Config.SetEhUTF8(m_ini.logico("ChkUTF8_Checked", true));
    sat.Config.emit_CNPJ = mDOF_INF;
    // The component gets a plain pointer; the integrator stays owned by this object.
    sat.Integrador = m_integrador.get();

    const QString osf = mDOF_OSF.trimmed().toUpper();
    // After trimming and upper-casing, " n " selects the normal regime. Anything other than N or
    // S, an empty text included, means Simples Nacional.
    sat.Config.emit_cRegTrib = (osf == QLatin1String("N") || osf == QLatin1String("S")) ? RTRegimeNormal : RTSimplesNacional;
    sat.Config.emit_cRegTribISSQN = RTISSNenhum;
    QString ie = mDOF_INE.trimmed();
    // Pads on the left towards 12 characters with at most ten zeros: a number of 9 characters gets
    // three, and an empty one becomes ten zeros.
    if (ie.size() < 12)
        ie.prepend(QString(std::min<qsizetype>(10, 12 - ie.size()), QLatin1Char('0')));
    sat.Config.emit_IE = ie;
    sat.Config.emit_IM.clear();
    sat.Config.emit_indRatISSQN = irNao;

    const bool mfe = MFe();
    const int ambiente = m_ini.inteiro("CbAmbienteCfe_ItemIndex", 1);
    // The test CNPJ and the test environment depend on the same two conditions, MF-e switched on
    // and index 1, and have to change together. Without MF-e the environment is production,
    // whatever index is stored.
    sat.Config.ide_CNPJ = ambiente == 1 && mfe ? instalacao.CNPJSoftwareHouseTeste : instalacao.CNPJSoftwareHouse;
    sat.Config.ide_tpAmb = mfe ? TfisTipoAmbiente(ambiente == 1 ? taHomologacao : taProducao) : taProducao;
    sat.Config.ide_numeroCaixa = m_ini.inteiro("seNumeroCaixa_value", 1);
    // A starting value: Dispositivo replaces it once the device reports a usable layout version.
    sat.Config.infCFe_versaoDadosEnt = 0.06;
    // The code page of the file, else UTF-8 as its switch says.
    const int paginaDeCodigo = m_ini.inteiro("sePagCod_Value", 0);
    if (paginaDeCodigo != 0)
        sat.Config.PaginaDeCodigo = quint16(paginaDeCodigo);

    const QString pastaSAT = sistema.GetPathDataSistema() + QStringLiteral("SAT");
    TPdvSATConfigArquivos &a = sat.ConfigArquivos;
    // Sales, cancellations and requests share one folder, so the prefixes AD and ADC tell the
    // first two apart by file name.
    a.SetPastaCFeVenda(pastaSAT);
    a.SetPastaCFeCancelamento(pastaSAT);
    a.SetPastaEnvio(pastaSAT);
    a.PrefixoArqCFe = QStringLiteral("AD");
    a.PrefixoArqCFeCanc = QStringLiteral("ADC");
    a.SalvarCFe = a.SalvarCFeCanc = a.SalvarEnvio = true;
    a.SepararPorCNPJ = true;
    a.SetSepararPorMes(true);

    TRede &r = sat.Rede;
    r.codigo = m_ini.texto("EdtRedeCodigo_Text");
    r.lanDNS1 = m_ini.texto("EdtRedeDNS1_Text");
    r.lanDNS2 = m_ini.texto("EdtRedeDNS2_Text");
    r.lanGW = m_ini.texto("EdtRedeGW_Text");
    r.lanIP = m_ini.texto("EdtRedeIP_Text");
    r.lanMask = m_ini.texto("EdtRedeMask_Text");
    r.proxy = m_ini.inteiro("CbRedeProxy_ItemIndex", 0);
    r.proxy_ip = m_ini.texto("EdtRedeProxyIP_Text");
    r.proxy_porta = m_ini.inteiro("EdtRedeProxyPorta_Value", 0);
    // Passwords have to go through segredo; texto would pass on the marker and the encoded text.
    r.proxy_senha = m_ini.segredo("EdtRedeProxySenha_Text");
    r.proxy_user = m_ini.texto("EdtRedeProxyUser_Text");
    // The stored index is cast directly, so the numeric values of TSegSemFio, and of
    // TTipoInterface and TTipoLan below, are part of the file's format: reordering an enumeration
    // changes the meaning of existing files.
    r.seg = TSegSemFio(m_ini.inteiro("CBRedeSeg_ItemIndex", 0));
    r.senha = m_ini.segredo("EdtRedeSenha_Text");
    r.SSID = m_ini.texto("EdtRedeSSID_Text");
    r.tipoInter = TTipoInterface(m_ini.inteiro("rgRedeTipoInter_ItemIndex", 0));
    r.tipoLan = TTipoLan(m_ini.inteiro("rgRedeTipoLan_ItemIndex", 0));
    r.usuario = m_ini.texto("EdtRedeUsuario_Text");

    // Applied to both layouts so that margins, copies, logo and printer agree. The defaults count
    // only for keys missing from the file.
    const auto configura = [&](TPdvSATExtratoClass &e) {
        e.Filtro = fiNenhum;
        e.ImprimeQRCode = true;
        e.MargemDireita = m_ini.inteiro("seMargemDireita_Value", 2);
        e.MargemEsquerda = m_ini.inteiro("seMargemEsquerda_Value", 2);
        e.MargemSuperior = m_ini.inteiro("seMargemTopo_Value", 10);
        e.MargemInferior = m_ini.inteiro("seMargemFundo_Value", 10);
        // Index 1 alone turns the preview on; a missing key reads as 0 and leaves it off.
        e.MostraPreview = m_ini.inteiro("CbTipoImpCfe_ItemIndex", 0) == 1;
        e.MostraSetup = true;
        // The name used until an e-mail run puts the path of its own PDF here.
        e.NomeDocumento = QStringLiteral("satcfe.pdf");
        e.NumCopias = m_ini.inteiro("seViasCfe_Value", 1);
        e.PictureLogo = mDOF_LGM;
        e.Impressora = m_ini.texto("CBLocalImpressaoCfe_Text");
        e.Site.clear();
        e.Sistema = QStringLiteral("Zelto");
        e.ImprimeMsgOlhoNoImposto = false;
        e.ImprimeEmUmaLinha = false;
    };
    m_fortes = std::make_unique<TPdvSATExtratoFortes>();
    configura(*m_fortes);
    // The paper width is set for this layout only, which is why it stands outside the shared
    // settings.
    m_fortes->LarguraBobina = m_ini.inteiro("seLargura_Value", 302);
    m_fortes->SetDispositivo(dispositivo);
    sat.SetExtrato(m_fortes.get());

    m_posPrinter = std::make_unique<TPdvPosPrinter>();
    m_escpos = std::make_unique<TPdvSATExtratoESCPOS>();
    configura(*m_escpos);
    m_escpos->SetPosPrinter(m_posPrinter.get());
}

TCFeSAT::~TCFeSAT()
{
    // The layouts unlink from the component as they go; the component first.
    m_sat.reset();
}

bool TCFeSAT::MFe() const
{
    // Read from the file on each call, so a changed switch affects the next session number, while
    // the environment and CNPJ chosen in the constructor stay as they were.
    return m_ini.logico("ChkMFE_Checked", false);
}

void TCFeSAT::GetcodigoDeAtivacao(QByteArray &Chave)
{
    // Encoded as Windows-1252, where an accented letter is a single byte: "ç" is E7, but would
    // take two bytes in UTF-8.
    Chave = CodePage1252::encode(m_ini.segredo("edtCodigoAtivacao_text"));
}

void TCFeSAT::GetsignAC(QByteArray &Chave)
{
    Chave = CodePage1252::encode(m_chaveZelto);
}

// The caller's number goes with the first MF-e request only: a session used twice could take an
// earlier request's reply as this one's.
void TCFeSAT::GetNumeroSessao(int &NumeroSessao)
{
    // Without MF-e the argument is left untouched, so the number the component came with stands.
    if (!MFe())
        return;
    // A caller's number below 1 counts as none given, and every request then draws its number at
    // random.
    if (m_numeroSecao >= 1 && !m_numeroSecaoUsado) {
        m_numeroSecaoUsado = true;
        NumeroSessao = m_numeroSecao;
        return;
    }
    int numero = int(QRandomGenerator::global()->bounded(999999));
    // The draw gives 0 to 999998. If it hits the caller's number it moves one up and wraps at the
    // end: 4711 becomes 4712, and 999998 becomes 0.
    if (numero == m_numeroSecao)
        numero = (numero + 1) % 999999;
    NumeroSessao = numero;
}

void TCFeSAT::Dispositivo()
{
    // An initialized device is not queried again, so the layout version is settled by the call
    // that started it.
    if (m_sat->Inicializado())
        return;
    m_sat->Inicializar();
    m_sat->ConsultarStatusOperacional();
    const QString versao = m_sat->Status.VER_LAYOUT.trimmed();
    // A blank, unreadable or non-positive version must not reach the configuration, so the 0.06 of
    // the constructor stays; a reported "0.08" replaces it.
    if (!versao.isEmpty() && TLeitor::LerDecimal(versao) > 0)
        m_sat->Config.infCFe_versaoDadosEnt = TLeitor::LerDecimal(versao);
}

// ---- stored receipts ---------------------------------------------------------------------------

Result<QString> TCFeSAT::ImprimeCfe(const QString &mFilePath, bool Email)
{
    // The tests run from cheap to specific: the file exists, it loads, and it has an ID, without
    // which the XML is not taken for a CF-e. A PdvError raised while loading becomes a Failure as
    // well, so the caller has one kind of error to handle here. Printing happens outside the try,
    // and its exceptions pass through.
    try {
        if (!QFileInfo::exists(mFilePath) || !m_sat->CFe.LoadFromFile(mFilePath) || m_sat->CFe.infCFe.ID.isEmpty())
            return Failure(QStringLiteral("Não foi possível ler o CF-e do arquivo: ") + mFilePath);
    } catch (const PdvError &e) {
        return Failure(QStringLiteral("Não foi possível ler o CF-e do arquivo: ") + mFilePath + QStringLiteral("\r") + e.message());
    }
    // The layout outlives the call, so a PDF filter left by an earlier e-mail run has to be taken
    // back before printing on paper.
    m_fortes->Filtro = fiNenhum;
    if (Email) {
        m_fortes->Filtro = fiPDF;
        QString pdf = mFilePath;
        const qsizetype p = pdf.indexOf(QLatin1String(".xml"));
        // Swaps the extension in place: "/x/AD35.xml" gives "/x/AD35.pdf". A path without ".xml"
        // is kept as it is.
        if (p >= 0)
            pdf.replace(p, 4, QStringLiteral(".pdf"));
        m_fortes->NomeDocumento = pdf;
        // A PDF of an earlier run is never taken for this one.
        QFile::remove(QFileInfo(pdf).path() + QLatin1Char('/') + QFileInfo(pdf).completeBaseName() + QStringLiteral(".pdf"));
    }
    // Cleared first so that a path returned below can only come from this print; an empty result
    // means that no PDF path was set.
    m_fortes->ArquivoPDF.clear();
    m_fortes->ImprimirExtrato(&m_sat->CFe);
    return m_fortes->ArquivoPDF;
}

Result<QString> TCFeSAT::ImprimeCfeCanc(const QString &mFilePath, const QString &mFilePathCan, bool Email)
{
    // Printing a cancellation needs both documents: the sale goes into CFe and the cancellation
    // into CFeCanc, each with its own message. If the second one fails, the sale just loaded stays
    // in the component.
    try {
        if (!QFileInfo::exists(mFilePath) || !m_sat->CFe.LoadFromFile(mFilePath) || m_sat->CFe.infCFe.ID.isEmpty())
            return Failure(QStringLiteral("Não foi possível ler o CF-e do arquivo: ") + mFilePath);
        if (!QFileInfo::exists(mFilePathCan) || !m_sat->CFeCanc.LoadFromFile(mFilePathCan) || m_sat->CFeCanc.infCFe.ID.isEmpty())
            return Failure(QStringLiteral("Não foi possível ler o cancelamento do arquivo: ") + mFilePathCan);
    } catch (const PdvError &e) {
        return Failure(QStringLiteral("Não foi possível ler o CF-e: ") + e.message());
    }
    m_fortes->Filtro = fiNenhum;
    if (Email) {
        m_fortes->Filtro = fiPDF;
        // Named after the cancellation file, so the PDF of the sale, which follows the sale's own
        // XML, is not replaced.
        QString pdf = mFilePathCan;
        const qsizetype p = pdf.indexOf(QLatin1String(".xml"));
        if (p >= 0)
            pdf.replace(p, 4, QStringLiteral(".pdf"));
        m_fortes->NomeDocumento = pdf;
        // Deletes the PDF of an earlier run. The name is rebuilt from the base name and so ends in
        // ".pdf" even if the path did not: for "recibo.txt" the file removed is "recibo.pdf".
        QFile::remove(QFileInfo(pdf).path() + QLatin1Char('/') + QFileInfo(pdf).completeBaseName() + QStringLiteral(".pdf"));
    }
    m_fortes->ArquivoPDF.clear();
    m_fortes->ImprimirExtratoCancelamento(&m_sat->CFe, &m_sat->CFeCanc);
    return m_fortes->ArquivoPDF;
}
