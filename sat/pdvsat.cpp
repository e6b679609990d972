/*
 * Runs the SAT fiscal device's commands through an exchangeable driver and turns the replies into
 * sale, cancellation, status and network data. A command notes its log text in fsComandoLog and
 * passes a callable to Comando, which opens a session, runs it and closes it; the Decodifica
 * methods then read Resposta, which the next command overwrites. The model is chosen first, then
 * Inicializar, since a session opens only on an initialized component and one at a time. When a
 * reply carries the wrong session number, the close itself may issue a query and take its answer
 * instead. The remaining code names and writes the XML files, splits batches and mails documents.
 */
#include <sat/pdvsat.h>
#include <platform/relogio.h>
#include <core/codepage1252.h>
#include <sat/gerador.h>
#include <sat/pdvsatdinamico.h>
#include <sat/pdvsatextrato.h>
#include <sat/pdvsatmfe.h>
#include <sat/xmltexto.h>

#include <platform/fiscalxml/zovverudidu.h>

#include <core/inifile.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>

namespace {

// Compares with ASCII digits instead of using QChar::isDigit, which also accepts the digits of
// other scripts.
QString SomenteDigitos(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// With texto below, the pair through which this code moves between QString and the driver's byte
// strings; both sides must use the same code page or accented text changes on the way.
QByteArray bytes(const QString &texto)
{
    return CodePage1252::encode(texto);
}

QString texto(const QByteArray &bytes)
{
    return CodePage1252::decode(bytes);
}

// Sale and cancellation data go to the device as UTF-8 behind its declaration.
QByteArray ParaUTF8(const QByteArray &dados)
{
    // Data that already declares UTF-8 is returned byte for byte. Anything else is read as code
    // page 1252 first, so bytes that are UTF-8 but carry no declaration would have their accents
    // encoded twice.
    const QString comoTexto = texto(dados);
    if (XmlTexto::DeclaraUTF8(comoTexto))
        return dados;
    return XmlTexto::ComDeclaracaoUTF8(comoTexto);
}

// Reads year, month, day, hour, minute and second from fixed positions of the first 14 characters
// and ignores what follows. Shorter text, or parts that form no valid date or time, give
// DataHoraZero instead of an error, so one bad field doesn't spoil a whole status reply.
QDateTime DataHoraSAT(const QString &t)
{
    const QString s = t.trimmed();
    if (s.size() >= 14) {
        const QDate dia(s.mid(0, 4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt());
        const QTime hora(s.mid(8, 2).toInt(), s.mid(10, 2).toInt(), s.mid(12, 2).toInt());
        if (dia.isValid() && hora.isValid())
            return QDateTime(dia, hora);
    }
    return DataHoraZero();
}

// What of a document's key may go into a file name: letters and digits only.
QString SomenteLetrasEDigitos(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            r += c;
    return r;
}

// The sale data as the log keeps it: the application's signature emptied.
QString SemAssinaturaAC(QString xml)
{
    // Matches the tag written without attributes, at each place it occurs, and leaves the rest of
    // the XML as it was.
    static const QRegularExpression re(QStringLiteral("<signAC>[^<]*</signAC>"));
    return xml.replace(re, QStringLiteral("<signAC>***</signAC>"));
}

// Empty text is not a number here. DecodificaStatus relies on that: a missing state goes to the
// lookup by name, not to toInt, which would make it 0.
bool SoDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// The base class serves as driver until SetModelo puts another in place. A null eventos is
// accepted, as each use of it is checked.
TPdvSAT::TPdvSAT(TPdvSATEventos *eventos, const QString &pastaDados)
    : m_eventos(eventos), m_pastaDados(pastaDados), m_sat(std::make_unique<TPdvSATClass>(this))
{
}

// m_extrato is not assigned here: attaching and detaching both go through the extrato's own
// SetPdvSAT. A null value detaches the present one, if there is one.
void TPdvSAT::SetExtrato(TPdvSATExtratoClass *AValue)
{
    if (AValue)
        AValue->SetPdvSAT(this);
    else if (m_extrato)
        m_extrato->SetPdvSAT(nullptr);
}

TPdvSAT::~TPdvSAT()
{
    if (m_extrato)
        m_extrato->SetPdvSAT(nullptr);
    // The driver reads NomeDLL while it releases the library.
    m_sat.reset();
}

// Replaces the driver object. Asking for the present model returns before the other checks, so it
// is accepted even while initialized; a real change needs DesInicializar first. Integrador must be
// set before the MF-e model is chosen.
void TPdvSAT::SetModelo(TPdvSATModelo AValue)
{
    if (AValue == m_modelo)
        return;
    if (m_inicializado)
        throw EPdvSATErro(QStringLiteral("Não é possível mudar o Modelo com o SAT Inicializado"));
    if (AValue == mfe_Integrador_XML && !Integrador)
        throw EPdvSATErro(QStringLiteral("Componente PdvIntegrador não atribuido a PdvSAT"));
    // The old driver is destroyed before the next is created, so two of them never exist side by
    // side.
    m_sat.reset();
    switch (AValue) {
    case satDinamico_cdecl:
        m_sat = std::make_unique<TPdvSATDinamico_cdecl>(this);
        break;
    case satDinamico_stdcall:
        m_sat = std::make_unique<TPdvSATDinamico_stdcall>(this);
        break;
    case mfe_Integrador_XML:
        m_sat = std::make_unique<TPdvSATMFe_integrador_XML>(this);
        break;
    default:
        m_sat = std::make_unique<TPdvSATClass>(this);
        break;
    }
    m_modelo = AValue;
}

void TPdvSAT::SetNomeDLL(const QString &AValue)
{
    if (AValue == m_nomeDLL)
        return;
    QString nome = AValue.trimmed();
    // A blank name or one ending in a slash is taken as a folder and gets the default file name:
    // "C:\SAT\" becomes "C:\SAT\SAT.DLL", while "C:\SAT\outra.dll" stays as it is.
    if (nome.isEmpty() || nome.endsWith(QLatin1Char('/')) || nome.endsWith(QLatin1Char('\\')))
        nome += QStringLiteral("SAT.DLL");
    m_nomeDLL = nome;
}

// Asked of the events on each call and not kept in this object; without events the code is empty.
// signAC below works the same way.
QByteArray TPdvSAT::codigoDeAtivacao() const
{
    QByteArray chave;
    if (m_eventos)
        m_eventos->GetcodigoDeAtivacao(chave);
    return chave;
}

QByteArray TPdvSAT::signAC() const
{
    QByteArray chave;
    if (m_eventos)
        m_eventos->GetsignAC(chave);
    return chave;
}

// Does nothing when already initialized. The driver starts first, so if it throws the component
// still counts as not initialized.
void TPdvSAT::Inicializar()
{
    if (m_inicializado)
        return;
    if (m_modelo == satNenhum)
        throw EPdvSATErro(QStringLiteral("Modelo de SAT não definido"));
    m_sat->Inicializar();
    DoLog(QStringLiteral("PdvSAT.Inicializado"));
    // Must be set before the version query below: that query is an ordinary command, and
    // IniciaComando refuses it on a component not yet initialized.
    m_inicializado = true;
    m_aguardandoResposta = false;
    PrefixoCFe = QStringLiteral("CFe");
    // A configured layout version is kept. With 0 or less the device is asked, and the argument 0
    // means that no minimum is demanded.
    if (Config.infCFe_versaoDadosEnt <= 0)
        Config.infCFe_versaoDadosEnt = VerificarVersaoSAT(0);
}

// Status, Resposta and Rede describe the device just released, so they are emptied; the documents
// in CFe and CFeCanc stay.
void TPdvSAT::DesInicializar()
{
    if (!m_inicializado)
        return;
    m_sat->DesInicializar();
    DoLog(QStringLiteral("PdvSAT.DesInicializado"));
    m_inicializado = false;
    Status.Clear();
    Resposta.Clear();
    Rede.Clear();
}

void TPdvSAT::VerificarInicializado() const
{
    if (!m_inicializado)
        throw EPdvSATErro(QStringLiteral("PdvSAT não foi inicializado corretamente"));
}

// Draws from 0 to 999998, as bounded excludes its limit. The events get the number by reference
// and whatever they leave in it becomes the session, with no range check here.
void TPdvSAT::GerarnumeroSessao()
{
    int numero = int(QRandomGenerator::global()->bounded(999999));
    if (m_eventos)
        m_eventos->GetNumeroSessao(numero);
    m_numeroSessao = numero;
}

// The events hear of real changes only, so setting the same value twice notifies once.
void TPdvSAT::SetAguardandoResposta(bool AValue)
{
    if (AValue == m_aguardandoResposta)
        return;
    m_aguardandoResposta = AValue;
    if (m_eventos)
        m_eventos->AguardandoRespostaChange(*this);
}

// Opens a session. Both refusals come before any state changes, so a refused command leaves the
// session number and last answer of the running one intact. fsComandoLog has to be filled by the
// caller beforehand, since it goes into the log line written here.
void TPdvSAT::IniciaComando()
{
    VerificarInicializado();
    if (m_aguardandoResposta)
        throw EPdvSATErro(QStringLiteral("SAT ocupado!\r\nAguardando resposta da sessão %1").arg(m_numeroSessao));
    // 0 means that no particular session is being looked for. Comando puts its own value in after
    // this call; set earlier, it would be lost here.
    fsSessaoAVerificar = 0;
    GerarnumeroSessao();
    m_respostaComando.clear();
    QString linha = QStringLiteral("NumeroSessao: ") + QString::number(m_numeroSessao);
    if (!fsComandoLog.isEmpty())
        linha += QStringLiteral(" - Comando: ") + fsComandoLog;
    DoLog(linha);
    SetAguardandoResposta(true);
}

// The driver's text is turned back into its 1252 bytes, which are then read in the configured code
// page. With 65001, "Ã§" becomes the bytes C3 A7 and from them "ç". 0, 1252 and unlisted pages
// leave the text alone.
QString TPdvSAT::DecodificarResposta(const QString &AResult) const
{
    switch (Config.PaginaDeCodigo) {
    case 0:
    case 1252:
        return AResult;
    case 65001:
        return QString::fromUtf8(bytes(AResult));
    case 28591:
        return QString::fromLatin1(bytes(AResult));
    default:
        return AResult;
    }
}

// Closes the session: decodes and logs the answer, parses it into Resposta and, unless
// verificarSessao is false, compares its session with the one sent. On a mismatch it can call
// ConsultarNumeroSessao, which ends in this same method, so calls nest until the answer is
// recovered or an exception ends them. fsErrosSessaoCount is a member because it must survive that
// nesting. The tax authority's message is passed to the events only after the session check.
QString TPdvSAT::FinalizaComando(const QString &AResult, bool verificarSessao)
{
    m_respostaComando = DecodificarResposta(AResult);
    // Released before the session check, because the recovery query below is a new command and
    // would otherwise be refused as busy. Listeners told here still see the previous command's
    // Resposta, which is parsed a few lines later.
    SetAguardandoResposta(false);
    fsComandoLog.clear();
    QString linha = QStringLiteral("NumeroSessao: ") + QString::number(m_numeroSessao);
    if (!m_respostaComando.isEmpty())
        linha += QStringLiteral(" - Resposta:") + m_respostaComando;
    DoLog(linha);
    Resposta.SetRetornoStr(m_respostaComando);
    if (!verificarSessao) {
        // The validator answers in XML: one field, no session, no tax authority's message.
        Resposta.RetornoLst = QStringList{m_respostaComando};
        Resposta.numeroSessao = Resposta.codigoDeRetorno = Resposta.codigoDeErro = Resposta.codigoSEFAZ = 0;
        Resposta.mensagemRetorno = m_respostaComando;
        Resposta.mensagemSEFAZ.clear();
        return m_respostaComando;
    }

    const int S = m_numeroSessao;
    const int R = Resposta.numeroSessao;
    int &V = fsSessaoAVerificar;
    // S is the session sent, R the one answered, V the one looked for: 0 for an ordinary command,
    // -1 to skip this check. Say 100 is sent and 55 comes back: V becomes 100 and a query goes out
    // under a new session, say 200. An answer carrying 100 is the recovered one; an answer
    // carrying 200 with code 11003 ends in an exception; any other number counts as one more
    // mismatch, still looking for 100.
    if (R != S && V >= 0 && V != R) {
        if (V == 0)
            V = S;
        const QString erro = QStringLiteral("ERRO: Sessao retornada pelo SAT [%1], diferente da enviada [%2].").arg(R).arg(S);
        DoLog(QStringLiteral("   ") + erro);
        // With validation off the mismatch is only logged, and the foreign answer is handled below
        // like a matching one.
        if (ValidarNumeroSessaoResposta) {
            ++fsErrosSessaoCount;
            // With a limit of 3, the first three mismatches each lead to a query and the fourth
            // throws. The counter is zeroed before the throw so the next command starts with all
            // its attempts.
            if (fsErrosSessaoCount > NumeroTentativasValidarSessao) {
                fsErrosSessaoCount = 0;
                throw EPdvSATErro(erro);
            }
            const int consultar = V;
            DoLog(QStringLiteral("   Consultando Sessao [%1], tentativa: %2").arg(consultar).arg(fsErrosSessaoCount));
            ConsultarNumeroSessao(consultar);
            // What the query recovered is this command's answer.
            return m_respostaComando;
        }
    } else if (R != S && V > 0 && V == R) {
        DoLog(QStringLiteral("   Sessao [%1] recuperada com sucesso").arg(V));
    } else if (R == S && Resposta.codigoDeRetorno == 11003 && V > 0 && fsErrosSessaoCount > 0) {
        // The query was answered under its own session, with the code that this branch takes to
        // mean there is no answer for V. The counter condition limits this to queries made for
        // recovery; a query asked directly by the program returns its 11003 as a normal answer.
        fsErrosSessaoCount = 0;
        throw EPdvSATErro(QStringLiteral("ERRO: SAT nao respondeu a sessao [%1]").arg(V));
    }
    fsErrosSessaoCount = 0;
    if (m_eventos && (Resposta.codigoSEFAZ > 0 || !Resposta.mensagemSEFAZ.isEmpty()))
        m_eventos->MensagemSEFAZ(Resposta.codigoSEFAZ, Resposta.mensagemSEFAZ);
    return m_respostaComando;
}

// The frame around the device commands: opens the session, runs chamada and closes it even when
// chamada throws, so the component doesn't stay busy. sessaoAVerificar is the session whose number
// the answer may carry instead of this command's own; -1 accepts any. The returned text may come
// from a recovery query, so callers should use it and Resposta, not what chamada produced.
template<typename F>
QString TPdvSAT::Comando(F chamada, int sessaoAVerificar)
{
    IniciaComando();
    if (sessaoAVerificar != 0)
        fsSessaoAVerificar = sessaoAVerificar;
    QString resultado;
    try {
        resultado = chamada();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        FinalizaComando(resultado);
        throw;
    }
    return FinalizaComando(resultado);
}

// The events see the line first and can keep it out of the file by setting tratado. The file is
// opened and closed for each line; when it can't be opened the line is dropped without an error,
// so logging doesn't stop a command.
void TPdvSAT::DoLog(const QString &AString)
{
    bool tratado = false;
    if (m_eventos)
        m_eventos->GravarLog(AString, tratado);
    if (tratado || ArqLOG.isEmpty())
        return;
    QFile arquivo(ArqLOG);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString linha = Relogio::agora().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz"))
                          + QStringLiteral(" - ") + AString + QStringLiteral("\r\n");
    arquivo.write(bytes(linha));
}

QString TPdvSAT::AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs)
{
    // The application's signature stays out of the log.
    fsComandoLog = QStringLiteral("AssociarAssinatura( ") + texto(CNPJvalue) + QStringLiteral(", *** )");
    // The driver gets the digits alone: "12.345.678/0001-95" goes as "12345678000195". AtivarSAT
    // does the same with its CNPJ.
    const QByteArray cnpj = bytes(SomenteDigitos(texto(CNPJvalue)));
    return Comando([&] { return m_sat->AssociarAssinatura(cnpj, assinaturaCNPJs); });
}

QString TPdvSAT::AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF)
{
    fsComandoLog = QStringLiteral("AtivarSAT( %1, %2, %3 )").arg(subComando).arg(texto(CNPJ)).arg(cUF);
    const QByteArray cnpj = bytes(SomenteDigitos(texto(CNPJ)));
    return Comando([&] { return m_sat->AtivarSAT(subComando, cnpj, cUF); });
}

QString TPdvSAT::AtualizarSoftwareSAT()
{
    fsComandoLog = QStringLiteral("AtualizarSoftwareSAT");
    return Comando([&] { return m_sat->AtualizarSoftwareSAT(); });
}

QString TPdvSAT::BloquearSAT()
{
    fsComandoLog = QStringLiteral("BloquearSAT");
    return Comando([&] { return m_sat->BloquearSAT(); });
}

QString TPdvSAT::DesbloquearSAT()
{
    fsComandoLog = QStringLiteral("DesbloquearSAT");
    return Comando([&] { return m_sat->DesbloquearSAT(); });
}

// Cancels the sale held in CFe, so that object must still hold the document to be cancelled.
// CFeCanc is rebuilt from it, losing what it held.
QString TPdvSAT::CancelarUltimaVenda()
{
    CFe2CFeCanc();
    const QByteArray dados = CFeCanc.GerarXML(true);
    return CancelarUltimaVenda(bytes(CFeCanc.infCFe.chCanc), dados);
}

// Empty parameters are refused before a session is opened. After the answer, a return code 7000
// loads the cancellation document into CFeCanc.
QString TPdvSAT::CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento)
{
    fsComandoLog = QStringLiteral("CancelarUltimaVenda( ") + texto(chave) + QStringLiteral(", ")
                   + texto(dadosCancelamento) + QStringLiteral(" )");
    const QByteArray ch = chave.trimmed();
    QByteArray dados = dadosCancelamento.trimmed();
    if (ch.isEmpty())
        throw EPdvSATErro(QStringLiteral("Parâmetro: \"chave\" não informado"));
    if (dados.isEmpty())
        throw EPdvSATErro(QStringLiteral("Parâmetro: \"dadosCancelamento\" não informado"));
    dados = ParaUTF8(dados);
    // Written before the session opens: this file is named after the document's key, not after the
    // session number as the sale's file is.
    if (ConfigArquivos.SalvarEnvio)
        GravaEnvio(CalcCFeCancNomeArq(ConfigArquivos.PastaEnvio(), QString(), QStringLiteral("-env")), dados,
                   QStringLiteral("Cancelamento"));
    const QString resposta = Comando([&] {
        QString retorno;
        // The events may answer in the device's place: a non-empty retorno is used as the reply
        // and the driver isn't called. An empty one leaves the command to the driver. The queries,
        // the sale and the log extraction follow the same pattern.
        if (m_eventos)
            m_eventos->CancelarUltimaVenda(QString::fromUtf8(dados), retorno);
        return retorno.isEmpty() ? m_sat->CancelarUltimaVenda(ch, dados) : retorno;
    });
    DecodificaRetorno7000();
    return resposta;
}

