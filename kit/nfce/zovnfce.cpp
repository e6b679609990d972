/*
 * Holds the settings of the NFC-e component and carries its queries for service status, invoice
 * and receipt to the tax authority. Each query fills an Operacao with the names of its service and
 * hands it to executar, which validates and logs the request, sends it by SOAP or through the
 * Integrador's folders, and logs the extracted reply. GetGov and GetUtils create their objects on
 * first use and refresh their settings on every call, so the properties can be set in any order
 * before a query. Errors of the posting object are turned into the component's own exceptions,
 * which receive the error-log folder.
 */
#include <kit/nfce/zovnfce.h>
#include <platform/relogio.h>
#include <kit/nfce/zovnfceoperacao_p.h>

#include <core/inifile.h>
#include <kit/nfce/zovnfceconverter.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfcetemplates.h>
#include <kit/nfce/zovnfceutils.h>
#include <platform/espera.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>

namespace nfce {

namespace {

// Each entry is two letters, an equals sign and the numeric code. Readers cut it by position:
// "SP=35" gives "SP" from left(2) and "35" from mid(3), so a new entry must keep this shape.
const QStringList &listaUF()
{
    static const QStringList lista{
        QStringLiteral("AC=12"), QStringLiteral("AL=27"), QStringLiteral("AP=16"), QStringLiteral("AM=13"), QStringLiteral("BA=29"),
        QStringLiteral("CE=23"), QStringLiteral("DF=53"), QStringLiteral("ES=32"), QStringLiteral("GO=52"), QStringLiteral("MA=21"),
        QStringLiteral("MT=51"), QStringLiteral("MS=50"), QStringLiteral("MG=31"), QStringLiteral("PA=15"), QStringLiteral("PB=25"),
        QStringLiteral("PR=41"), QStringLiteral("PE=26"), QStringLiteral("PI=22"), QStringLiteral("RJ=33"), QStringLiteral("RN=24"),
        QStringLiteral("RS=43"), QStringLiteral("RO=11"), QStringLiteral("RR=14"), QStringLiteral("SC=42"), QStringLiteral("SP=35"),
        QStringLiteral("SE=28"), QStringLiteral("TO=17"), QStringLiteral("AN=91")};
    return lista;
}

// The name ends in a slash because callers append it straight to a folder. A value outside the
// enum reaches the throw after the switch.
QString pastaDoManual(TVersaoManual v, const QString &pathLog)
{
    switch (v) {
    case vm50: return QStringLiteral("vm50/");
    case vm50a: return QStringLiteral("vm50a/");
    case vm50b: return QStringLiteral("vm50b/");
    case vm60: return QStringLiteral("vm60/");
    }
    throw EzovNFCeVersaoManualException(QStringLiteral("Não foi possível completar o processo. A versão do manual não é válida."), pathLog);
}

// True is "-1" here, not "1". Both answers are non-empty, so MontarPrintSettings keeps a false
// flag in its list.
QString bool01(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// The folder part of a path (up to and with its last separator).
QString parteDaPasta(const QString &caminho)
{
    // Only the forward slash counts as a separator: "a/b/c.txt" gives "a/b/", and a text without a
    // slash gives an empty folder.
    const qsizetype at = caminho.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? QString() : caminho.left(at + 1);
}

} // namespace


// Presents the component's own e-mail settings through the general interface. It keeps a
// reference, not a copy, so a value set through GetEmailSettings lands directly in FEmailSettings.
class TzovNFCe::EmailAdapter : public NfeEmailSettings {
public:
    explicit EmailAdapter(TzovEmailSettings &s) : m_s(s) {}
    void SetTimeOut(int ms) override { m_s.SetTimeOut(ms); }
    void SetPorta(int porta) override { m_s.SetPorta(porta); }
    void SetAutenticacao(bool a) override { m_s.SetAutenticacao(a); }

private:
    TzovEmailSettings &m_s;
};

// The DANFCE's own values; the DANFE's templates and duplicates have no meaning here.
class TzovNFCe::DanfeAdapter : public NfeDanfeSettings {
public:
    explicit DanfeAdapter(TDanfceSettings &s) : m_s(s) {}
    // These calls are accepted and dropped, so code that configures through the shared interface
    // need not know which document it is dealing with.
    void SetModeloRetrato(const QString &) override {}
    void SetModeloPaisagem(const QString &) override {}
    void SetModeloDanfeSimplificado(const QString &) override {}
    void SetModeloRetratoCancelamento(const QString &) override {}
    void SetModeloRTMCCe(const QString &) override {}
    void SetImprimirDuplicata(bool) override {}
    void SetModeloDanfce(const QString &v) override { m_s.SetModeloDanfce(v); }
    void SetModeloDanfceMensagemEletronica(const QString &v) override { m_s.SetModeloDanfceMensagemEletronica(v); }
    void SetIdTokenNFCe(const QString &v) override { m_s.SetIdTokenNFCe(v); }
    void SetTokenNFCe(const QString &v) override { m_s.SetTokenNFCe(v); }
    void SetQtdeCopias(int v) override { m_s.SetQtdeCopias(v); }
    void SetLineDelimiter(const QString &v) override { m_s.SetLineDelimiter(v); }
    void SetInfCplMaxRow(int v) override { m_s.SetInfCplMaxRow(v); }
    void SetInfCplMaxCol(int v) override { m_s.SetInfCplMaxCol(v); }
    void SetExibirDetalhamento(bool v) override { m_s.SetExibirDetalhamento(v); }
    // The shared interface and the settings object use different names for the same value; it
    // later leaves in the print parameters as LogotipoEmitente.
    void SetLogomarca(const QString &v) override { m_s.SetLogotipoEmitente(v); }

private:
    TDanfceSettings &m_s;
};

// The adapters are bound to settings that live in this same object, so they share its lifetime.
// The posting and utility objects are not created here but on the first GetGov or GetUtils.
TzovNFCe::TzovNFCe(const CertificateStore &store, const QString &arquivoChaveProtecao)
    : ArquivoChaveProtecao(arquivoChaveProtecao),
      m_store(store),
      m_email(std::make_unique<EmailAdapter>(FEmailSettings)),
      m_danfe(std::make_unique<DanfeAdapter>(FDanfceSettings))
{
}

TzovNFCe::~TzovNFCe() = default;

// ---- properties -----------------------------------------------------------------------------

void TzovNFCe::SetVersaoManual(TVersaoManual v)
{
    // An enum may arrive as a cast integer, so the range is tested. A refused value leaves the
    // current version in place.
    if (int(v) < int(vm50) || int(v) > int(vm60))
        throw EzovNFCeVersaoManualException(QStringLiteral("O componente NFCe só aceita VersaoManual = vm50, vm50a, vm50b ou vm60"),
                                            FDiretorioLogErro);
    fVersaoManual = v;
}

void TzovNFCe::SetVersaoManual(const QString &versao)
{
    // The position in this list becomes the enum value, so the order has to follow TVersaoManual.
    // " VM60 " is trimmed and lowered, found at index 3 and stored as TVersaoManual(3).
    static const QStringList nomes{QStringLiteral("vm50"), QStringLiteral("vm50a"), QStringLiteral("vm50b"), QStringLiteral("vm60")};
    const int i = int(nomes.indexOf(versao.trimmed().toLower()));
    if (i < 0)
        throw NfeComponentError(QStringLiteral("O componente NFCe só aceita VersaoManual = vm50, vm50a, vm50b ou vm60"));
    fVersaoManual = TVersaoManual(i);
}

// The package name is converted before anything is stored, so an unknown name leaves the current
// schema version as it was. Component exceptions leave as NfeComponentError, the type the
// text-based setters report.
void TzovNFCe::SetVersaoEsquema(const QString &pacote, const QString &pastaErro)
{
    try {
        FVersaoEsquema = StrToVersaoEsquema(pacote, pastaErro);
        // The datasets are held by a weak pointer: this component does not keep them alive, and
        // with none attached only the field changes.
        if (const auto ds = m_dataSets.lock())
            ds->SetVersaoEsquema(int(FVersaoEsquema));
    } catch (const EzovException &e) {
        throw NfeComponentError(e.message());
    }
}

// The path is remembered even when no datasets are attached; attached ones receive it at once, and
// their refusal leaves as NfeComponentError.
void TzovNFCe::SetXMLDicionario(const QString &arquivo)
{
    FXMLDicionario = arquivo;
    try {
        if (const auto ds = m_dataSets.lock())
            ds->SetXMLDicionario(arquivo);
    } catch (const EzovException &e) {
        throw NfeComponentError(e.message());
    }
}

void TzovNFCe::SetUF(const QString &uf)
{
    // Blanks and case are forgiven, so " sp " is stored as "SP". An empty text is accepted here
    // and clears the state; CheckConfig is what refuses to work without one.
    const QString sigla = uf.trimmed().toUpper();
    if (!sigla.isEmpty()) {
        bool achou = false;
        for (const QString &l : listaUF())
            achou = achou || l.left(2) == sigla;
        if (!achou || sigla.size() != 2)
            throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("a sigla da UF %s, é inválida."), {uf}, FDiretorioLogErro);
    }
    FUF = sigla;
}

// Translates the stored state into its numeric code, "35" for "SP". With no state set nothing
// matches and the answer is empty.
QString TzovNFCe::GetCodigoUFLocal() const
{
    for (const QString &l : listaUF()) {
        if (l.left(2) == FUF)
            return l.mid(3);
    }
    return {};
}

// Production has to be asked for explicitly; any other value ends in homologation.
void TzovNFCe::SetAmbiente(AmbienteNfe ambiente)
{
    FAmbiente = ambiente == AmbienteNfe::Producao ? akProducao : akHomologacao;
}

// The configured text is stored as given and expanded at each reading.
QString TzovNFCe::ArquivoServidoresHom() const { return ExpandirDiretorio(FArquivoServidoresHom); }
QString TzovNFCe::ArquivoServidoresProd() const { return ExpandirDiretorio(FArquivoServidoresProd); }

// An empty setting is replaced by the default in the field itself. The folder is only named here;
// CheckConfig is where it gets created.
QString TzovNFCe::DiretorioLog()
{
    if (FDiretorioLog.isEmpty())
        FDiretorioLog = QStringLiteral("Log\\");
    QString pasta = ExpandirDiretorio(FDiretorioLog);
    IncluirBarraDiretorio(pasta);
    return pasta;
}

// Unlike the log folder, this one is expanded once, created immediately and stored in its final
// form, because it is handed as it stands to the exceptions raised throughout the class. Attached
// datasets get the same folder.
void TzovNFCe::SetDiretorioLogErro(const QString &pasta)
{
    QString p = ExpandirDiretorio(pasta.isEmpty() ? QStringLiteral("LogErro\\") : pasta);
    IncluirBarraDiretorio(p);
    QDir().mkpath(p);
    FDiretorioLogErro = p;
    if (const auto ds = m_dataSets.lock())
        ds->SetDiretorioLogErro(p);
}

// Common road of the template and schema folders: the default fills an empty field, the expanded
// path is cut after its last slash, and the subfolder of the current manual is appended. With vm60
// the result ends in "vm60/".
QString TzovNFCe::pastaComVersao(QString &campo, const QString &padrao)
{
    if (campo.isEmpty())
        campo = padrao;
    QString pasta = parteDaPasta(ExpandirDiretorio(campo));
    // This has to come before the append, so that a configured folder that already names a version
    // does not end up with two.
    RemoverVersaoDiretorio(pasta);
    return pasta + pastaDoManual(fVersaoManual, FDiretorioLogErro);
}

QString TzovNFCe::DiretorioTemplates() { return pastaComVersao(FDiretorioTemplates, QStringLiteral("Templates\\")); }
QString TzovNFCe::DiretorioEsquemas() { return pastaComVersao(FDiretorioEsquemas, QStringLiteral("Esquemas\\")); }
QString TzovNFCe::GetDiretorioTemplatesUF() { return DiretorioTemplates() + FUF + QLatin1Char('/'); }

// Every reading also tries to create the folder. A failed creation is not reported here;
// CheckConfig notices it by testing the path afterwards.
QString TzovNFCe::DiretorioXmlDestinatario()
{
    QString p = ExpandirDiretorio(fDiretorioXmlDestinatario);
    IncluirBarraDiretorio(p);
    QDir().mkpath(p);
    return p;
}

void TzovNFCe::SetDiretorioXmlDestinatario(const QString &pasta)
{
    fDiretorioXmlDestinatario = pasta;
    IncluirBarraDiretorio(fDiretorioXmlDestinatario);
}

// An unset folder falls back to Temp, and the folder is created on each reading, so callers may
// write into it straight away.
QString TzovNFCe::DiretorioTemporario()
{
    if (fDirTemp.isEmpty())
        fDirTemp = QStringLiteral("Temp\\");
    QString p = ExpandirDiretorio(fDirTemp);
    IncluirBarraDiretorio(p);
    QDir().mkpath(p);
    return p;
}

// An empty argument keeps a folder chosen earlier. Only when there is none does the one from
// GetTempDir take its place.
void TzovNFCe::SetDiretorioTemporario(const QString &pasta)
{
    if (!pasta.isEmpty())
        fDirTemp = ExpandirDiretorio(pasta);
    if (fDirTemp.isEmpty())
        fDirTemp = ExpandirDiretorio(TzovVerUdidu::GetTempDir());
    QDir().mkpath(fDirTemp);
}

// The name is read from the certificate file on first need and then kept. It needs
// CaminhoCertificado; without a path and without a stored name the answer is empty.
QString TzovNFCe::NomeCertificado()
{
    if (FNomeCertificado.isEmpty() && !CaminhoCertificado.isEmpty()) {
        try {
            FNomeCertificado = GetGov().CertificateNameByPath();
        } catch (const EFiscalXmlError &e) {
            throw EzovCertStoreException(e.message(), FDiretorioLogErro);
        }
    }
    return FNomeCertificado;
}

// Storing comes before GetGov on purpose: GetGov passes FNomeCertificado to the posting object, so
// in the other order CheckCertificate would run with the previous name. An empty name is stored
// without a check.
void TzovNFCe::SetNomeCertificadoTexto(const QString &nome)
{
    FNomeCertificado = nome;
    TzovVirA &gov = GetGov();
    if (nome.isEmpty())
        return;
    try {
        gov.CheckCertificate();
    } catch (const EFiscalXmlError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
}

// The same setting for callers of the shared interface, which get NfeComponentError instead of the
// component's exception types.
void TzovNFCe::SetNomeCertificado(const QString &nome)
{
    try {
        SetNomeCertificadoTexto(nome);
    } catch (const EzovException &e) {
        throw NfeComponentError(e.message());
    }
}

::TipoCertificado TzovNFCe::GetTipoCertificado() const { return ::TipoCertificado::Arquivo; }

// Nothing is stored: the type is fixed to a file, so the call either agrees with that or throws.
void TzovNFCe::SetTipoCertificado(::TipoCertificado tipo)
{
    if (tipo != ::TipoCertificado::Arquivo)
        throw NfeComponentError(QStringLiteral("Somente certificados A1 (arquivo PKCS#12) são aceitos por este componente."));
}

NfeEmailSettings &TzovNFCe::GetEmailSettings() { return *m_email; }
NfeDanfeSettings &TzovNFCe::GetDanfeSettings() { return *m_danfe; }

// ---- the posting and utility objects ----------------------------------------------------------

TzovVerUdidu &TzovNFCe::GetUtils()
{
    // Created on first use. The logging flag is copied again at every call, so switching
    // SalvarLogsEmDisco takes effect at the next GetUtils.
    if (!FUtils)
        FUtils = std::make_unique<TzovVerUdidu>();
    FUtils->SetSaveLogToFile(SalvarLogsEmDisco);
    return *FUtils;
}

// The way to reach the posting object with current settings. The content type is fixed once at
// creation, while ConfigurarGov repeats the rest on every call, so changed properties need no
// notification of their own.
TzovVirA &TzovNFCe::GetGov()
{
    if (!FGov) {
        FGov = std::make_unique<TzovVirA>(m_store);
        FGov->Configure(QStringLiteral("ContentType"), QStringLiteral("application/soap+xml;charset=UTF-8;"));
        FTipoCertificado = ckFile;
    }
    ConfigurarGov();
    return *FGov;
}

// Copies the properties into the posting object as name and text pairs. FGov must already exist;
// GetGov creates it just before calling.
void TzovNFCe::ConfigurarGov()
{
    TzovVirA &g = *FGov;
    g.Configure(QStringLiteral("TipoCertificado"), FTipoCertificado == ckMemory ? QStringLiteral("ckMemory") : QStringLiteral("ckFile"));
    g.Configure(QStringLiteral("IgnoreInvalidCertificates"), IgnoreInvalidCertificates ? QStringLiteral("1") : QStringLiteral("0"));
    // Zero or a negative value is not passed on, so the posting object keeps the time limit it
    // has.
    if (TimeOut > 0)
        g.Configure(QStringLiteral("TimeOut"), QString::number(TimeOut));
    // These three are passed even when empty, so clearing the proxy or its user takes effect at
    // the next call.
    g.Configure(QStringLiteral("Senha"), Senha);
    g.Configure(QStringLiteral("Proxy"), Proxy);
    g.Configure(QStringLiteral("Usuario"), Usuario);
    // The default list is written back to the field, so a blank setting is resolved only once.
    if (FHttpLibs.trimmed().isEmpty())
        FHttpLibs = QStringLiteral("wininet,sbb");
    g.Configure(QStringLiteral("HttpLibs"), FHttpLibs);
    g.Configure(QStringLiteral("CAFile"), ArquivoCA);
    if (!CaminhoCertificado.isEmpty())
        g.Configure(QStringLiteral("CaminhoCertificado"), CaminhoCertificado);
    if (!FNomeCertificado.isEmpty())
        g.Configure(QStringLiteral("NomeCertificado"), FNomeCertificado);
    if (!SenhaCertificado.isEmpty())
        g.Configure(QStringLiteral("SenhaCertificado"), SenhaCertificado);
}

// ---- configuration and certificates -----------------------------------------------------------

void TzovNFCe::CheckConfig()
{
    // The first failing test throws, so one problem is reported at a time. The queries call this
    // before they touch the certificate or load a template.
    const QString log = FDiretorioLogErro;
    if (FUF.isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("O campo UF está vazio."), log);
    if (FCNPJ.isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("O campo CNPJ está vazio."), log);
    // Only the length is tested. A CNPJ written with its dots, slash and dash has 18 characters
    // and is refused; the 14 digits go alone.
    if (FCNPJ.size() != 14)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("O CNPJ não possui 14 digitos. %s"), {FCNPJ}, log);
    const QString pastaLog = DiretorioLog();
    // mkdir creates just the last level, so a missing parent folder ends in this exception too.
    if (!QFileInfo(pastaLog).isDir() && !QDir().mkdir(pastaLog))
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("O diretório para salvar os Logs, é inválido. %s"), {pastaLog}, log);
    // The homologation list is required in both environments, the production list only when
    // working in production.
    if (!QFileInfo(ArquivoServidoresHom()).isFile())
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("Caminho dos servidores de Homologação inválido. %s"),
                                                      {ArquivoServidoresHom()}, log);
    if (FAmbiente == akProducao && !QFileInfo(ArquivoServidoresProd()).isFile())
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("Caminho dos servidores de Produção inválido. %s"),
                                                      {ArquivoServidoresProd()}, log);
    const QString xmlDest = DiretorioXmlDestinatario();
    // DiretorioXmlDestinatario has just tried to create the folder, so a path that still is not a
    // folder means the creation failed.
    if (!QFileInfo(xmlDest).isDir())
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("O caminho configurado para salvar o XMLDestinatario é inválido. %s"),
                                                      {xmlDest}, log);
    if (MaxSizeLoteEnvio < 1)
        throw EzovNFCeCheckParamsException(QStringLiteral("O tamanho máximo para o lote está com valor menor que um."), log);
}

