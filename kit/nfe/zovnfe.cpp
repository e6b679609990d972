/*
 * Implements the NF-e component as a holder of settings working over an inner NFC-e component,
 * m_via, which handles certificates, the servers file and program updates. Setters keep a value
 * here and usually pass it on; plain fields are handed over just before m_via is used. The
 * settings are also gathered in fNFeData, from which the interface object of the current manual is
 * made, so that block is refreshed before requests. servicos() prepares the certificate side and
 * that interface, and must have run before a request is built. Schema, size and emission checks
 * raise exceptions instead of returning a status.
 */
#include "zovnfe.h"

#include <core/inifile.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcefabrica.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfeauditor.h>
#include <kit/nfe/zovnfeconverter.h>
#include <kit/nfe/zovnfedanfe.h>
#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeinterface.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QSaveFile>

namespace nfe {

namespace {

// Takes its own copy because IncluirBarraDiretorio edits the text in place; callers can then pass
// a temporary.
QString nfeComBarra(QString pasta)
{
    nfce::IncluirBarraDiretorio(pasta);
    return pasta;
}

QString nfePastaDoManual(TVersaoManual v)
{
    // vm202a has no folder of its own and uses vm30's. vm60, and a value without a case here,
    // leave the switch and get "vm60/".
    switch (v) {
    case vm202a:
    case vm30: return QStringLiteral("vm30/");
    case vm40: return QStringLiteral("vm40/");
    case vm50: return QStringLiteral("vm50/");
    case vm50a: return QStringLiteral("vm50a/");
    case vm60: break;
    }
    return QStringLiteral("vm60/");
}

// The manual folder a path already ends with goes: the current manual's takes its place.
QString nfeSemPastaDoManual(QString pasta)
{
    // Holds vm50b as well, a folder name that nfePastaDoManual never returns, so a path ending in
    // it is still cut.
    static const QStringList manuais{QStringLiteral("vm30"),  QStringLiteral("vm40"),  QStringLiteral("vm50"),
                                     QStringLiteral("vm50a"), QStringLiteral("vm50b"), QStringLiteral("vm60")};
    if (pasta.endsWith(QLatin1Char('/')))
        pasta.chop(1);
    const qsizetype at = pasta.lastIndexOf(QLatin1Char('/'));
    // "App/Templates/VM40/" has lost its last slash by now; its last name "VM40" matches whatever
    // the case, and "App/Templates" is left. Without a slash, at is -1 and the whole text is
    // compared.
    if (manuais.contains(pasta.mid(at + 1), Qt::CaseInsensitive))
        pasta.truncate(at);
    return nfeComBarra(pasta);
}

// Keeps only the message, so callers of the text-based setters have a single exception type to
// catch.
NfeComponentError nfeErroDoComponente(const PdvError &e)
{
    return NfeComponentError(e.message());
}

} // namespace

// The data module's few e-mail values.
class TzovNFe::EmailAdapter : public NfeEmailSettings {
public:
    // Stores only the reference, since the component is still being constructed at this point. The
    // settings are fetched through EmailSettings() at each call because they are created on first
    // use.
    explicit EmailAdapter(TzovNFe &c) : m_c(c) {}
    void SetTimeOut(int ms) override { m_c.EmailSettings().SetTimeOut(ms); }
    void SetPorta(int porta) override { m_c.EmailSettings().SetPorta(porta); }
    void SetAutenticacao(bool a) override { m_c.EmailSettings().SetAutenticacao(a); }

private:
    TzovNFe &m_c;
};

// The DANFE's templates and options; the DANFCE's token and formats have no meaning here.
class TzovNFe::DanfeAdapter : public NfeDanfeSettings {
public:
    explicit DanfeAdapter(TDanfeSettings &s) : m_s(s) {}
    void SetModeloRetrato(const QString &v) override { m_s.SetModeloRetrato(v); }
    void SetModeloPaisagem(const QString &v) override { m_s.SetModeloPaisagem(v); }
    void SetModeloDanfeSimplificado(const QString &v) override { m_s.SetModeloDanfeSimplificado(v); }
    void SetModeloRetratoCancelamento(const QString &v) override { m_s.SetModeloRetratoCancelamento(v); }
    void SetModeloRTMCCe(const QString &v) override { m_s.SetModeloRTMCCe(v); }
    void SetModeloDanfce(const QString &) override {}
    void SetModeloDanfceMensagemEletronica(const QString &) override {}
    void SetIdTokenNFCe(const QString &) override {}
    void SetTokenNFCe(const QString &) override {}
    void SetQtdeCopias(int v) override { m_s.SetQtdeCopias(v); }
    void SetLineDelimiter(const QString &v) override { m_s.SetLineDelimiter(v); }
    void SetInfCplMaxRow(int v) override { m_s.SetInfCplMaxRow(v); }
    void SetInfCplMaxCol(int v) override { m_s.SetInfCplMaxCol(v); }
    void SetImprimirDuplicata(bool v) override { m_s.SetImprimirDuplicata(v); }
    // Accepted and dropped, like the DANFCE values above: nothing reaches m_s.
    void SetExibirDetalhamento(bool) override {}
    void SetLogomarca(const QString &v) override { m_s.SetLogotipoEmitente(v); }

private:
    TDanfeSettings &m_s;
};

TzovNFe::TzovNFe(const CertificateStore &store, const QString &arquivoChaveProtecao)
    : m_via(std::make_unique<nfce::TzovNFCe>(store, arquivoChaveProtecao)),
      m_email(std::make_unique<EmailAdapter>(*this)),
      m_danfe(std::make_unique<DanfeAdapter>(FDanfeSettings))
{
    // Fills the list of "UF=code" lines that SetUF and GetCodigoUFLocal search, so it must come
    // before either of them.
    CarregarCodigosUF(FLocalList);
    // The same default that this class uses while its own field is empty, so both objects agree on
    // the folder before any setter is called.
    m_via->SetDiretorioXmlDestinatario(QStringLiteral("XmlDestinatario\\"));
    m_via->ModeloListas = QStringLiteral("nfe");
}

// Defined here, where the classes held by the smart pointers are complete, as their deletion
// needs.
TzovNFe::~TzovNFe() = default;

// ---- settings ---------------------------------------------------------------------------------

void TzovNFe::SetVersaoManual(TVersaoManual aVersao)
{
    // Set first: the folder paths that PreencherNFeData works out below end with this manual's
    // folder.
    fVersaoManual = aVersao;
    // The road knows the manuals it can speak; an older one stays the NF-e's own.
    if (aVersao == vm50 || aVersao == vm50a || aVersao == vm60)
        m_via->SetVersaoManual(aVersao == vm50 ? nfce::vm50 : aVersao == vm50a ? nfce::vm50a : nfce::vm60);
    PreencherNFeData();
    // Before the first servicos() there is no interface to replace; that call creates the one for
    // the manual then in force.
    if (m_servicosCriados)
        AtualizarInterfaceVersao();
}

void TzovNFe::SetVersaoManual(const QString &versao)
{
    // The order must be that of TVersaoManual, because the index found is cast to it: " VM40 "
    // becomes "vm40", index 2, and so TVersaoManual(2).
    static const QStringList nomes{QStringLiteral("vm202a"), QStringLiteral("vm30"),  QStringLiteral("vm40"),
                                   QStringLiteral("vm50"),   QStringLiteral("vm50a"), QStringLiteral("vm60")};
    const int i = int(nomes.indexOf(versao.trimmed().toLower()));
    if (i < 0)
        throw NfeComponentError(QStringLiteral("Versão do Manual informada: %1 não é suportada.").arg(versao));
    try {
        SetVersaoManual(TVersaoManual(i));
    } catch (const PdvError &e) {
        throw nfeErroDoComponente(e);
    }
}

void TzovNFe::SetUF(const QString &uf)
{
    // Spaces and case are forgiven: with a line "SP=35" in the list, " sp " is accepted and kept
    // as "SP".
    const QString sigla = uf.trimmed().toUpper();
    bool achou = false;
    for (const QString &l : FLocalList)
        achou = achou || l.section(QLatin1Char('='), 0, 0) == sigla;
    // Raised before anything is stored, so a refused UF leaves the earlier one in force here and
    // in m_via.
    if (!achou)
        throw EzovCheckParams::CreateFmt(QStringLiteral("a sigla da UF %s, é inválida."), {uf}, FDiretorioLogErro);
    FUF = sigla;
    m_via->SetUF(sigla);
}

QString TzovNFe::GetCodigoUFLocal() const
{
    // Returns what follows the "=" on the UF's line, "35" for "SP=35". The result is empty while
    // no UF has been set.
    for (const QString &l : FLocalList) {
        if (l.section(QLatin1Char('='), 0, 0) == FUF)
            return l.section(QLatin1Char('='), 1);
    }
    return {};
}

void TzovNFe::SetCNPJ(const QString &cnpj)
{
    FCNPJ = cnpj;
    m_via->SetCNPJ(cnpj);
}

void TzovNFe::SetAmbiente(TAmbienteKind aAmbiente)
{
    FAmbiente = aAmbiente;
    // Any value other than akProducao reaches m_via as homologation, so production has to be asked
    // for explicitly.
    m_via->SetAmbiente(aAmbiente == akProducao ? nfce::akProducao : nfce::akHomologacao);
}

void TzovNFe::SetAmbiente(AmbienteNfe ambiente)
{
    SetAmbiente(ambiente == AmbienteNfe::Producao ? akProducao : akHomologacao);
}

void TzovNFe::SetModoOperacao(ModoOperacaoNfe modo)
{
    // Only Epec has a counterpart here; every other mode becomes moNormal for the checks of this
    // class, while m_via receives the mode as given.
    FModoOperacao = modo == ModoOperacaoNfe::Epec ? moEPEC : moNormal;
    m_via->SetModoOperacao(modo);
}

QString TzovNFe::ArquivoServidoresHom() const
{
    // The path is stored as it was given and expanded at each reading, so a reader gets the
    // expanded form and the setter stays a plain copy.
    return nfce::ExpandirDiretorio(FArquivoServidoresHom);
}

QString TzovNFe::ArquivoServidoresProd() const
{
    return nfce::ExpandirDiretorio(FArquivoServidoresProd);
}

QString TzovNFe::DiretorioLog() const
{
    // Ends with a separator, which GravarLog and ListarLogs rely on when they append a file name
    // directly.
    return nfeComBarra(nfce::ExpandirDiretorio(FDiretorioLog.isEmpty() ? QStringLiteral("Log\\") : FDiretorioLog));
}

QString TzovNFe::pastaComVersao(const QString &campo, const char *padrao) const
{
    // With vm60 in force, a path expanded to "C:/App/Templates/vm40/" loses "vm40" and comes back
    // as "C:/App/Templates/vm60/". Settings that already name a manual's folder therefore follow a
    // change of manual.
    const QString pasta = nfce::ExpandirDiretorio(campo.isEmpty() ? QLatin1String(padrao) : campo);
    // As the folder part of the path: a folder named without its separator that does not exist
    // loses its last name.
    return nfeSemPastaDoManual(pasta.left(pasta.lastIndexOf(QLatin1Char('/')) + 1)) + nfePastaDoManual(fVersaoManual);
}

QString TzovNFe::DiretorioTemplates() const
{
    return pastaComVersao(FDiretorioTemplates, "Templates\\");
}

QString TzovNFe::DiretorioEsquemas() const
{
    return pastaComVersao(FDiretorioEsquemas, "Esquemas\\");
}

QString TzovNFe::PastaTemplatesUF() const
{
    // For SP under manual 4.0 the path ends in "vm40/SP/".
    return DiretorioTemplates() + FUF + QLatin1Char('/');
}

QString TzovNFe::GetDiretorioXmlDestinatario()
{
    const QString p = nfeComBarra(nfce::ExpandirDiretorio(
        fDiretorioXmlDestinatario.isEmpty() ? QStringLiteral("XmlDestinatario\\") : fDiretorioXmlDestinatario));
    // Reading the folder creates it, parents included, which is why this getter is not const.
    QDir().mkpath(p);
    return p;
}

QString TzovNFe::DiretorioDownloads()
{
    const QString p = nfeComBarra(
        nfce::ExpandirDiretorio(FDiretorioDownloads.isEmpty() ? QStringLiteral("Downloads\\") : FDiretorioDownloads));
    QDir().mkpath(p);
    return p;
}

TzovEmailSettings &TzovNFe::EmailSettings()
{
    // Created at the first request and kept, so a reference returned earlier stays good in later
    // calls.
    if (!FEmailSettings)
        FEmailSettings = std::make_unique<TzovEmailSettings>();
    return *FEmailSettings;
}

const TNFeData &TzovNFe::PreencherNFeData()
{
    // Fills the member in place and returns a reference to it: a holder of that reference sees the
    // next refresh, not a snapshot. It has to be called again after a setting changes, since most
    // setters do not do so.
    TNFeData &d = fNFeData;
    d.ArquivoServidoresHom = ArquivoServidoresHom();
    d.ArquivoServidoresProd = ArquivoServidoresProd();
    d.Ambiente = FAmbiente;
    d.AmbienteStr = AmbienteKindToStr(FAmbiente);
    d.DiretorioLog = DiretorioLog();
    d.ValidarEsquemaAntesEnvio = ValidarEsquemaAntesEnvio;
    d.IgnoreInvalidCertificates = IgnoreInvalidCertificates;
    d.TimeOut = TimeOut;
    d.DiretorioEsquemas = DiretorioEsquemas();
    d.DiretorioTemplates = DiretorioTemplates();
    d.NomeCeritificado = FNomeCertificado.Text().trimmed();
    d.VersaoManual = fVersaoManual;
    d.LocalCode = GetCodigoUFLocal();
    d.UF = FUF;
    d.CNPJ = FCNPJ;
    d.ModoOperacao = FModoOperacao;
    // Only the file of the current environment is opened, so a change of environment shows in
    // ServersIni at the next call.
    const QString servidores = FAmbiente == akProducao ? d.ArquivoServidoresProd : d.ArquivoServidoresHom;
    if (!servidores.isEmpty() && QFileInfo(servidores).isFile()) {
        // The same path keeps the same TIniFile, and pointers to it stay valid between refreshes.
        // Another path destroys the old object, so ServersIni must not be kept across calls.
        if (!FServersIni || FServersIni->FileName() != servidores)
            FServersIni = std::make_unique<TIniFile>(servidores);
        d.ServersIni = FServersIni.get();
    } else {
        // Null tells the users of fNFeData that there is no servers file. FServersIni itself
        // stays, ready for the path to come back.
        d.ServersIni = nullptr;
    }
    return d;
}

// ---- checks -----------------------------------------------------------------------------------

void TzovNFe::CheckConfig()
{
    // Stops at the first setting that fails. It is not a pure check: the log folder and the
    // recipient XML folder are created when missing.
    const QString log = FDiretorioLogErro;
    if (FUF.isEmpty())
        throw EzovNFeException(QStringLiteral("O campo UF está vazio."), log);
    if (FCNPJ.isEmpty())
        throw EzovNFeException(QStringLiteral("O campo CNPJ está vazio."), log);
    // Only the number of characters is looked at, not the check digits: 11 for a CPF, 14 for a
    // CNPJ.
    if (FCNPJ.size() != 11 && FCNPJ.size() != 14)
        throw EzovNFeException::CreateFmt(
            QStringLiteral("CNPJ deve conter 14 dígitos ou 11 dígitos quando for CPF. %s"), {FCNPJ}, log);
    const QString pastaLog = DiretorioLog();
    // mkdir makes just the last level, so a path whose parent does not exist is reported here,
    // whereas GravarLog would create it whole with mkpath.
    if (!QFileInfo(pastaLog).isDir() && !QDir().mkdir(pastaLog))
        throw EzovNFeException::CreateFmt(QStringLiteral("O diretório para salvar os Logs, é inválido. %s"), {pastaLog},
                                          log);
    // The homologation file is required in both environments; the production one only when
    // production is selected.
    if (!QFileInfo(ArquivoServidoresHom()).isFile())
        throw EzovNFeException::CreateFmt(QStringLiteral("Caminho dos servidores de Homologação inválido. %s"),
                                          {ArquivoServidoresHom()}, log);
    if (FAmbiente == akProducao && !QFileInfo(ArquivoServidoresProd()).isFile())
        throw EzovNFeException::CreateFmt(QStringLiteral("Caminho dos servidores de Produção inválido. %s"),
                                          {ArquivoServidoresProd()}, log);
    // Worked out again rather than read from GetDiretorioXmlDestinatario, which would create the
    // folder with its parents before it could be checked.
    const QString xmlDest = nfeComBarra(nfce::ExpandirDiretorio(
        fDiretorioXmlDestinatario.isEmpty() ? QStringLiteral("XmlDestinatario\\") : fDiretorioXmlDestinatario));
    if (!QFileInfo(xmlDest).isDir() && !QDir().mkdir(xmlDest))
        throw EzovNFeCheckParams::CreateFmt(
            QStringLiteral("O caminho configurado para salvar o XMLDestinatario é inválido. %s"), {xmlDest}, log);
    // With a limit of 0, ValidarTamanhoArquivoEnvio would refuse even a batch of one character, as
    // 0.001 is above 0.
    if (MaxSizeLoteEnvio < 1)
        throw EzovNFeCheckParams(QStringLiteral("O tamanho máximo para o lote está com valor menor que um."), log);
}

// ---- logs and templates -----------------------------------------------------------------------

void TzovNFe::GravarLog(const QString &aConteudo, const QString &aTipo, const QString &aNome, const QString &aId)
{
    // A name given by the caller wins; otherwise it is built from the type and the id.
    const QString nome = aNome.isEmpty() ? TzovVerUdidu().GetLogFileName(aTipo, aId) : aNome;
    // With logs switched off OnLog is not called either, since there is no file to tell about.
    if (!SalvarLogsEmDisco)
        return;
    const QString pasta = DiretorioLog();
    if (pasta.isEmpty() || !QDir().mkpath(pasta))
        throw EzovLogException::CreateFmt(QStringLiteral("Diretório de log não pode ser criado ou está vazio: %s"),
                                          {pasta}, FDiretorioLogErro);
    QString texto = aConteudo;
    // Every line end is first reduced to a single LF and then expanded to CR LF; expanding at once
    // would turn an existing CR LF into CR CR LF. A last line without an end gets one.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!texto.endsWith(QLatin1Char('\n')))
        texto += QLatin1Char('\n');
    texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // fileName() drops any folder in the name, so the log always lands in the log folder.
    const QString arquivo = pasta + QFileInfo(nome).fileName();
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves an earlier log of the same name whole.
    QSaveFile f(arquivo);
    const QByteArray bytes = texto.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EzovLogException::CreateFmt(QStringLiteral("Não foi possível gravar o log %s"), {arquivo},
                                          FDiretorioLogErro);
    // Called after the commit, so the handler can already open the complete file.
    if (OnLog)
        OnLog(aTipo, aId, arquivo);
}

void TzovNFe::ListarLogs(QStringList *aList, TLogFilter aFilter, const QString &aCustomFilter)
{
    if (!aList)
        throw EzovNFeCheckParams(QStringLiteral("Parâmetro aList não foi instanciado (nil)."), FDiretorioLogErro);
    const QString pasta = DiretorioLog();
    if (pasta.isEmpty() || !QDir().mkpath(pasta))
        throw EzovNFeLogException::CreateFmt(QStringLiteral("Diretório de log não pode ser criado ou está vazio: %s"),
                                             {pasta}, FDiretorioLogErro);
    // Indexed by the value of TLogFilter, so the entries must keep the order of that type; a new
    // filter needs its pattern at the same position.
    static const char *const padroes[] = {"*.xml",         "*-nfe.xml",     "*-env-lot.xml", "*-rec.xml",
                                          "*-ped-rec.xml", "*-pro-rec.xml", "*-den.xml",     "*-ped-can.xml",
                                          "*-can.xml",     "*-ped-inu.xml", "*-inu.xml",     "*-ped-sit.xml",
                                          "*-sit.xml",     "*-ped-sta.xml", "*-sta.xml"};
    // lfCustom and values outside the range take the caller's pattern, which also keeps the index
    // within the table.
    QString padrao =
        aFilter == lfCustom || aFilter < lfXml || aFilter > lfCustom ? aCustomFilter : QLatin1String(padroes[aFilter]);
    // Narrows a standard pattern by a text within the name: "123" with "*-rec.xml" gives
    // "*123*-rec.xml".
    if (aFilter != lfCustom && !aCustomFilter.trimmed().isEmpty())
        padrao = QLatin1Char('*') + aCustomFilter + padrao;
    // Emptied only after the checks, so a call that raises leaves the caller's list as it was.
    aList->clear();
    // Unsorted: a caller that needs the logs by name or date has to sort them.
    for (const QString &nome :
         QDir(pasta).entryList({padrao}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
        aList->append(pasta + nome);
}

QString TzovNFe::LerLog(const QString &aPathArquivoLog)
{
    PreencherNFeData();
    const QString arquivo = nfce::ExpandirDiretorio(aPathArquivoLog);
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("Arquivo de log %s não encontrado."), {arquivo},
                                            FDiretorioLogErro);
    // The logs are written in UTF-8.
    return TzovVerUdidu::LoadFromFileUTF8(arquivo);
}

QString TzovNFe::LoadTemplate(const QString &aXMLFileName)
{
    // Depends on the order of TVersaoManual: vm50a and later ask TzovNFeTemplates, with settings
    // refreshed for the call, while earlier manuals read a file from the UF's own folder.
    if (fVersaoManual >= vm50a)
        return TzovNFeTemplates::LoadTemplate(fVersaoManual, FUF, aXMLFileName, &PreencherNFeData());
    const QString arquivo = PastaTemplatesUF() + aXMLFileName;
    if (!QFileInfo(arquivo).isFile())
        throw EzovTemplateNotFoundException::CreateFmt(QStringLiteral("Arquivo de template não encontrado: %s"),
                                                       {arquivo}, FDiretorioLogErro);
    return TzovVerUdidu::LoadFromFile(arquivo);
}

// ---- the data module's settings -----------------------------------------------------------------

void TzovNFe::SetVersaoEsquema(const QString &pacote, const QString &pastaErro)
{
    try {
        // Converted first, so a package name that is refused leaves FVersaoEsquema untouched. What
        // is stored is the text made from the converted value, not the text given.
        const TVersaoEsquema versao = StrToVersaoEsquema(pacote, pastaErro);
        FVersaoEsquema = VersaoEsquemaToStr(versao);
        // The datasets are held weakly and may be gone; the version is then only remembered here.
        if (const auto ds = m_dataSets.lock())
            ds->SetVersaoEsquema(versao);
    } catch (const PdvError &e) {
        throw nfeErroDoComponente(e);
    }
}

void TzovNFe::SetXMLDicionario(const QString &arquivo)
{
    FXMLDicionario = arquivo;
    // A missing dictionary is told to the user by the data module, which then goes on; the
    // datasets keep their tables until a dictionary that exists is given.
    if (!QFileInfo(TzovVerUdidu::ExpandPath(arquivo)).isFile())
        return;
    try {
        if (const auto ds = m_dataSets.lock())
            ds->SetXMLDicionario(arquivo);
    } catch (const PdvError &e) {
        throw nfeErroDoComponente(e);
    }
}

void TzovNFe::SetDiretorioEsquemas(const QString &pasta)
{
    // Kept as given here, and expanded and completed with the manual's folder when read through
    // DiretorioEsquemas. m_via gets the same raw text.
    FDiretorioEsquemas = pasta;
    m_via->SetDiretorioEsquemas(pasta);
}

void TzovNFe::SetDiretorioTemplates(const QString &pasta)
{
    FDiretorioTemplates = pasta;
    m_via->SetDiretorioTemplates(pasta);
}

void TzovNFe::SetArquivoServidoresHom(const QString &arquivo)
{
    FArquivoServidoresHom = arquivo;
    m_via->SetArquivoServidoresHom(arquivo);
}

void TzovNFe::SetArquivoServidoresProd(const QString &arquivo)
{
    FArquivoServidoresProd = arquivo;
    m_via->SetArquivoServidoresProd(arquivo);
}

void TzovNFe::SetDiretorioDownloads(const QString &pasta)
{
    FDiretorioDownloads = pasta;
    m_via->SetDiretorioDownloads(pasta);
}

void TzovNFe::SetDiretorioXmlDestinatario(const QString &pasta)
{
    fDiretorioXmlDestinatario = pasta;
    // An empty folder means the default, so m_via is given the default by name, while the field
    // here stays empty.
    m_via->SetDiretorioXmlDestinatario(pasta.isEmpty() ? QStringLiteral("XmlDestinatario\\") : pasta);
}

void TzovNFe::SetDiretorioLog(const QString &pasta)
{
    FDiretorioLog = pasta;
    m_via->SetDiretorioLog(pasta);
}

void TzovNFe::SetDiretorioLogErro(const QString &pasta)
{
    // Unlike the other folders, this one is expanded and created at once, because the exceptions
    // of this class are handed the path as it stands in the field.
    const QString padrao = nfeComBarra(nfce::ExpandirDiretorio(QStringLiteral("LogErro\\")));
    QString p = pasta.isEmpty() ? padrao : nfeComBarra(nfce::ExpandirDiretorio(pasta));
    // A folder that cannot be created is replaced by the default one without an error, and m_via
    // is told the folder really in use.
    if (!QDir().mkpath(p)) {
        p = padrao;
        QDir().mkpath(p);
    }
    FDiretorioLogErro = p;
    m_via->SetDiretorioLogErro(p);
}

// These settings are plain fields, with no setter to forward a change, so this has to run before
// m_via uses them. Emptying one here does not empty it there: m_via goes on with the last value it
// was given.
void TzovNFe::passarParaVia()
{
    // Only what was given: the road keeps its own values (CA file, a certificate set on it) for
    // what the NF-e leaves empty.
    nfce::TzovNFCe &v = *m_via;
    const auto passar = [](QString &destino, const QString &valor) {
        if (!valor.isEmpty())
            destino = valor;
    };
    passar(v.CaminhoCertificado, CaminhoCertificado);
    passar(v.SenhaCertificado, SenhaCertificado);
    passar(v.Proxy, Proxy);
    passar(v.Usuario, Usuario);
    passar(v.Senha, Senha);
    passar(v.PinCode, PinCode);
    // Zero or less counts as not given, and m_via keeps its own time limit.
    if (TimeOut > 0)
        v.TimeOut = TimeOut;
    if (!HttpLibs.trimmed().isEmpty())
        v.SetHttpLibs(HttpLibs);
}

TzovVirA &TzovNFe::servicos()
{
    // Certificate path, passwords and proxy have to be in m_via before GetGov is asked for the
    // signing object.
    passarParaVia();
    TzovVirA &gov = m_via->GetGov();
    if (!m_servicosCriados) {
        // From here on SetVersaoManual also updates the interface object.
        m_servicosCriados = true;
        FTipoCertificado = ckFile;
        // From now on a new certificate name reaches the signer and is checked.
        FNomeCertificado.OnSetText = [this](const QString &aText) {
            // Line breaks go because the name is held as lines of text and m_via takes a single
            // name. The name is noted before the call, so if the certificate is refused the error
            // reaches whoever set the name, and servicos() does not try the same name again.
            m_nomeNaVia = QString(aText).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            m_via->SetNomeCertificado(m_nomeNaVia);
        };
    }
    // A name given before the signing object existed reaches it now, as a setting only: an expired
    // certificate is still listed and dated; the signing, and a later change of the name, check it.
    const QString nome = FNomeCertificado.Text().remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // m_nomeNaVia is the last name handed over; comparing with it avoids selecting the same
    // certificate again at each call.
    if (!nome.isEmpty() && nome != m_nomeNaVia) {
        m_nomeNaVia = nome;
        try {
            m_via->SetNomeCertificado(nome);
        } catch (const NfeComponentError &) {
            // Kept as a setting only: the signing checks the certificate and says why.
        }
    }
    // Comes last because a new interface is built from m_via's signing and utility objects, by now
    // configured.
    AtualizarInterfaceVersao();
    return gov;
}

QStringList TzovNFe::ListarCertificados()
{
    // Brings the certificate settings up to date in m_via before it is asked for the list; the
    // removal and the expiry date below do the same.
    servicos();
    return m_via->ListarCertificados();
}

::TipoCertificado TzovNFe::GetTipoCertificado() const
{
    // Only ckSmartCard is reported as a smart card; any other kind counts as a file.
    return FTipoCertificado == ckSmartCard ? ::TipoCertificado::CartaoInteligente : ::TipoCertificado::Arquivo;
}

void TzovNFe::SetTipoCertificado(::TipoCertificado tipo)
{
    m_via->SetTipoCertificado(tipo);
    FTipoCertificado = ckFile;
}

void TzovNFe::SetNomeCertificado(const QString &nome)
{
    // Before the first servicos() the name is merely stored. Afterwards OnSetText passes it on at
    // once, so a certificate that m_via refuses raises an exception here.
    FNomeCertificado.SetText(nome);
}

QString TzovNFe::NomeCertificado()
{
    QString nome = FNomeCertificado.Text().remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // Without a name but with a certificate file, the name is asked of m_via, which first needs
    // the path and password that servicos() passes on.
    if (nome.isEmpty() && !CaminhoCertificado.isEmpty()) {
        servicos();
        nome = m_via->NomeCertificado();
        // Remembered, so later calls answer without asking m_via again.
        FNomeCertificado.Lines() = QStringList{nome};
    }
    return nome;
}

bool TzovNFe::RemoverCertificado(const QString &nome)
{
    servicos();
    return m_via->RemoverCertificado(nome);
}

QDateTime TzovNFe::GetVencimentoCertificado()
{
    servicos();
    return m_via->GetVencimentoCertificado();
}

NfeEmailSettings &TzovNFe::GetEmailSettings()
{
    return *m_email;
}
NfeDanfeSettings &TzovNFe::GetDanfeSettings()
{
    return *m_danfe;
}
void TzovNFe::ConfigurarSoftwareHouse(const QString &cnpj) { m_via->ConfigurarSoftwareHouse(cnpj); }

// ---- the tax authority's services ---------------------------------------------------------------

namespace {

// The adapter class of a manual: 2.0.2a and 3.0 share one.
int nfeClasseDaInterface(TVersaoManual v)
{
    // Going from vm202a to vm30 gives the same number and keeps the interface object; going from
    // vm30 to vm40 gives different ones and replaces it.
    return v == vm202a ? int(vm30) : int(v);
}

} // namespace

void TzovNFe::AtualizarInterfaceVersao()
{
    // Dropping the object ends every reference that ObterInterfaceVersao gave out earlier.
    if (fNFe && nfeClasseDaInterface(fVersaoInterface) != nfeClasseDaInterface(fVersaoManual))
        fNFe.reset();
    if (!fNFe) {
        fNFe = CriarInterfaceVersao(fVersaoManual, fNFeData, m_via->GetGov(), m_via->GetUtils());
        fVersaoInterface = fVersaoManual;
    }
    // Repeated at every call, not just on creation, because the error folder and the GTIN address
    // can change while the same object is kept.
    fNFe->SetDiretorioLogErro(FDiretorioLogErro);
    // Only the vm60 interface has a GTIN address; for the others the cast gives null and nothing
    // is set.
    if (auto *v6 = dynamic_cast<TzovNFE60Intf *>(fNFe.get()))
        v6->EnderecoGTIN = m_via->EnderecoGTIN;
}

TzovNFEInterface &TzovNFe::ObterInterfaceVersao()
{
    // The interface is made by servicos(), which StatusDoServico reaches through
    // VerificarCertificado; a call that comes before it ends here.
    if (!fNFe)
        throw EzovNFeConfigException(QStringLiteral("Versão do Manual não definida"), FDiretorioLogErro);
    const bool producao = FAmbiente == akProducao;
    // Checks just the file of the current environment, with separate messages for a path not given
    // and a file not found.
    const QString arquivo = producao ? ArquivoServidoresProd() : ArquivoServidoresHom();
    const QString ambiente = producao ? QStringLiteral("produção") : QStringLiteral("homologação");
    if (arquivo.isEmpty())
        throw EzovNFeConfigException(QStringLiteral("Arquivo de servidores de %1 não informado").arg(ambiente),
                                     FDiretorioLogErro);
    if (!QFileInfo(arquivo).isFile())
        throw EzovNFeConfigException(
            QStringLiteral("Arquivo \"%1\" de servidores de %2 não encontrado").arg(arquivo, ambiente),
            FDiretorioLogErro);
    // A refresh may have brought the file since the settings were taken.
    PreencherNFeData();
    // Use the reference at once rather than keeping it: a later change of manual may destroy the
    // object.
    return *fNFe;
}

void TzovNFe::UpdateIniServidores()
{
    nfce::TzovNFCe &v = *m_via;
    // Both values are copied at each call, so what was set directly on m_via is replaced by this
    // component's settings.
    v.AtualizarArquivoServidores = AtualizarArquivoServidores;
    v.EnderecoServidores = EnderecoServidores;
    passarParaVia();
    v.UpdateIniServidores();
}

void TzovNFe::VerificarCertificado()
{
    try {
        // Besides the check, servicos() creates the interface object that the callers need next.
        servicos().CheckCertificate();
    } catch (const EFiscalXmlError &e) {
        // Only errors of the fiscal XML layer are renamed as certificate errors; other exceptions
        // pass unchanged.
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
}

QString TzovNFe::StatusDoServico()
{
    PreencherNFeData();
    // Runs before the interface is asked for, as it may bring the servers file that
    // ObterInterfaceVersao requires.
    UpdateIniServidores();
    VerificarCertificado();
    const QString pedido = ObterInterfaceVersao().GetPedido_Status();
    // Checked whatever ValidarEsquemaAntesEnvio says; that switch governs the sending of batches.
    ValidarEsquemaPedido(pedido, QStringLiteral("STATUS"));
    // Logged before sending, so the request stays on disk even when the service fails to answer.
    GravarLog(pedido, QStringLiteral("ped-sta"), {}, {});
    QString retorno;
    try {
        // Only this call is wrapped with the "Erro ao consultar" text; a failure in building,
        // checking or logging the request keeps its own exception.
        retorno = ObterInterfaceVersao().StatusDoServico();
    } catch (const std::exception &e) {
        throw EzovNFeException(QStringLiteral("Erro ao consultar status do serviço: ") + errorText(e),
                               FDiretorioLogErro);
    }
    GravarLog(retorno, QStringLiteral("sta"), {}, {});
    return retorno;
}

// ---- validation, audit and update -----------------------------------------------------------------

QString TzovNFe::ValidarLoteParaEnvio(const QString &aNumLote, const QString &aLoteNotas)
{
    QString lote = aLoteNotas;
    // Line breaks are taken out only for the request; the size and signature checks below look at
    // the batch as it was given, breaks included.
    lote.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const QString pedido =
        nfce::FormatMsg(LoadTemplate(QStringLiteral("pedido_enviarnota.xml")), {aNumLote, lote, QString()});
    VerificarCertificado();
    // A number that changes when its accents are removed had some: "12á" becomes "12a" and is
    // refused.
    if (TzovVerUdidu::RemoveAccents(aNumLote) != aNumLote)
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("Numero do Lote não pode conter acento: %s"), {aNumLote},
                                            FDiretorioLogErro);
    ValidarTamanhoArquivoEnvio(aLoteNotas);
    // The size and the signature are always checked, the schema only when ValidarEsquemaAntesEnvio
    // is on.
    if (!IsXmlAssinado(aLoteNotas))
        throw EzovSignatureException(QStringLiteral("A nota não possui assinatura"), FDiretorioLogErro);
    if (ValidarEsquemaAntesEnvio)
        ValidarEsquemaPedido(pedido, QStringLiteral("ENVIO"));
    // Nothing is sent here: the caller gets the filled request, ready for the service.
    return pedido;
}

void TzovNFe::ValidarTamanhoArquivoEnvio(const QString &aLoteNotas)
{
    if (aLoteNotas.isEmpty())
        throw EzovNFeMaxSizeException(QStringLiteral("O Lote de NFes informado está vazio"), FDiretorioLogErro);
    // Characters, not bytes, in thousands; the size in the shop's decimal form.
    const double kb = double(aLoteNotas.size()) / 1000.0;
    // The limit itself is allowed: with a limit of 500, a batch of 500000 characters gives 500 and
    // passes, while 500001 is refused and reported as "500,001".
    if (kb > double(MaxSizeLoteEnvio))
        throw EzovNFeMaxSizeException::CreateFmt(
            QStringLiteral("O Lote de NFes possui %s KB ultrapassando o limite de %s KB."),
            {QString::number(kb, 'f', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(',')),
             QString::number(MaxSizeLoteEnvio)},
            FDiretorioLogErro);
}

void TzovNFe::ValidarLoteItem(const QString &, const QString &)
{
    throw EzovNFeDeprecatedException(
        QStringLiteral("O método ValidarLoteItem está obsoleto. Utilize: ValidarLoteParaEnvio ou AuditarXml"),
        FDiretorioLogErro);
}

void TzovNFe::ValidarEsquemaPedido(const QString &aXml, const QString &aComando)
{
    TzovVerUdidu &u = m_via->GetUtils();
    const QString esquemas = DiretorioEsquemas();
    try {
        // A document that mentions schemaLocation is validated against the schema folder; aComando
        // then plays no part and the mapping file is not needed.
        if (aXml.contains(QLatin1String("schemaLocation"))) {
            u.ValidateSchemaByDirectory(aXml, esquemas);
            return;
        }
        QString mapping;
        // The mapping file's path comes back through the pointer, which lets a missing file be
        // told apart from a command without an entry in it.
        const QString xsd = nfce::XsdDoMapeamento(esquemas, aComando, &mapping);
        if (!QFileInfo(mapping).isFile())
            throw EzovFileNotFoundException::CreateFmt(
                QStringLiteral("Arquivo %s utilizado na validação de esquema, não foi encontrado"), {mapping},
                FDiretorioLogErro);
        if (xsd.isEmpty())
            throw EzovCheckParams::CreateFmt(QStringLiteral("Não foi encontrado mapeamento de XSD para o comando %s "),
                                             {aComando}, FDiretorioLogErro);
        // xsd is relative to the schema folder, and DiretorioEsquemas ends with a separator, so
        // the two are simply joined.
        u.ValidateSchema(aXml, m_via->GetNamespaceNFe(), esquemas + xsd);
    } catch (const EFiscalXmlError &e) {
        // Copied before raising: the exception carries one message, and FErrosValidador keeps the
        // validator's errors for the caller to read.
        FErrosValidador = u.ValidatorErrors();
        throw EzovSchemaValidationException(e.message(), FDiretorioLogErro);
    }
}

void TzovNFe::ValidarTipoEmissao(const QString &aXml)
{
    const QString tpEmis = GetValorTag(QStringLiteral("tpEmis"), aXml);
    // Looks for the names anywhere in the text, so either one is enough, even as an empty element.
    const bool justificada = aXml.contains(QLatin1String("xJust")) || aXml.contains(QLatin1String("dhCon"));
    // The manuals before 4.0 had no contingency justification in the note.
    if (fVersaoManual >= vm40) {
        // Types accepted as contingency. Type 1 is handled apart, and anything else, an empty
        // value included, ends in the "inválido" message.
        static const QStringList contingencias{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                               QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
        if (tpEmis == QLatin1String("1")) {
            if (justificada)
                throw EzovNFeException(
                    QStringLiteral("556 - Rejeição: Justificativa de entrada em contingência não deve "
                                   "ser informada para tipo de emissão normal"),
                    FDiretorioLogErro);
        } else if (contingencias.contains(tpEmis)) {
            if (!justificada)
                throw EzovNFeException(
                    QStringLiteral("557 - Rejeição: A Justificativa de entrada em contingência deve ser informada"),
                    FDiretorioLogErro);
            // Counts characters: a justification of 14 is refused, one of 15 passes.
            if (GetValorTag(QStringLiteral("xJust"), aXml).size() < 15)
                throw EzovNFeException(
                    QStringLiteral("A justificativa para entrada em contingência deve ter no mínimo 15 dígitos."),
                    FDiretorioLogErro);
        } else {
            throw EzovNFeException::CreateFmt(QStringLiteral("Tipo de emissão (tpEmis) inválido: %s"), {tpEmis},
                                              FDiretorioLogErro);
        }
    }
    const auto exige = [&](const char *tipo, const char *mensagem) {
        if (tpEmis != QLatin1String(tipo))
            throw EzovNFeModoOperacaoException(QString::fromUtf8(mensagem), FDiretorioLogErro);
    };
    // Runs for every manual, unlike the block above. moNormal demands no particular type, so a
    // contingency note that passed the checks above is accepted in that mode.
    switch (FModoOperacao) {
    case moSVCAN: exige("6", "No Modo Operação SVCAN (SVC-AN), o tipo emissão (tpEmis) deve ser igual a 6."); break;
    case moSVCRS: exige("7", "No Modo Operação SVCRS (SVC-RS), o tipo emissão (tpEmis) deve ser igual a 7."); break;
    case moEPEC: exige("4", "No Modo Operação EPEC, o tipo emissão (tpEmis) deve ser igual a 4."); break;
    case moNormal: break;
    }
}

QString TzovNFe::AuditarXml(const QString &aXml, const QString &aDelimitador, const QString &aServidor,
                            bool aExibirRegra, bool aExibirHtml, const QString &)
{
    QString esquemas = DiretorioEsquemas();
    // The auditor is given the folders without the manual's part, which DiretorioEsquemas and
    // DiretorioTemplates add.
    nfce::RemoverVersaoDiretorio(esquemas);
    QString templates = DiretorioTemplates();
    nfce::RemoverVersaoDiretorio(templates);
    const TMemIniFile ini(templates + QStringLiteral("Auditor/AuditorConfig.ini"));
    if (!ComponenteAuditor)
        throw EzovNFeException(QStringLiteral("Componente Validador Client não instanciado"), FDiretorioLogErro);
    TzovValidadorClientX &a = *ComponenteAuditor;
    const QString secao = QStringLiteral("AUDITOR");
    // Zero means not set: a size chosen by the caller stays, otherwise the ini file decides, with
    // 500 when it has no entry.
    if (a.HeigthHtml == 0)
        a.HeigthHtml = ini.ReadString(secao, QStringLiteral("HeightHtml"), QStringLiteral("500")).toInt();
    if (a.WidthHtml == 0)
        a.WidthHtml = ini.ReadString(secao, QStringLiteral("WidthHtml"), QStringLiteral("500")).toInt();
    // These values are overwritten at every audit, whatever the caller put there, unlike the
    // folders below.
    a.Estagio = TzovValidadorClientX::esProducao;
    a.CodigoProduto = 1;
    a.Servidor = aServidor;
    a.TipoResposta = TzovValidadorClientX::trJSON;
    a.LinguagemResposta = TzovValidadorClientX::lrJavaScript;
    a.ExibirRegrasValidacao = aExibirRegra;
    // Fills a folder only while it is empty. A value filled in here stays on the auditor, so later
    // audits with the same object go on using it.
    const auto seVazio = [](QString &campo, const QString &valor) {
        if (campo.isEmpty())
            campo = valor;
    };
    seVazio(a.DiretorioEsquemas, esquemas);
    seVazio(a.DiretorioTemplates, templates);
    seVazio(a.DiretorioRegras, templates + QStringLiteral("Auditor/Regras/"));
    seVazio(a.DiretorioLogErro, FDiretorioLogErro);
    // Creates the last level only; the "Auditor" folder above it must already exist.
    if (!QFileInfo(a.DiretorioRegras).isDir() && !QDir().mkdir(a.DiretorioRegras))
        throw EzovNFeException::CreateFmt(QStringLiteral("Diretório para regras não encontrado. %s"),
                                          {a.DiretorioRegras}, FDiretorioLogErro);
    const QString resultado = a.ValidarXml(aXml, aDelimitador);
    // Counts how often the word occurs in the answer, with this exact spelling and case, not the
    // number of distinct rules: three occurrences give "3".
    a.TotalRejeicao = QString::number(resultado.count(QStringLiteral("Rejeição")));
    if (aExibirHtml)
        a.ShowHtml(resultado);
    return resultado;
}

bool TzovNFe::AtualizarVersao(const QString &aVersao, int aOpcoes)
{
    // aOpcoes has one bit per option, at the position of its enum value. Each is translated by
    // name to m_via's own flag, so the two sets of values need not agree; bits without a
    // counterpart are dropped.
    int opcoes = 0;
    if (aOpcoes & (1 << auNFeReiniciarAplicacao))
        opcoes |= nfce::TzovNFCe::auNFCeReiniciarAplicacao;
    if (aOpcoes & (1 << auNFeNaoAtualizarRTMs))
        opcoes |= nfce::TzovNFCe::auNFCeNaoAtualizarRTMs;
    if (aOpcoes & (1 << auNFeNaoMostrarProgresso))
        opcoes |= nfce::TzovNFCe::auNFCeNaoMostrarProgresso;
    passarParaVia();
    try {
        return m_via->AtualizarVersao(aVersao, opcoes);
    } catch (const nfce::EzovNFCeAutoUpdaterException &e) {
        // Only the updater's own exception is converted, with its message kept; others go through
        // as they are.
        throw EzovNFeAutoUpdaterException(e.message(), FDiretorioLogErro);
    }
}

// ---- the road -----------------------------------------------------------------------------------

std::shared_ptr<TzovNFe> CriaComponenteNFe(const NfeDesignSettings &design, const TSistema &sistema)
{
    auto c =
        std::make_shared<TzovNFe>(CertificateStore(), nfce::ArquivoChaveNFCe(sistema));
    // Given to both objects because UpdateIniServidores copies this component's value over
    // m_via's; a value set on m_via alone would be lost there.
    c->AtualizarArquivoServidores = c->Via().AtualizarArquivoServidores = design.atualizaServidores;
    c->ConexaoSegura = c->Via().ConexaoSegura = design.conexaoSegura;
    c->MaxSizeLoteEnvio = c->Via().MaxSizeLoteEnvio = design.tamanhoMaximoLote;
    // Without a positive time limit in the design, both objects keep the one they started with.
    if (design.timeOut > 0)
        c->TimeOut = c->Via().TimeOut = design.timeOut;
    // Goes through the setter, which also translates the mode for the checks of this class.
    c->SetModoOperacao(design.modoOperacao);
    return c;
}

} // namespace nfe