QString TPdvSAT::ComunicarCertificadoICPBRASIL(const QByteArray &certificado)
{
    fsComandoLog = QStringLiteral("ComunicarCertificadoICPBRASIL( ") + texto(certificado) + QStringLiteral(" )");
    return Comando([&] { return m_sat->ComunicarCertificadoICPBRASIL(certificado); });
}

QString TPdvSAT::ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao)
{
    // The configuration may hold the network's passwords: it stays out of the log.
    fsComandoLog = QStringLiteral("ConfigurarInterfaceDeRede");
    QByteArray dados = dadosConfiguracao;
    // Blank data sends what Rede holds. Otherwise Rede is loaded from the data given, so it
    // matches what is sent, and this happens before the device has accepted it.
    if (dados.trimmed().isEmpty())
        dados = Rede.AsXMLString();
    else
        Rede.SetXMLString(dados);
    return Comando([&] { return m_sat->ConfigurarInterfaceDeRede(dados); });
}

// Asks for the answer of an earlier session. Its number is also given to Comando, since the reply
// may carry the queried session instead of this command's own. Called by the program and, for
// recovery, by FinalizaComando.
QString TPdvSAT::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    fsComandoLog = QStringLiteral("ConsultarNumeroSessao( %1 )").arg(cNumeroDeSessao);
    const QString resposta = Comando(
        [&] {
            QString retorno;
            if (m_eventos)
                m_eventos->ConsultarNumeroSessao(QString::number(cNumeroDeSessao), retorno);
            return retorno.isEmpty() ? m_sat->ConsultarNumeroSessao(cNumeroDeSessao) : retorno;
        },
        cNumeroDeSessao);
    // The queried session may have been a sale or a cancellation. Each decoder checks the return
    // code and does nothing when it isn't its own, so both can run in turn.
    DecodificaRetorno6000();
    DecodificaRetorno7000();
    return resposta;
}