// Same listing as the overload with a pointer, for callers that expect a returned list and
// NfeComponentError.
QStringList TzovNFCe::ListarCertificados()
{
    QStringList lista;
    try {
        ListarCertificados(&lista);
    } catch (const EzovException &e) {
        throw NfeComponentError(e.message());
    }
    return lista;
}

void TzovNFCe::ListarCertificados(QStringList *aList)
{
    if (!aList)
        throw EzovNFCeCheckParamsException(QStringLiteral("A lista do certificado não foi instanciada. "), FDiretorioLogErro);
    // The caller's list is replaced, not extended, and only after the reading succeeded; on an
    // error it keeps its earlier contents.
    try {
        *aList = GetGov().ListCertificates();
    } catch (const EFiscalXmlError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
}

bool TzovNFCe::RemoverCertificado(const QString &aNome)
{
    try {
        return GetGov().RemoveCertificate(aNome);
    } catch (const EFiscalXmlError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
}

QDateTime TzovNFCe::GetVencimentoCertificado()
{
    try {
        return GetGov().CertificateExpiration();
    } catch (const EFiscalXmlError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
}

// Uses the path and password given in the call, and leaves the component's stored certificate name
// unchanged.
QString TzovNFCe::GetNomeCertificadoViaCaminho(const QString &aCaminho, const QString &aSenha)
{
    try {
        return GetGov().CertificateNameByPath(aCaminho, aSenha.toUtf8());
    } catch (const EFiscalXmlError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
}

// Accepts a schema package only if it belongs to the manual version in use. The current package is
// not changed; this is purely a check that returns or throws.
void TzovNFCe::ValidarVersaoEsquema(const QString &aNome)
{
    const TVersaoEsquema v = StrToVersaoEsquema(aNome, FDiretorioLogErro);
    if (VersaoEsquemaToVersaoManual(int(v), FDiretorioLogErro) == fVersaoManual)
        return;
    QList<TVersaoEsquema> doManual;
    // Reached only on a mismatch, to list the usable packages in the message. The loop walks the
    // enum from pl_006n to pl_009o, so a package added outside these ends is not offered until the
    // bounds move.
    for (int i = int(pl_006n); i <= int(pl_009o); ++i) {
        if (VersaoEsquemaToVersaoManual(i, FDiretorioLogErro) == fVersaoManual)
            doManual << TVersaoEsquema(i);
    }
    throw EzovNFCeVersaoEsquemaInvalidaException(
        QStringLiteral("Versão esquema não condiz com a versão manual definida, utilize ( ") + VersoesEsquemaToStr(doManual) + QStringLiteral(" )."),
        FDiretorioLogErro);
}

// ---- templates and print parameters ------------------------------------------------------------

QString TzovNFCe::LoadTemplate(const QString &aXMLFileName)
{
    // The folder passed already ends in the manual's subfolder, so a template always comes from
    // the set of the current version.
    return TzovNFCeTemplates::CarregarTemplate(fVersaoManual, FUF, aXMLFileName, DiretorioTemplates(), FDiretorioLogErro);
}

// Keeps two cases apart: a missing file throws, while a missing key gives the default and lets the
// caller decide.
QString TzovNFCe::lerServidor(const QString &arquivo, const QString &secao, const QString &chave, const QString &padrao) const
{
    if (!QFileInfo(arquivo).isFile())
        throw EzovFileNotFoundException::CreateFmt(QStringLiteral("O arquivo de servidores informado não existe: %s"), {arquivo},
                                                   FDiretorioLogErro);
    return TIniFile(arquivo).ReadString(secao, chave, padrao);
}

// Builds the name=value list for printing from the DANFCE settings and the server lists. Both
// lists are read whatever the environment, so either file missing ends in the exception of
// lerServidor.
QStringList TzovNFCe::MontarPrintSettings()
{
    const QString prod = ArquivoServidoresProd();
    const QString hom = ArquivoServidoresHom();
    const QString manual = VersaoManualToStr(fVersaoManual);
    const QString chave = FUF + QLatin1Char('_') + manual;
    const QString secao = QStringLiteral("URLQRCODE");
    // The key with the manual version is tried first, then the state alone. For SP that means
    // "SP_" followed by the version text, then "SP", so one entry can serve several versions.
    QString urlProd = lerServidor(prod, secao, chave, {});
    if (urlProd.isEmpty())
        urlProd = lerServidor(prod, secao, FUF, {});
    QString urlHom = lerServidor(hom, secao, chave, {});
    if (urlHom.isEmpty())
        urlHom = lerServidor(hom, secao, FUF, FUF);

    const TDanfceSettings &d = FDanfceSettings;
    const QList<QPair<QString, QString>> valores{
        {QStringLiteral("QtdeCopias"), QString::number(d.QtdeCopias())},
        {QStringLiteral("Versao"), manual},
        {QStringLiteral("LogotipoEmitente"), d.LogotipoEmitente()},
        {QStringLiteral("FraseContingencia"), d.FraseContingencia()},
        {QStringLiteral("FraseHomologacao"), d.FraseHomologacao()},
        {QStringLiteral("VersaoManual"), manual},
        {QStringLiteral("LineDelimiter"), d.LineDelimiter()},
        {QStringLiteral("InfCplMaxCol"), QString::number(d.InfCplMaxCol())},
        {QStringLiteral("InfCplMaxRow"), QString::number(d.InfCplMaxRow())},
        {QStringLiteral("InfCplQuebrarLinhaAut"), bool01(d.InfCplQuebrarLinhaAut())},
        {QStringLiteral("ModeloDanfce"), d.ModeloDanfce()},
        {QStringLiteral("ModeloDanfceMensagemEletronica"), d.ModeloDanfceMensagemEletronica()},
        {QStringLiteral("URLSefazProd"), urlProd},
        {QStringLiteral("URLSefazHom"), urlHom},
        {QStringLiteral("ExibirDetalhamento"), bool01(d.ExibirDetalhamento())},
        {QStringLiteral("ExibirAcrescimoEDesconto"), bool01(d.ExibirAcrescimoEDesconto())},
        {QStringLiteral("ImprimirFrete"), bool01(d.ImprimirFrete())},
        {QStringLiteral("ImprimirFreteProduto"), bool01(d.ImprimirFreteProduto())},
        {QStringLiteral("ImprimirISSQNProduto"), bool01(d.ImprimirISSQNProduto())},
        {QStringLiteral("ImprimecAut"), bool01(d.ImprimecAut())},
        {QStringLiteral("MensagemIcmsMonofasico"), bool01(d.MensagemIcmsMonofasico())},
        {QStringLiteral("ParamsAvancados"), d.ParamsAvancados()},
        {QStringLiteral("UFConfigIni"), FUF},
    };
    // The list is a member and is rebuilt on each call; without the clear, repeated printing would
    // pile up duplicate names.
    FPrintSettings.clear();
    for (const auto &[nome, valor] : valores) {
        // Empty values are left out altogether, so a reader of the list has to treat an absent
        // name as not configured.
        if (!valor.isEmpty())
            FPrintSettings << nome + QLatin1Char('=') + valor;
    }
    return FPrintSettings;
}

// ---- the web-service road ------------------------------------------------------------------------

QString TzovNFCe::GetServidoresIni() const
{
    return FAmbiente == akProducao ? ArquivoServidoresProd() : ArquivoServidoresHom();
}

// Lets the server list override a SOAP name for one state. The section is the state, so
// "SoapActionStatus" under SP replaces the built-in action there and nowhere else.
QString TzovNFCe::GetNomeSoap(const QString &aChave, const QString &aPadrao)
{
    const QString valor = lerServidor(GetServidoresIni(), FUF, aChave, {});
    return valor.isEmpty() ? aPadrao : valor;
}

// Unlike the SOAP names, an address has no built-in default: a missing or blank entry stops the
// operation with the key and the file in the message.
QString TzovNFCe::GetUrlServico(const QString &aChave)
{
    const QString arquivo = GetServidoresIni();
    const QString url = lerServidor(arquivo, FUF, aChave, {}).trimmed();
    if (url.isEmpty())
        throw EzovNFCeAddressException::CreateFmt(QStringLiteral("Servidor para %s não definido no arquivo: %s"), {aChave, arquivo},
                                                  FDiretorioLogErro);
    return url;
}

// Checks the request before it leaves. A document that names its own schemaLocation is validated
// against the schema folder; otherwise Mapping.txt tells which XSD belongs to the command.
void TzovNFCe::ValidarEsquemaComando(const QString &aXml, const QString &aComando)
{
    TzovVerUdidu &u = GetUtils();
    const QString esquemas = DiretorioEsquemas();
    try {
        if (aXml.contains(QLatin1String("schemaLocation"))) {
            u.ValidateSchemaByDirectory(aXml, esquemas);
            return;
        }
        const QString mapping = esquemas + QStringLiteral("Mapping.txt");
        if (!QFileInfo(mapping).isFile())
            throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo %s utilizado na validação de esquema, não foi encontrado"),
                                                       {mapping}, FDiretorioLogErro);
        // The command is the key: "STATUS" is looked up in section ValidarXML, and its value is a
        // file name relative to the schema folder. A new command needs its line there, or it is
        // refused.
        const QString xsd = TIniFile(mapping).ReadString(QStringLiteral("ValidarXML"), aComando, {}).trimmed();
        if (xsd.isEmpty())
            throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("Não foi encontrado mapeamento de XSD para o comando %s "), {aComando},
                                                          FDiretorioLogErro);
        u.ValidateSchema(aXml, GetNamespaceNFe(), esquemas + xsd);
    } catch (const EFiscalXmlError &e) {
        // The detailed list is saved before the exception leaves, because the exception carries
        // only the summary message.
        FErrosValidador = u.ValidatorErrors();
        throw EzovSchemaValidationException(e.message(), FDiretorioLogErro);
    }
}

// Strips the transport from a reply in a fixed order: a known result element, a SOAP fault, the
// first child of the body, and finally the text exactly as it came. The order matters, since a
// fault is itself a child of the body.
QString TzovNFCe::ExtrairRetorno(const QString &aRetorno)
{
    try {
        TzovVerUdidu &u = GetUtils();
        // The soap prefix used in the paths below is bound to the namespace found in this reply,
        // whatever prefix the reply itself uses.
        const QString ns = QStringLiteral("xmlns:soap=\"%1\"").arg(u.GetXMLNamespace(aRetorno));
        QString valor;
        // Matching by local name ignores prefixes and nesting, so the same search works on a bare
        // result and on a full envelope.
        for (const char *nome : {"retConsStatServ", "retConsSitNFe", "retEnviNFe", "retInutNFe", "retEnvEvento", "retConsGTIN"}) {
            if (u.XPathSelectSingleNode(aRetorno, QStringLiteral("//*[local-name()=\"%1\"]").arg(QLatin1String(nome)), &valor, ns))
                return valor;
        }
        // A fault arrives inside the envelope's body as well: it is read before the body's
        // first child would be taken for a reply.
        const QString fault = QStringLiteral("./soap:Fault/soap:Reason/soap:Text");
        const QString faultNoCorpo = QStringLiteral("./soap:Envelope/soap:Body/soap:Fault/soap:Reason/soap:Text");
        if (u.XPathSelectSingleNode(aRetorno, fault, &valor, ns) || u.XPathSelectSingleNode(aRetorno, faultNoCorpo, &valor, ns)) {
            // A fault that mentions an error is logged and the whole reply goes back; any other
            // fault gives just its text. "Error in service" therefore returns the envelope,
            // "Service busy" only those two words.
            if (TzovVerUdidu::RegexIsMatchInsensitive(valor, QStringLiteral("(Erro|excecao|Error)"))) {
                try {
                    throw EzovNFCeException(valor, FDiretorioLogErro);
                } catch (const EzovNFCeException &) {
                    // Raised for the line it writes to the error log; the reply goes back to the caller.
                    return aRetorno;
                }
            }
            return valor;
        }
        if (u.XPathSelectSingleNode(aRetorno, QStringLiteral("./soap:Envelope/soap:Body/*"), &valor, ns))
            return valor;
    } catch (const PdvError &) {
        // A reply that is not XML is handed back as it came.
    }
    // Also reached by readable XML in which none of the searches found anything.
    return aRetorno;
}

// The common road of the queries: validate, log, send, extract, log again. A non-empty
// prefixoFalha changes how sending errors reach the caller, and nomeRetorno receives the log name
// of the reply for those who process it further.
QString TzovNFCe::executar(const Operacao &op, const QString &pedido, const QString &id, const QString &prefixoFalha, QString *nomeRetorno)
{
    // Validation comes first, so a request with a wrong structure is neither logged nor sent.
    ValidarEsquemaComando(pedido, op.comando);
    TzovVerUdidu &u = GetUtils();
    const QString pastaLog = DiretorioLog();
    u.Log(pedido, op.sufixoPedido, id, {}, pastaLog);

    QString resposta;
    try {
    // The Integrador is used only when it is switched on and the operation names a method for it.
    // An operation without one, such as the receipt query, is posted directly even then.
    if (FIntegrador.Ativar && !op.metodoIntegrador.isEmpty()) {
        resposta = viaIntegrador(op, pedido);
    } else {
        // Escaping is left to the moment of sending, so validation and log work on the readable
        // XML.
        resposta = postarSoap(op, op.escapar ? TzovVerUdidu::Escape(pedido) : pedido);
    }
    } catch (const PdvError &e) {
        // Without a prefix the original exception passes through with its type, so the caller can
        // still tell a missing connection from a missing answer. With one, everything becomes
        // EzovNFCeConsultaException.
        if (prefixoFalha.isEmpty())
            throw;
        throw EzovNFCeConsultaException(prefixoFalha + e.message(), FDiretorioLogErro);
    }
    const QString retorno = ExtrairRetorno(resposta);
    // Without an identifier there is no name to build; the status query gives none, and its
    // nomeRetorno would be empty.
    const QString nome = id.isEmpty() ? QString() : u.GetLogFileName(op.sufixoRetorno, id);
    u.Log(retorno, op.sufixoRetorno, id, nome, pastaLog);
    if (nomeRetorno)
        *nomeRetorno = nome;
    return retorno;
}

QString TzovNFCe::postarSoap(const Operacao &op, const QString &corpo)
{
    // Every post to the authority first refreshes lists that are 4 hours old.
    UpdateIniServidores();
    // Names and address are read after the refresh, so this very post uses the new lists. The
    // group completes each key: "Status" gives SoapActionStatus, ResultTagStatus and
    // TargetNamespaceStatus.
    const QString acao = GetNomeSoap(QStringLiteral("SoapAction") + op.grupo, op.acao);
    const QString tag = GetNomeSoap(QStringLiteral("ResultTag") + op.grupo, op.tag);
    const QString ns = GetNomeSoap(QStringLiteral("TargetNamespace") + op.grupo, op.ns);
    const QString url = GetUrlServico(op.chave);
    const QString modelo = LoadTemplate(op.soap);
    // The number of arguments must fit the template: under vm60 the envelope takes only the body,
    // unless the operation asks for the state header; older versions take the state code first and
    // the body second.
    const QString envelope = fVersaoManual == vm60 && !op.cabecalhoUF ? FormatMsg(modelo, {corpo}) : FormatMsg(modelo, {GetCodigoUFLocal(), corpo});
    // The two specific failures are caught before the general one, so the caller learns whether
    // the connection or just the answer was missing.
    try {
        return GetGov().PostSOAP(url, envelope, acao, tag, ns);
    } catch (const EFiscalSemConexao &e) {
        throw EzovNFCeSemConexaoException(e.message(), FDiretorioLogErro);
    } catch (const EFiscalSemResposta &e) {
        throw EzovNFCeSemRespostaException(e.message(), FDiretorioLogErro);
    } catch (const EFiscalXmlError &e) {
        throw EzovNFCeException(e.message(), FDiretorioLogErro);
    }
}

// Wraps the same SOAP envelope in the Integrador's own message and exchanges it through files
// instead of the network. Both sides of the exchange are logged here, besides the plain request
// and reply that executar logs.
QString TzovNFCe::viaIntegrador(const Operacao &op, const QString &pedido)
{
    const QString versaoDados = VersaoManualToVersaoLayout(fVersaoManual);
    const QString corpo = op.escapar ? TzovVerUdidu::Escape(pedido) : pedido;
    const QString modelo = LoadTemplate(op.soap);
    const QString envelope = fVersaoManual == vm60 ? FormatMsg(modelo, {corpo}) : FormatMsg(modelo, {GetCodigoUFLocal(), corpo});
    TzovVerUdidu &u = GetUtils();
    // The whole envelope travels as Base64 text, so its markup does not mix with that of the
    // surrounding message.
    const QString dados = TzovVerUdidu::EncodeBase64(envelope);
    // The status message has a field of its own for the state code, which is read back from the
    // finished envelope; the general query message has none.
    const QString integrador = op.comando == QLatin1String("STATUS")
        ? MontarIntegradorStatus(dados, versaoDados, u.GetValueTag(QStringLiteral("cUF"), envelope), op.metodoIntegrador)
        : MontarIntegradorConsulta(dados, versaoDados, op.metodoIntegrador);
    const QString pastaLog = DiretorioLog();
    u.Log(integrador, op.sufixoPedido, {}, NomeLogIntegrador(op.sufixoPedido), pastaLog);
    QString nome;
    const QString retorno = ExtrairRetorno(trocaIntegrador(integrador, op.sufixoRetorno, &nome));
    u.Log(retorno, op.sufixoRetorno, {}, nome, pastaLog);
    return retorno;
}

QString TzovNFCe::trocaIntegrador(const QString &aEnvelope, const QString &aSufixoRetorno, QString *aNomeRetorno)
{
    *aNomeRetorno = NomeLogIntegrador(aSufixoRetorno);
    // Taken before the number advances. The message in aEnvelope was built with this same number,
    // which is what the answer is matched against.
    const QString sessao = QString::number(FIntegrador.NumeroSessao);
    // Each request has a session of its own, so a late answer is never taken for the next one.
    struct ProximaSessao {
        TzovIntegrador &i;
        // Running in the destructor, the step happens after a failure as well as after an answer.
        // Numbers keep six digits: 123456 becomes 123457, and 999999 goes back to 100000.
        ~ProximaSessao() { i.NumeroSessao = i.NumeroSessao >= 999999 ? 100000 : i.NumeroSessao + 1; }
    } proxima{FIntegrador};
    return DesempacotarRespostaIntegrador(ComunicarIntegrador(aEnvelope, sessao));
}

// Asks whether the authority's service is working. Configuration and certificate are checked
// first, so a local problem is reported as such and not as a failed service.
QString TzovNFCe::StatusDoServico()
{
    CheckConfig();
    try {
        GetGov().CheckCertificate();
    } catch (const EFiscalXmlError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
    const bool v6 = fVersaoManual == vm60;
    Operacao op;
    op.comando = QStringLiteral("STATUS");
    op.sufixoPedido = QStringLiteral("ped-sta");
    op.sufixoRetorno = QStringLiteral("sta");
    op.grupo = QStringLiteral("Status");
    // This is the key of the address in the server list, not the name of the service: before vm60
    // the key ends in 3 while the service below ends in 2.
    op.chave = v6 ? QStringLiteral("NfeStatusServico4") : QStringLiteral("NfeStatusServico3");
    const QString servico = v6 ? QStringLiteral("NfeStatusServico4") : QStringLiteral("NfeStatusServico2");
    op.ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/") + servico;
    op.acao = op.ns + (v6 ? QStringLiteral("/nfeStatusServicoNF4") : QStringLiteral("/nfeStatusServicoNF2"));
    op.tag = v6 ? QStringLiteral("nfeStatusServicoNF4Result") : QStringLiteral("nfeStatusServicoNF2Result");
    op.soap = QStringLiteral("pedido_status.soap");
    op.metodoIntegrador = QStringLiteral("NfeStatusServico2Soap12");
    const QString pedido = FormatMsg(LoadTemplate(QStringLiteral("pedido_status.xml")), {AmbienteKindToStr(FAmbiente), GetCodigoUFLocal()});
    // No identifier belongs to this request, hence the empty argument.
    return executar(op, pedido, {});
}

// Asks for the situation of one invoice by its identifier. Besides returning the reply, an
// accepted status makes it produce the recipient's XML from the logged answer.
QString TzovNFCe::ConsultarNF(const QString &aNotaID)
{
    CheckConfig();
    try {
        GetGov().CheckCertificate();
    } catch (const EFiscalXmlError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
    // The identifier is compared with its accent-free form; any difference means an accent,
    // refused before it enters the request and the log names.
    if (TzovVerUdidu::RemoveAccents(aNotaID) != aNotaID)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("ID da Nota não pode conter acentos: %s"), {aNotaID}, FDiretorioLogErro);
    const bool v6 = fVersaoManual == vm60;
    Operacao op;
    op.comando = QStringLiteral("CONSULTANF");
    op.sufixoPedido = QStringLiteral("ped-sit");
    op.sufixoRetorno = QStringLiteral("sit");
    op.grupo = QStringLiteral("Consulta");
    op.chave = v6 ? QStringLiteral("NfeConsulta4") : QStringLiteral("NfeConsulta3");
    op.ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/") + (v6 ? QStringLiteral("NfeConsulta4") : QStringLiteral("NfeConsulta2"));
    op.acao = op.ns + (v6 ? QStringLiteral("/nfceConsultaNF4") : QStringLiteral("/nfceConsultaNF2"));
    op.tag = v6 ? QStringLiteral("nfeConsultaNF4Result") : QStringLiteral("nfeConsultaNF2Result");
    op.soap = QStringLiteral("pedido_consultanf.soap");
    op.escapar = true;
    op.metodoIntegrador = QStringLiteral("NfeConsulta2Soap12");
    const QString pedido = FormatMsg(LoadTemplate(QStringLiteral("pedido_consultanf.xml")), {AmbienteKindToStr(FAmbiente), aNotaID});
    QString nomeRetorno;
    // The prefix makes sending failures arrive as EzovNFCeConsultaException, with this text before
    // the original message.
    const QString retorno = executar(op, pedido, aNotaID, QStringLiteral("Erro ao enviar pedido de consulta: "), &nomeRetorno);
    const QString cStat = valorDoRetorno(QStringLiteral("cStat"), retorno);
    // The recipient's file is made from the logged reply, so it depends on logs being saved to
    // disk. Only statuses 100 and 150 lead to it.
    if (SalvarLogsEmDisco && (cStat == QLatin1String("100") || cStat == QLatin1String("150")))
        GerarXmlDestinatarioChave(aNotaID, nomeRetorno);
    return retorno;
}

// Asks for the result of a batch by its receipt number. It sets no metodoIntegrador, so executar
// posts it directly in every configuration.
QString TzovNFCe::ConsultarRecibo(const QString &aNumRecibo)
{
    CheckConfig();
    try {
        GetGov().CheckCertificate();
    } catch (const EFiscalXmlError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
    // Exactly 15 characters are required; a shorter or longer number is refused before any request
    // is built.
    if (aNumRecibo.size() != 15)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("Número do Recibo deve ter exatamente 15 dígitos: %s"), {aNumRecibo},
                                                      FDiretorioLogErro);
    if (TzovVerUdidu::RemoveAccents(aNumRecibo) != aNumRecibo)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("Número do Recibo não pode conter acentos: %s"), {aNumRecibo},
                                                      FDiretorioLogErro);
    const bool v6 = fVersaoManual == vm60;
    Operacao op;
    op.comando = QStringLiteral("CONSULTARECIBO");
    op.sufixoPedido = QStringLiteral("ped-rec");
    op.sufixoRetorno = QStringLiteral("pro-rec");
    op.grupo = QStringLiteral("ConsultaRecibo");
    op.chave = v6 ? QStringLiteral("NfeRetRecepcao4") : QStringLiteral("NfeRetRecepcao3");
    op.ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/")
        + (v6 ? QStringLiteral("NfeRetAutorizacao4") : QStringLiteral("NfeRetAutorizacao"));
    op.acao = op.ns + (v6 ? QStringLiteral("/nfeRetAutorizacaoLote4") : QStringLiteral("/nfeRetAutorizacaoLote"));
    op.tag = QStringLiteral("nfeRetAutorizacaoLoteResult");
    op.soap = QStringLiteral("pedido_consultarecibo.soap");
    op.escapar = true;
    const QString pedido = FormatMsg(LoadTemplate(QStringLiteral("pedido_consultarecibo.xml")), {AmbienteKindToStr(FAmbiente), aNumRecibo});
    QString nomeRetorno;
    // The empty prefix lets connection errors through with their own types, unlike the invoice
    // query.
    const QString retorno = executar(op, pedido, aNumRecibo, {}, &nomeRetorno);
    // As in the invoice query, the logged reply is needed on disk; here the single status that
    // leads to the recipient's files is 104.
    if (SalvarLogsEmDisco && valorDoRetorno(QStringLiteral("cStat"), retorno) == QLatin1String("104"))
        GerarXmlDestinatarioRecibo(aNumRecibo, nomeRetorno);
    return retorno;
}

// ---- the Integrador ---------------------------------------------------------------------------------

QString TzovNFCe::NomeLogIntegrador(const QString &aSufixo, const QDateTime &aAgora) const
{
    // The name joins time, session and suffix. Milliseconds are not padded with zeros, so names of
    // the same second do not necessarily sort in order of time: 45 stands after 123.
    return QStringLiteral("%1-%2-%3-nfce.xml")
        .arg(aAgora.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-")) + QString::number(aAgora.time().msec()))
        .arg(FIntegrador.NumeroSessao)
        .arg(aSufixo);
}

// Reads one file of the output folder and gives its answer only if it belongs to the session asked
// for. An empty result means that the file is for someone else, and it stays where it is.
QString TzovNFCe::lerRespostaIntegrador(const QString &aNome, const QString &aSessao)
{
    const QString arquivo = QDir(FIntegrador.DiretorioSaida()).filePath(aNome);
    static const QRegularExpression declaracao(QStringLiteral("<\\?xml version=\"1\\.0\" encoding=\"UTF-8\"\\?>"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString texto = TzovVerUdidu::LoadFromFileUTF8(arquivo);
    // The text is already decoded as UTF-8, so the declaration is dropped before the XPath
    // searches.
    texto.remove(declaracao);
    TzovVerUdidu &u = GetUtils();
    QString resposta;
    QString valor;
    if (u.XPathSelectSingleNode(texto,
                                QStringLiteral("//*[local-name()=\"Integrador\"]//*[local-name()=\"Resposta\"]//*[local-name()=\"retorno\"]"),
                                &valor, {}, true)) {
        bool ok = false;
        // Six characters after the first two hold the session: "xx123456|..." gives 123456. Going
        // through a number drops leading zeros and refuses anything that is not a number.
        const qlonglong n = valor.mid(2, 6).toLongLong(&ok);
        if (ok && QString::number(n).compare(aSessao, Qt::CaseInsensitive) == 0)
            resposta = valor;
    }
    // Second way to recognise an answer: the Identificador element equals the session. In that
    // case the whole file is the answer, not just its retorno element.
    if (resposta.isEmpty()
        && u.XPathSelectSingleNode(texto,
                                   QStringLiteral("//*[local-name()=\"Integrador\"]//*[local-name()=\"Identificador\"]//*[local-name()=\"Valor\"]"),
                                   &valor, {}, true)
        && valor == aSessao)
        resposta = texto;
    if (resposta.isEmpty())
        return {};
    const QString destino = DiretorioLog() + aNome;
    // QFile::rename does not replace an existing file, so an older log with this name is removed
    // first. The answer is already in memory, so trouble with the move does not lose it.
    QFile::remove(destino);
    if (!QFile::rename(arquivo, destino) && !(QFile::copy(arquivo, destino) && QFile::remove(arquivo)))
        QFile::remove(arquivo);  // the answer is taken; it must not be read twice
    return resposta;
}

// Exchanges one request with the Integrador through two folders: clears the output, writes the
// request into the input, then polls until an answer of this session arrives or the time runs out.
// The calling thread is blocked throughout.
QString TzovNFCe::ComunicarIntegrador(const QString &aXml, const QString &aNumeroSessao)
{
    if (aXml.trimmed().isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("Xml de comunicação não pode ser vazio."), FDiretorioLogErro);
    const QString entrada = FIntegrador.DiretorioEntrada();
    const QString saida = FIntegrador.DiretorioSaida();
    if (FIntegrador.Ativar && (entrada.trimmed().isEmpty() || saida.trimmed().isEmpty()))
        throw EzovNFCeCheckParamsException(
            QStringLiteral("As propriedades \"DiretorioEntrada\" ou \"DiretorioSaida\" não podem ser vazias se a propriedade \"Ativar\" "
                           "estiver configurada como verdadeiro. DiretorioEntrada: ")
                + entrada + QStringLiteral(" DiretorioSaida: ") + saida,
            FDiretorioLogErro);
    // Any PdvError raised from here on, in cleaning, writing or reading, reaches the caller as
    // EzovNFCeIntegradorException with its message kept.
    try {
        // The output folder is emptied once, before the request: an answer that arrives while
        // the folder is being scanned is never deleted unread.
        const QDir dirSaida(saida);
        for (const QString &nome : dirSaida.entryList(QDir::Files | QDir::Hidden)) {
            // A file that cannot be deleted stops the exchange before the request is written, so
            // nothing is sent that would have to be waited for.
            if (!QFile::remove(dirSaida.filePath(nome)))
                throw EzovNFCeIntegradorException(QStringLiteral("Ocorreu um problema ao limpar diretório output: ")
                                                      + QStringLiteral("não foi possível apagar ") + dirSaida.filePath(nome),
                                                  FDiretorioLogErro);
        }
        const QDateTime agora = Relogio::agora();
        const QString pedido = QDir(entrada).filePath(agora.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-"))
                                                      + QString::number(agora.time().msec()) + QLatin1Char('_') + aNumeroSessao
                                                      + QStringLiteral(".xml"));
        // Everything that can be prepared comes before this line: once the file exists, the
        // Integrador may act on it.
        TzovVerUdidu::SaveToFileUtf8(pedido, aXml);
        QString resposta;
        int rodadas = 0;
        // Waited time, not the clock: a clock set meanwhile neither cuts nor stretches the wait.
        QElapsedTimer espera;
        espera.start();
        // The cashier sees what the till waits for, not a frozen screen.
        TEsperaExterna *janela =
            QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()
                ? TEsperaExterna::Programa()
                : nullptr;
        // Set only when janela exists, so the guard below can call it without a test of its own.
        // It also keeps FimEspera paired with a wait that was really shown.
        bool mostrada = false;
        // Ends the display on every way out, exceptions included.
        const auto fimEspera = qScopeGuard([&] {
            if (mostrada)
                janela->FimEspera();
        });
        while (true) {
            // Half a second between looks into the folder; it also gives the Integrador time
            // before the first one.
            QThread::msleep(500);
            // An answer within the first second shows nothing. On another thread janela is null
            // and the wait stays silent.
            if (janela && espera.elapsed() >= 1000) {
                mostrada = true;
                janela->Aguardando(QStringLiteral("resposta do Integrador"), int(espera.elapsed() / 1000),
                                   std::max(FIntegrador.TimeOut, 1));
            }
            // The folder is listed afresh in every round, and the files are tried until one
            // answers this session.
            for (const QString &nome : dirSaida.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
                try {
                    resposta = lerRespostaIntegrador(nome, aNumeroSessao);
                } catch (const PdvError &) {
                    // The integrator may still be writing the file: read once more after a pause; a second
                    // failure goes to the caller.
                    QThread::msleep(5000);
                    resposta = lerRespostaIntegrador(nome, aNumeroSessao);
                }
                if (!resposta.isEmpty())
                    break;
            }
            if (!resposta.isEmpty())
                break;
            ++rodadas;
            // Both limits must be reached. With TimeOut 0 there are still four rounds of 500 ms,
            // about 2 seconds, and a long pause for a half-written file cannot end the wait in the
            // first round.
            if (espera.elapsed() / 1000 >= FIntegrador.TimeOut && rodadas >= 4)
                break;
        }
        if (resposta.isEmpty())
            throw EzovNFCeIntegradorException(
                QStringLiteral("Não obteve retorno do Integrador, verifique se o mesmo está executando na máquina ou se as propriedades "
                               "DiretorioEntrada e DiretorioSaida foram configurados corretamente."),
                FDiretorioLogErro);
        return resposta;
    } catch (const PdvError &e) {
        throw EzovNFCeIntegradorException(QStringLiteral("Ocorreu um problema ao comunicar com Integrador: ") + e.message(),
                                          FDiretorioLogErro);
    }
}

// The Integrador's answer is a line of fields separated by bars. Only the one reporting a
// successful sending carries the authority's reply inside; any other is returned unchanged for the
// caller to interpret.
QString TzovNFCe::DesempacotarRespostaIntegrador(const QString &aResposta)
{
    TzovStringParse parse;
    parse.SetDelimiter(QStringLiteral("|"));
    parse.SetText(aResposta);
    if (!aResposta.contains(QLatin1String("Enviado com sucesso + Retorno SEFAZ-CE"), Qt::CaseInsensitive))
        return aResposta;
    QString campo = parse.GetItem(7);
    // A successful sending without this field gives an empty text, not an error.
    if (campo.isEmpty())
        return {};
    campo.remove(QStringLiteral("\r\n"));
    // Looked for before decoding, because this failure arrives as plain text in the place of the
    // Base64 reply.
    if (campo.contains(QLatin1String("Internal Server Error"), Qt::CaseInsensitive))
        throw EzovNFCeIntegradorException(QStringLiteral("Integrador não respondeu corretamente, resposta: ") + campo, FDiretorioLogErro);
    QString texto = TzovVerUdidu::DecodeBase64(campo);
    // Two steps give uniform line ends: CR LF is first reduced to LF, then every LF becomes CR LF.
    // Replacing LF directly would turn an existing CR LF into CR CR LF.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texto;
}

// Wraps an event for the Integrador with the invoice's number, value and time. Like the other
// messages, it carries the current session number, so it has to be built before trocaIntegrador
// advances it.
QString TzovNFCe::MontarIntegradorEvento(const QString &dados, const QString &versaoDados, const QString &NumeroNFCe,
                                         const QString &ValorNFCe, const QString &DataHoraNFCeGerado, const QString &cUF)
{
    // In homologation the method name gets an H in front, here HRecepcaoEvento; production uses
    // the plain name.
    const QString metodo = (FAmbiente == akHomologacao ? QStringLiteral("H") : QString()) + QStringLiteral("RecepcaoEvento");
    const QString s = QString::number(FIntegrador.NumeroSessao);
    // Values are matched to the template by position: the time goes before the amount, the reverse
    // of the parameter order.
    return FormatMsg(LoadTemplate(QStringLiteral("evento_cancelar_mfe.xml")),
                     {s, metodo, s, versaoDados, cUF, dados, NumeroNFCe, DataHoraNFCeGerado, ValorNFCe});
}

// Same layout as the event message, with the method chosen by the caller. The session fills two
// places of the template.
QString TzovNFCe::MontarIntegradorEnvio(const QString &dados, const QString &versaoDados, const QString &metodo, const QString &NumeroNFCe,
                                        const QString &ValorNFCe, const QString &DataHoraNFCeGerado, const QString &cUF)
{
    const QString m = (FAmbiente == akHomologacao ? QStringLiteral("H") : QString()) + metodo;
    const QString s = QString::number(FIntegrador.NumeroSessao);
    return FormatMsg(LoadTemplate(QStringLiteral("envio_nfce_mfe.xml")),
                     {s, m, s, versaoDados, cUF, dados, NumeroNFCe, DataHoraNFCeGerado, ValorNFCe});
}

// The message for operations that have no invoice data to declare, so its template takes only five
// values.
QString TzovNFCe::MontarIntegradorConsulta(const QString &dados, const QString &versaoDados, const QString &metodo)
{
    const QString m = (FAmbiente == akHomologacao ? QStringLiteral("H") : QString()) + metodo;
    const QString s = QString::number(FIntegrador.NumeroSessao);
    return FormatMsg(LoadTemplate(QStringLiteral("envio_nfce_sem_chave_mfe.xml")), {s, m, s, versaoDados, dados});
}

QString TzovNFCe::MontarIntegradorStatus(const QString &dados, const QString &versaoDados, const QString &cUF, const QString &metodo)
{
    const QString m = (FAmbiente == akHomologacao ? QStringLiteral("H") : QString()) + metodo;
    const QString s = QString::number(FIntegrador.NumeroSessao);
    // In this template the payload is the third value, ahead of the second session number, unlike
    // in the other messages; the state code closes the list.
    return FormatMsg(LoadTemplate(QStringLiteral("HNfeStatusServico2Soap12.xml")), {s, m, dados, s, versaoDados, cUF});
}

// Gives the moment of the document as 14 digits. The issue time is preferred, then the event time,
// and a document with neither gets the current time.
QString TzovNFCe::DataHoraIntegrador(const QString &aXml)
{
    QString data = GetValorTag(QStringLiteral("dhEmi"), aXml);
    if (data.isEmpty())
        data = GetValorTag(QStringLiteral("dhEvento"), aXml);
    if (data.isEmpty())
        data = Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The cut to 19 characters drops the zone and must come before the separators go:
    // yyyy-MM-ddThh:mm:ss-03:00 leaves 14 digits, while in the other order the digits of the zone
    // would stay attached.
    data = data.left(19);
    data.remove(QLatin1Char('-')).remove(QLatin1Char(':')).remove(QLatin1Char('T')).remove(QLatin1Char(' '));
    return data;
}

} // namespace nfce