// The number of the last fiscal session isn't known beforehand, so -1 turns the session comparison
// off; otherwise a reply under that session's number would start a recovery query.
QString TPdvSAT::ConsultarUltimaSessaoFiscal()
{
    fsComandoLog = QStringLiteral("ConsultarUltimaSessaoFiscal");
    const QString resposta = Comando(
        [&] {
            QString retorno;
            if (m_eventos)
                m_eventos->ConsultarUltimaSessaoFiscal(retorno);
            return retorno.isEmpty() ? m_sat->ConsultarUltimaSessaoFiscal() : retorno;
        },
        -1);
    DecodificaRetorno6000();
    DecodificaRetorno7000();
    return resposta;
}

QString TPdvSAT::ConsultarSAT()
{
    fsComandoLog = QStringLiteral("ConsultarSAT");
    return Comando([&] {
        QString retorno;
        if (m_eventos)
            m_eventos->ConsultarSAT(retorno);
        return retorno.isEmpty() ? m_sat->ConsultarSAT() : retorno;
    });
}

QString TPdvSAT::ConsultarStatusOperacional()
{
    fsComandoLog = QStringLiteral("ConsultarStatusOperacional");
    const QString resposta = Comando([&] {
        QString retorno;
        if (m_eventos)
            m_eventos->ConsultaStatusOperacional(retorno);
        return retorno.isEmpty() ? m_sat->ConsultarStatusOperacional() : retorno;
    });
    // Runs after the session is closed, so when the answer had to be recovered it reads the
    // recovered Resposta.
    DecodificaStatus();
    return resposta;
}

QString TPdvSAT::EnviarDadosVenda()
{
    return EnviarDadosVenda(CFe.GerarXML(true));
}

// Sends a sale as UTF-8. With return code 6000 the document in the reply replaces the contents of
// CFe; with another code CFe stays as it was.
QString TPdvSAT::EnviarDadosVenda(const QByteArray &dadosVenda)
{
    QByteArray dados = dadosVenda.trimmed();
    fsComandoLog = QStringLiteral("EnviarDadosVenda( ") + SemAssinaturaAC(texto(dados)) + QStringLiteral(" )");
    if (dados.isEmpty())
        throw EPdvSATErro(QStringLiteral("Parâmetro: \"dadosVenda\" não informado"));
    dados = ParaUTF8(dados);
    const QString resposta = Comando([&] {
        // Saved inside the session because the file name contains the session number, which is
        // drawn when the session opens. If saving throws, the sale has not been sent yet and the
        // session is still closed by Comando.
        if (ConfigArquivos.SalvarEnvio)
            GravaEnvio(CalcCFeNomeArq(ConfigArquivos.PastaEnvio(), NomeArqEnvio(), QStringLiteral("-env")), dados,
                       QStringLiteral("Venda"));
        DoLog(QStringLiteral("  Inicio do Envio"));
        // Measures the events and the driver together, without the time spent saving the file.
        QElapsedTimer relogio;
        relogio.start();
        QString retorno;
        if (m_eventos)
            m_eventos->EnviarDadosVenda(QString::fromUtf8(dados), retorno);
        if (retorno.isEmpty())
            retorno = m_sat->EnviarDadosVenda(dados);
        DoLog(QStringLiteral("  Tempo de Processamento: ") + QString::number(relogio.elapsed() / 1000.0, 'f', 3)
              + QStringLiteral(" segundos"));
        return retorno;
    });
    DecodificaRetorno6000();
    return resposta;
}

// The log is the sixth field, in Base64, and is taken only with code 15000. Otherwise ALog keeps
// what the caller had in it; no exception is thrown for that.
void TPdvSAT::ExtrairLogs(QByteArray &ALog)
{
    fsComandoLog = QStringLiteral("ExtrairLogs");
    Comando([&] {
        QString retorno;
        if (m_eventos)
            m_eventos->ExtrairLogs(retorno);
        return retorno.isEmpty() ? m_sat->ExtrairLogs() : retorno;
    });
    if (Resposta.RetornoLst.size() > 5 && Resposta.codigoDeRetorno == 15000)
        ALog = QByteArray::fromBase64(Resposta.RetornoLst.at(5).toLatin1());
}

void TPdvSAT::ExtrairLogs(QStringList &AStringList)
{
    QByteArray log;
    ExtrairLogs(log);
    // "\r\n" stands first in the pattern so that the pair counts as one break. "a\r\nb\r\n" splits
    // into "a", "b" and an empty piece, which is dropped below; an empty log ends as an empty
    // list.
    AStringList = texto(log).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!AStringList.isEmpty() && AStringList.constLast().isEmpty())
        AStringList.removeLast();
}

void TPdvSAT::ExtrairLogs(const QString &NomeArquivo)
{
    // Checked before the device is asked, so a missing name costs no command.
    if (NomeArquivo.trimmed().isEmpty())
        throw EPdvSATErro(QStringLiteral("Nome para Arquivo de Log não especificado"));
    QStringList linhas;
    ExtrairLogs(linhas);
    XmlTexto::Grava(NomeArquivo, bytes(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// Unlike EnviarDadosVenda, the data goes to the device exactly as given, neither trimmed nor
// converted to UTF-8.
QString TPdvSAT::TesteFimAFim(const QByteArray &dadosVenda)
{
    fsComandoLog = QStringLiteral("TesteFimAFim(") + SemAssinaturaAC(texto(dadosVenda)) + QStringLiteral(" )");
    const QString resposta = Comando([&] {
        if (ConfigArquivos.SalvarEnvio)
            GravaEnvio(CalcCFeNomeArq(ConfigArquivos.PastaEnvio(), NomeArqEnvio(), QStringLiteral("-teste-env")),
                       dadosVenda, QStringLiteral("TesteFimAFim"));
        return m_sat->TesteFimAFim(dadosVenda);
    });
    // In this reply the document is the sixth field, while the sale's reply has it in the seventh.
    // It replaces the contents of CFe, and the suffix keeps its file apart from those of real
    // sales.
    if (Resposta.codigoDeRetorno == 9000 && Resposta.RetornoLst.size() > 5) {
        CFe.SetXMLString(QByteArray::fromBase64(Resposta.RetornoLst.at(5).toLatin1()));
        if (ConfigArquivos.SalvarCFe) {
            const QString arquivo = CalcCFeNomeArq(ConfigArquivos.PastaCFeVenda(), QString(), QStringLiteral("-teste"));
            DoLog(QStringLiteral("  Gravando XML TesteFimAFim recebido: ") + arquivo);
            CFe.SaveToFile(arquivo);
        }
    }
    return resposta;
}

QString TPdvSAT::TrocarCodigoDeAtivacao(const QByteArray &codigoDeAtivacaoOuEmergencia, int opcao,
                                        const QByteArray &novoCodigo)
{
    // Neither code is logged.
    fsComandoLog = QStringLiteral("TrocarCodigoDeAtivacao(%1 )").arg(opcao);
    return Comando([&] { return m_sat->TrocarCodigoDeAtivacao(codigoDeAtivacaoOuEmergencia, opcao, novoCodigo); });
}

// Acts only on a complete 6000 reply, whose seventh field is the document in Base64. CFe has to be
// loaded before the file name is worked out, since folder and name come from its CNPJ, date and
// ID.
void TPdvSAT::DecodificaRetorno6000()
{
    if (Resposta.codigoDeRetorno != 6000 || Resposta.RetornoLst.size() < 7)
        return;
    QByteArray xml = QByteArray::fromBase64(Resposta.RetornoLst.at(6).toLatin1());
    // A declaration is put in front when the document has none, so its text is marked as UTF-8
    // before it is parsed.
    const int abre = int(xml.indexOf("<?"));
    if (abre < 0 || xml.indexOf("?>", abre) < 0)
        xml.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    CFe.SetXMLString(xml);
    if (ConfigArquivos.SalvarCFe) {
        const QString arquivo = CalcCFeNomeArq(ConfigArquivos.PastaCFeVenda());
        DoLog(QStringLiteral("  Gravando XML Venda recebido: ") + arquivo);
        CFe.SaveToFile(arquivo);
    }
}

// The cancellation's counterpart: the same field position, but the document goes into CFeCanc and
// gets no declaration added.
void TPdvSAT::DecodificaRetorno7000()
{
    if (Resposta.codigoDeRetorno != 7000 || Resposta.RetornoLst.size() < 7)
        return;
    CFeCanc.SetXMLString(QByteArray::fromBase64(Resposta.RetornoLst.at(6).toLatin1()));
    if (ConfigArquivos.SalvarCFeCanc) {
        const QString arquivo = CalcCFeCancNomeArq(ConfigArquivos.PastaCFeCancelamento());
        DoLog(QStringLiteral("  Gravando XML Cancelamento recebido: ") + arquivo);
        CFeCanc.SaveToFile(arquivo);
    }
}

// Spreads the status reply over Rede and Status. With any code but 10000 both keep their earlier
// values.
void TPdvSAT::DecodificaStatus()
{
    if (Resposta.codigoDeRetorno != 10000)
        return;
    const QStringList &l = Resposta.RetornoLst;
    // Counts fields from 1, so campo(6) is index 5 of the list. value() gives an empty text beyond
    // the end, so a short reply leaves blank fields instead of reading out of range.
    const auto campo = [&l](int n) { return l.value(n - 1).trimmed(); };
    bool ok = false;
    Rede.tipoLan = TextoParaTipoLan(ok, campo(7));
    Rede.lanIP = campo(8);
    Rede.lanMask = campo(10);
    Rede.lanGW = campo(11);
    Rede.lanDNS1 = campo(12);
    Rede.lanDNS2 = campo(13);

    Status.Clear();
    Status.NSERIE = campo(6);
    Status.LAN_MAC = campo(9);
    Status.STATUS_LAN = StrToStatusLan(ok, campo(14));
    Status.NIVEL_BATERIA = StrToNivelBateria(ok, campo(15));
    Status.MT_TOTAL = campo(16);
    Status.MT_USADA = campo(17);
    Status.DH_ATUAL = DataHoraSAT(campo(18));
    Status.VER_SB = campo(19);
    Status.VER_LAYOUT = campo(20);
    Status.ULTIMO_CFe = campo(21);
    Status.LISTA_INICIAL = campo(22);
    // The positions shift from here on. With 28 fields LISTA_FINAL is the 23rd, the four dates are
    // 24 to 27 and the state is the 28th; with 27 fields LISTA_FINAL is missing, the dates are 23
    // to 26 and the state is the 27th.
    int i = 23;
    if (l.size() >= 28)
        Status.LISTA_FINAL = campo(i++);
    Status.DH_CFe = DataHoraSAT(campo(i++));
    Status.DH_ULTIMA = DataHoraSAT(campo(i++));
    Status.CERT_EMISSAO = DataHoraSAT(campo(i++));
    Status.CERT_VENCIMENTO = DataHoraSAT(campo(i++));
    const QString estado = campo(i);
    // The state may come as a number, cast directly to the enumeration, or as a name, which is
    // looked up.
    Status.ESTADO_OPERACAO = SoDigitos(estado) ? TPdvSATEstadoOperacao(estado.toInt()) : StrToEstadoOperacao(ok, estado);
}

// Checks the sale against the schema without the device, so Inicializar isn't needed. A missing
// schema or empty data throws; data that fails the schema returns false with the errors in
// msgErro, one per line.
bool TPdvSAT::ValidarDadosVenda(const QByteArray &dadosVenda, QString &msgErro)
{
    fsComandoLog = QStringLiteral("ValidarDadosVenda( ") + texto(dadosVenda) + QStringLiteral(" )");
    msgErro.clear();
    if (Config.ArqSchema.isEmpty())
        throw EPdvSATErro(QStringLiteral("Config.ArqSchema não informado"));
    const QByteArray dados = dadosVenda.trimmed();
    if (dados.isEmpty())
        throw EPdvSATErro(QStringLiteral("Parâmetro: \"dadosVenda\" não informado"));
    TzovVerUdidu validador;
    try {
        validador.ValidateSchema(XmlTexto::Decodifica(dados), QString(), Config.ArqSchema);
    } catch (const EFiscalXmlError &) {
        // The validator's own errors are the message.
        msgErro = validador.ValidatorErrors().join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

// Queries the status and returns the layout version found there. A VersaoLayout above 0 is the
// minimum demanded: a device at 0.07 asked for 0.08 throws, while 0 accepts any version that can
// be read.
double TPdvSAT::VerificarVersaoSAT(double VersaoLayout)
{
    ConsultarStatusOperacional();
    if (Resposta.codigoDeRetorno != 10000)
        throw EPdvSATErro(QStringLiteral("VerificarVersaoSAT: Erro ao ConsultarStatusOperacional"));
    bool ok = false;
    double versao = QString(Status.VER_LAYOUT).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok)
        versao = -1;
    if (versao <= 0)
        throw EPdvSATErro(QStringLiteral("VerificarVersaoSAT: Falha ao ler versão do SAT"));
    if (VersaoLayout > 0 && versao < VersaoLayout)
        throw EPdvSATErro(QStringLiteral("VerificarVersaoSAT: SAT não suporta a versão [%1]").arg(VersaoLayout, 0, 'f', 6));
    return versao;
}

// Empties the document and fills in what comes from the configuration and the events, so it has to
// run before the sale's own data is entered. Null means the component's own CFe.
void TPdvSAT::InicializaCFe(TCFe *ACFe)
{
    TCFe &cfe = ACFe ? *ACFe : CFe;
    cfe.Clear();
    cfe.ide.CNPJ = Config.ide_CNPJ;
    cfe.ide.tpAmb = Config.ide_tpAmb;
    cfe.ide.numeroCaixa = Config.ide_numeroCaixa;
    cfe.ide.signAC = texto(signAC());
    cfe.ide.modelo = 59;
    cfe.Emit.CNPJ = Config.emit_CNPJ;
    cfe.Emit.IE = Config.emit_IE;
    cfe.Emit.IM = Config.emit_IM;
    cfe.Emit.cRegTrib = Config.emit_cRegTrib;
    cfe.Emit.cRegTribISSQN = Config.emit_cRegTribISSQN;
    cfe.Emit.indRatISSQN = Config.emit_indRatISSQN;
    cfe.infCFe.versaoDadosEnt = Currency::fromDouble(Config.infCFe_versaoDadosEnt);
}

// Copies from the sale what identifies it in a cancellation. The key is PrefixoCFe followed by the
// sale's ID, and the prefix is set by Inicializar.
void TPdvSAT::CFe2CFeCanc()
{
    CFeCanc.Clear();
    CFeCanc.infCFe.versao = CFe.infCFe.versao;
    CFeCanc.infCFe.chCanc = PrefixoCFe + CFe.infCFe.ID;
    CFeCanc.infCFe.SetdEmi(CFe.ide.dEmi());
    CFeCanc.infCFe.SethEmi(CFe.ide.hEmi());
    CFeCanc.ide.CNPJ = CFe.ide.CNPJ;
    CFeCanc.ide.signAC = CFe.ide.signAC;
    CFeCanc.ide.numeroCaixa = CFe.ide.numeroCaixa;
    CFeCanc.Dest.CNPJCPF = CFe.Dest.CNPJCPF;
}

// The events may rewrite APath in place; without them it stays as it came.
void TPdvSAT::DoCalcPath(QString &APath, const QString &CNPJ, const QDateTime &Data)
{
    if (m_eventos)
        m_eventos->CalcPath(APath, CNPJ, Data);
}

// Also creates the folder, with any missing parents, so working out a file name already touches
// the disk and can throw. A folder that exists is no error.
QString TPdvSAT::PastaArquivo(const QString &Pasta, const QString &CNPJ, const QDate &Data)
{
    const QString pasta = ConfigArquivos.CalcPath(Pasta, CNPJ, QDateTime(Data, QTime(0, 0)));
    if (!QDir().mkpath(pasta))
        throw EPdvSATErro(QStringLiteral("Não foi possível criar a pasta: ") + pasta);
    return pasta;
}

// A given NomeArquivo is used as it stands, apart from trimming. Otherwise the name is the prefix
// plus the ID, reduced to letters and digits so that no path separator from a document gets into
// it. Folder and name are joined without a separator, so the folder must already end in one.
QString TPdvSAT::CalcCFeNomeArq(const QString &Pasta, const QString &NomeArquivo, const QString &Sufixo,
                                const QString &Extensao)
{
    const QString pasta = PastaArquivo(Pasta, CFe.Emit.CNPJ, CFe.ide.dEmi());
    QString nome = NomeArquivo.trimmed();
    if (nome.isEmpty())
        nome = ConfigArquivos.PrefixoArqCFe + SomenteLetrasEDigitos(CFe.infCFe.ID);
    return pasta + nome + Sufixo + Extensao;
}

QString TPdvSAT::CalcCFeCancNomeArq(const QString &Pasta, const QString &NomeArquivo, const QString &Sufixo,
                                    const QString &Extensao)
{
    const QString pasta = PastaArquivo(Pasta, CFeCanc.Emit.CNPJ, CFeCanc.ide.dEmi());
    QString nome = NomeArquivo.trimmed();
    if (nome.isEmpty()) {
        const QString id = SomenteLetrasEDigitos(CFeCanc.infCFe.ID);
        // Before the device has answered, the cancellation has no ID, so its file takes the digits
        // of the key being cancelled: "CFe35..." gives "35...".
        nome = ConfigArquivos.PrefixoArqCFeCanc + (id.isEmpty() ? SomenteDigitos(CFeCanc.infCFe.chCanc) : id);
    }
    return pasta + nome + Sufixo + Extensao;
}

// Names a sale's request file by time and session instead of by the document's ID. The session is
// padded to six digits, 42 becoming 000042, so names have equal length. Outside an open command
// the number is the previous session's.
QString TPdvSAT::NomeArqEnvio() const
{
    return ConfigArquivos.PrefixoArqCFe + Relogio::agora().toString(QStringLiteral("yyyyMMddhhmmss"))
           + QLatin1Char('-') + QStringLiteral("%1").arg(m_numeroSessao, 6, 10, QLatin1Char('0'));
}

void TPdvSAT::GravaEnvio(const QString &ANomeArq, const QByteArray &ADados, const QString &AQual)
{
    // Logged before the write, so the path is in the log even if writing fails.
    DoLog(QStringLiteral("  Gravando XML ") + AQual + QStringLiteral(" enviado: ") + ANomeArq);
    XmlTexto::Grava(ANomeArq, ADados);
}

// Reads a batch of sales or of cancellations into LoteCFe or LoteCFeCanc, emptying both first.
// Returns false when no opening batch tag is found; true doesn't mean that documents were read, as
// an empty batch returns it too.
bool TPdvSAT::LerLoteCFe(const QString &AFileName, bool AGravarXml)
{
    LoteCFe.Clear();
    LoteCFeCanc.Clear();
    QString xml = XmlTexto::Decodifica(XmlTexto::Le(AFileName));
    xml = xml.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))).join(QStringLiteral("\r\n"));

    bool cancelamento = false;
    QString abre = QStringLiteral("<LoteCFe>");
    QString fecha = QStringLiteral("</LoteCFe>");
    // The sale tags include their closing bracket, so "<LoteCFe>" is not found inside
    // "<LoteCFeCanc>" and the two kinds can't be confused.
    if (!xml.contains(abre) && !xml.contains(fecha)) {
        cancelamento = true;
        abre = QStringLiteral("<LoteCFeCanc>");
        fecha = QStringLiteral("</LoteCFeCanc>");
    }
    const qsizetype inicio = xml.indexOf(abre);
    if (inicio < 0)
        return false;
    // Without its closing tag the batch holds nothing whole.
    const qsizetype fim = xml.indexOf(fecha, inicio);
    xml = fim < 0 ? QString() : xml.mid(inicio + abre.size(), fim - inicio - abre.size()).trimmed();

    const QString fechaDoc = cancelamento ? QStringLiteral("</CFeCanc>") : QStringLiteral("</CFe>");
    // Each round cuts off the text up to the next closing tag as one document and goes on with the
    // rest. Text after the last closing tag is dropped.
    for (qsizetype p = xml.indexOf(fechaDoc); p >= 0; p = xml.indexOf(fechaDoc)) {
        const QString doc = xml.left(p + fechaDoc.size()).trimmed();
        xml = xml.mid(p + fechaDoc.size()).trimmed();
        const QByteArray bytesDoc = bytes(XmlTexto::RemoveDeclaracao(doc));
        if (cancelamento) {
            TCFeCanc *lido = LoteCFeCanc.New();
            lido->SetXMLString(bytesDoc);
            // The file name methods read the component's own document, so CFeCanc, or CFe for
            // sales, is emptied and given just the fields they use. Saving a batch therefore
            // discards the document held there and leaves the last one's CNPJ, date and key in it;
            // without AGravarXml it isn't touched.
            if (AGravarXml) {
                CFeCanc.Clear();
                CFeCanc.Emit.CNPJ = lido->Emit.CNPJ;
                CFeCanc.ide.SetdEmi(lido->ide.dEmi());
                CFeCanc.infCFe.ID = lido->infCFe.ID;
                CFeCanc.infCFe.chCanc = lido->infCFe.chCanc;
                XmlTexto::Grava(CalcCFeCancNomeArq(ConfigArquivos.PastaCFeCancelamento()), bytesDoc);
            }
        } else {
            TCFe *lido = LoteCFe.New();
            lido->SetXMLString(bytesDoc);
            if (AGravarXml) {
                CFe.Clear();
                CFe.Emit.CNPJ = lido->Emit.CNPJ;
                CFe.ide.SetdEmi(lido->ide.dEmi());
                CFe.infCFe.ID = lido->infCFe.ID;
                XmlTexto::Grava(CalcCFeNomeArq(ConfigArquivos.PastaCFeVenda()), bytesDoc);
            }
        }
    }
    return true;
}

// Builds the message from scratch in the shared MAIL object, whose earlier contents are cleared,
// and sends it. The caller keeps the stream, which may be null and has to be seekable.
void TPdvSAT::EnviarEmail(const QString &sPara, const QString &sAssunto, const QString &NomeArq,
                          const QString &sMensagem, const QStringList &sCC, const QStringList &Anexos,
                          QIODevice *StreamCFe)
{
    if (!MAIL)
        throw EPdvSATErro(QStringLiteral("Componente PdvMail não associado"));
    MAIL->Clear();
    MAIL->AddAddress(sPara);
    MAIL->SetSubject(sAssunto);
    if (!sMensagem.isEmpty()) {
        MAIL->SetBody(sMensagem);
        // The alternative body is the message with its tags removed: "<b>Oi</b>" gives "Oi".
        // Character entities are left as written.
        MAIL->SetAltBody(QString(sMensagem).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
    }
    if (StreamCFe) {
        // Rewound first, so the whole document is attached wherever the caller left the position.
        StreamCFe->seek(0);
        MAIL->AddAttachment(StreamCFe->readAll(), NomeArq);
    }
    for (const QString &anexo : Anexos)
        MAIL->AddAttachmentFile(anexo);
    for (const QString &copia : sCC)
        MAIL->AddCC(copia);
    MAIL->Send();
}

// Sends the sale in CFe as an attachment named after its ID. The XML already held is preferred, so
// a received document goes out as it was; it is generated only when there is none.
void TPdvSAT::EnviarEmail(const QString &sPara, const QString &sAssunto, const QString &sMensagem,
                          const QStringList &sCC, const QStringList &Anexos)
{
    if (!MAIL)
        throw EPdvSATErro(QStringLiteral("Componente PdvMail não associado"));
    if (CFe.XMLOriginal().isEmpty())
        CFe.GerarXML(false);
    // QBuffer works on this array through a pointer, so the array is a named local that lives
    // until the message has been sent.
    QByteArray xml = CFe.XMLOriginal();
    QBuffer anexo(&xml);
    anexo.open(QIODevice::ReadOnly);
    EnviarEmail(sPara, sAssunto, QStringLiteral("AD") + SomenteLetrasEDigitos(CFe.infCFe.ID) + QStringLiteral(".xml"),
                sMensagem, sCC, Anexos, &anexo);
}
