/*
 * Exchanges XML files with a fiscal integrator through two folders: a request goes into the input
 * folder, and the output folder is polled until a reply with the same session number appears.
 * Enviar builds the request from NomeMetodo, NomeComponente and Parametros, while the typed calls
 * go through EnviaMensagem, which takes the XML from the message object. Both paths end in
 * TComandoIntegrador::EnviaComando, which blocks the calling thread while it waits. The reply, its
 * code and the error text stay in the command object until the next call clears them. A timeout or
 * a failure to create the request file is logged and thrown.
 */
#include <sat/pdvintegrador.h>
#include <platform/relogio.h>

#include <core/codepage1252.h>
#include <sat/leitor.h>
#include <sat/vfpe.h>

#include <platform/roots.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringDecoder>
#include <QtCore/QThread>

#include <memory>

namespace {

// The parameters whose values are codes, passwords or keys.
const QRegularExpression &integradorSegredos()
{
    // Group 1 captures the name element and the gap after it, so a replacement can put them back
    // and change just the value. The lazy match stops at the first closing Valor, and the dot also
    // matches line breaks, so a value of several lines is covered without swallowing the next
    // parameter.
    static const QRegularExpression re(
        QStringLiteral("(<Nome>\\s*(?:codigoDeAtivacao|novoCodigo|confNovoCodigo|dadosConfiguracao|"
                       "chaveAcessoValidador|ChaveRequisicao)\\s*</Nome>\\s*)(?:<Valor>.*?</Valor>|<Valor\\s*/>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

QString integradorComSeparador(const QString &pasta)
{
    // An empty path stays empty, since a lone separator would turn "no folder" into the root.
    // Otherwise the separator follows the path's own style: "C:\Dados" gains a backslash,
    // "/srv/dados" a slash.
    QString p = pasta.trimmed();
    if (p.isEmpty() || p.endsWith(QLatin1Char('\\')) || p.endsWith(QLatin1Char('/')))
        return p;
    return p + (p.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/'));
}

// A reply as the integrator wrote it: a byte-order mark says UTF-8 or UTF-16; otherwise the single-byte
// code page, unless the text declares UTF-8 and is valid UTF-8.
QString integradorTextoDoArquivo(const QByteArray &b)
{
    if (b.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(b.mid(3));
    if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) {
        // The Utf16 decoder takes the byte order from the mark itself. A U+FEFF left over in the
        // text would stand before the first tag, hence the removal.
        QStringDecoder d(QStringDecoder::Utf16);
        return QString(d.decode(b)).remove(QChar(0xFEFF));
    }
    // The XML declaration is plain ASCII, which reads the same in code page 1252, so this text can
    // be searched for the declared encoding before the real one is known.
    const QString texto = CodePage1252::decode(b);
    static const QRegularExpression utf8(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']utf-8"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (utf8.match(texto.left(80)).hasMatch()) {
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode returns a lazy proxy; storing it in a QString runs the conversion, and hasError
        // means nothing before that. Stateless makes a sequence cut off at the end count as an
        // error. A reply that declares UTF-8 but holds a lone 0xE9 for "é" fails here and keeps
        // its code page 1252 reading.
        const QString u = d.decode(b);
        if (!d.hasError())
            return u;
    }
    return texto;
}

// The session a reply answers; false when it names none.
bool integradorSessaoDaResposta(const QString &texto, int &sessao)
{
    // The search is at level 1, over the whole document, so it does not matter which element
    // encloses Identificador. Empty text gives false, and so does an identifier that is not a
    // whole number.
    TLeitor l;
    l.Arquivo = texto;
    if (l.rExtrai(1, QStringLiteral("Identificador")).isEmpty())
        return false;
    bool ok = false;
    sessao = l.rCampo(tcStr, QStringLiteral("Valor")).toString().trimmed().toInt(&ok);
    return ok;
}

bool integradorEscreve(const QString &arquivo, const QString &texto)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray b = CodePage1252::encode(texto);
    const bool ok = f.write(b) == b.size();
    f.close();
    return ok;
}

} // namespace

// ---- TIntegradorResposta -----------------------------------------------------------------------

void TIntegradorResposta::Clear()
{
    Identificador = 0;
    Codigo.clear();
    Valor.clear();
}

// Overwrites just what it finds: when the Integrador group or an inner group is missing, the old
// values stay, so Clear must run first, as EnviaComando sees to. Both inner groups are cut at
// level 2, that is, inside Integrador, and each becomes the current group for the rCampo calls
// after it.
void TIntegradorResposta::LerResposta(const QString &texto)
{
    TLeitor l;
    l.Arquivo = texto;
    if (l.rExtrai(1, QStringLiteral("Integrador")).isEmpty())
        return;
    if (!l.rExtrai(2, QStringLiteral("Identificador")).isEmpty())
        Identificador = l.rCampo(tcStr, QStringLiteral("valor")).toString().trimmed().toInt();
    if (!l.rExtrai(2, QStringLiteral("IntegradorResposta")).isEmpty()) {
        Codigo = l.rCampo(tcStr, QStringLiteral("Codigo")).toString();
        Valor = l.rCampo(tcStr, QStringLiteral("Valor")).toString();
    }
}

// ---- the request writers -----------------------------------------------------------------------

void Integrador::TMetodo::GerarMetodo(int Identificador, const QString &Componente, const QString &Metodo)
{
    // A group name with a leading slash closes the group. This method leaves Componente, Metodo
    // and, with AdicionarParametros, Parametros open; the parameters come next and FinalizarMetodo
    // last, on the same generator. AdicionarParametros must not change in between, or the tags no
    // longer balance.
    m_gerador.wGrupo(QStringLiteral("Integrador"));
    m_gerador.wGrupo(QStringLiteral("Identificador"));
    m_gerador.wCampo(tcInt, QString(), QStringLiteral("Valor"), 1, 99, 1, Identificador);
    m_gerador.wGrupo(QStringLiteral("/Identificador"));
    m_gerador.wGrupo(QStringLiteral("Componente Nome=\"%1\"").arg(TGerador::EscapaAtributo(Componente)));
    m_gerador.wGrupo(QStringLiteral("Metodo Nome=\"%1\"").arg(TGerador::EscapaAtributo(Metodo)));
    if (AdicionarParametros)
        m_gerador.wGrupo(QStringLiteral("Parametros"));
}

void Integrador::TMetodo::FinalizarMetodo()
{
    if (AdicionarParametros)
        m_gerador.wGrupo(QStringLiteral("/Parametros"));
    m_gerador.wGrupo(QStringLiteral("/Metodo"));
    m_gerador.wGrupo(QStringLiteral("/Componente"));
    m_gerador.wGrupo(QStringLiteral("/Integrador"));
}

void Integrador::TParametro::GerarParametro(const QString &Nome, const QVariant &Valor, bool ParseTextoXML, TfisTipoCampo Tipo)
{
    m_gerador.wGrupo(QStringLiteral("Parametro"));
    m_gerador.wCampo(tcStr, QString(), QStringLiteral("Nome"), 1, 99, 1, Nome);
    m_gerador.wCampo(Tipo, QString(), QStringLiteral("Valor"), 1, 99, 1, Valor, QString(), ParseTextoXML);
    m_gerador.wGrupo(QStringLiteral("/Parametro"));
}

void Integrador::TConstrutor::GerarConstructor(const QString &Nome, const QString &Valor)
{
    m_gerador.wGrupo(QStringLiteral("Construtor"));
    m_gerador.wGrupo(QStringLiteral("Parametros"));
    // The temporary shares this object's generator, so its Parametro group lands between the two
    // Parametros tags.
    Integrador::TParametro(m_gerador).GerarParametro(Nome, Valor);
    m_gerador.wGrupo(QStringLiteral("/Parametros"));
    m_gerador.wGrupo(QStringLiteral("/Construtor"));
}

// ---- TComandoIntegrador ------------------------------------------------------------------------

TComandoIntegrador::TComandoIntegrador(TPdvIntegrador *AOwner)
    : m_owner(AOwner), m_pastaInput(QStringLiteral("C:\\Integrador\\Input\\")),
      m_pastaOutput(QStringLiteral("C:\\Integrador\\Output\\"))
{
}

void TComandoIntegrador::SetPastaInput(const QString &AValue)
{
    if (AValue != m_pastaInput)
        m_pastaInput = integradorComSeparador(AValue);
}

void TComandoIntegrador::SetPastaOutput(const QString &AValue)
{
    if (AValue != m_pastaOutput)
        m_pastaOutput = integradorComSeparador(AValue);
}

void TComandoIntegrador::Clear()
{
    Erro.clear();
    ErroTimeout = false;
    Resposta.clear();
    IntegradorResposta.Clear();
}

QString TComandoIntegrador::pastaLocal(const QString &pasta) const
{
    // A backslash marks a Windows path, which is mapped to a local one; other paths are used as
    // they stand. The result ends in "/" unless it is empty, so callers can append a file name
    // directly.
    QString p = pasta.contains(QLatin1Char('\\')) ? PlatformRoots::mapWindowsPath(pasta) : pasta;
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// Always throws, so nothing after a call to it runs: clean-up and flags such as ErroTimeout must
// come before.
void TComandoIntegrador::falha(const QString &mensagem)
{
    m_owner->DoLog(QStringLiteral("EComandoIntegradorException: ") + mensagem);
    throw EComandoIntegradorException(mensagem);
}

QString TComandoIntegrador::OcultaSegredos(const QString &comando)
{
    // QString::replace changes its own object, so it works on a copy: the masked text is for the
    // log and the backup, while the integrator still needs the real values.
    return QString(comando).replace(integradorSegredos(), QStringLiteral("\\1<Valor/>"));
}

void TComandoIntegrador::SalvarCopiaBackup(const QString &nome, const QString &texto)
{
    if (PastaBackup.trimmed().isEmpty())
        return;
    const QString pasta = pastaLocal(integradorComSeparador(PastaBackup)) + Relogio::hoje().toString(QStringLiteral("yyyyMMdd"))
                          + QLatin1Char('/');
    // The extension is replaced, so a command backed up under its temporary name "x-12.tmp" is
    // stored as "x-12.xml" in the folder of the day.
    const QString arquivo = pasta + QFileInfo(nome).completeBaseName() + QStringLiteral(".xml");
    // An empty text must not wipe out a copy that already has content.
    if (texto.isEmpty() && QFile::exists(arquivo))
        return;
    QDir().mkpath(pasta);
    integradorEscreve(arquivo, OcultaSegredos(texto));
}

QString TComandoIntegrador::CriarArquivoComando(const QString &base, const QString &comando)
{
    // The command is written under .tmp and then renamed within the same folder, so whoever looks
    // for .xml files never meets a half-written one. Both failure paths delete the .tmp before
    // throwing.
    const QString tmp = base + QStringLiteral(".tmp");
    m_owner->DoLog(QStringLiteral("Criando arquivo: ") + tmp);
    QFile::remove(tmp);
    if (!integradorEscreve(tmp, comando) || !QFile::exists(tmp)) {
        QFile::remove(tmp);
        falha(QStringLiteral("Erro ao criar o arquivo: ") + tmp);
    }
    SalvarCopiaBackup(tmp, comando);
    const QString final = base + QStringLiteral(".xml");
    m_owner->DoLog(QStringLiteral("Renomeando arquivo: ") + tmp + QStringLiteral(" para: ") + final);
    // QFile::rename refuses to overwrite, so a file of the same name has to go first.
    QFile::remove(final);
    if (!QFile::rename(tmp, final)) {
        QFile::remove(tmp);
        falha(QStringLiteral("Erro ao renomear o arquivo: ") + tmp + QStringLiteral(" para: ") + final);
    }
    return final;
}

// A reply of this session still in the folder belongs to an earlier exchange: it goes to the backup
// (or a folder of its own beside the replies) and the log says so.
void TComandoIntegrador::AfastaRespostasAntigas(int numeroSessao)
{
    // Has to run before the new command is written; later it could not tell an old reply from the
    // awaited one. The listing does not descend into subfolders, so replies moved to "Antigas" are
    // not found again.
    const QDir saida(pastaLocal(m_pastaOutput));
    const QStringList arquivos = saida.entryList({QStringLiteral("*.xml")}, QDir::Files);
    for (const QString &nome : arquivos) {
        QFile f(saida.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texto = integradorTextoDoArquivo(f.readAll());
        f.close();
        int sessao = 0;
        if (!integradorSessaoDaResposta(texto, sessao) || sessao != numeroSessao)
            continue;
        QString pasta = PastaBackup.trimmed().isEmpty()
                            ? saida.filePath(QStringLiteral("Antigas")) + QLatin1Char('/')
                            : pastaLocal(integradorComSeparador(PastaBackup)) + Relogio::hoje().toString(QStringLiteral("yyyyMMdd"))
                                  + QLatin1Char('/');
        QDir().mkpath(pasta);
        const QString destino = pasta + QFileInfo(nome).completeBaseName() + QStringLiteral("-antiga-")
                                + Relogio::agora().toString(QStringLiteral("hhmmsszzz")) + QStringLiteral(".xml");
        m_owner->DoLog(QStringLiteral("Resposta antiga da sessão %1 afastada: ").arg(numeroSessao) + f.fileName()
                       + QStringLiteral(" para: ") + destino);
        // If the move fails, the file is deleted: left in place, it would match the session number
        // and be taken as the answer to the new command.
        if (!QFile::rename(f.fileName(), destino))
            QFile::remove(f.fileName());
    }
}

// Makes a single pass over the output folder and returns an empty string when no reply fits; the
// repetition is up to EnviaComando. Replies to other sessions are left where they are.
QString TComandoIntegrador::AguardaArqResposta(int numeroSessao)
{
    m_owner->DoLog(QLocale().toString(Relogio::agora(), QLocale::ShortFormat)
                   + QStringLiteral(" - AguardaArqResposta, sessao: ") + QString::number(numeroSessao));
    const QDir saida(pastaLocal(m_pastaOutput));
    const QStringList arquivos = saida.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Unsorted);
    // The pause between listing and reading gives the writer of a file just listed a moment to
    // finish it.
    QThread::msleep(50);
    for (const QString &nome : arquivos) {
        const QString caminho = saida.filePath(nome);
        QString texto;
        // A file that cannot be opened, for instance because it is still locked, gets five tries
        // with four pauses of half a "second" between them. If all fail, texto stays empty, names
        // no session, and the file waits for the next pass.
        for (int tentativa = 0; tentativa < 5; ++tentativa) {
            QFile f(caminho);
            if (f.open(QIODevice::ReadOnly)) {
                texto = integradorTextoDoArquivo(f.readAll());
                break;
            }
            if (tentativa < 4)
                QThread::msleep(std::max(1, MilissegundosPorSegundo / 2));
        }
        int sessao = 0;
        if (integradorSessaoDaResposta(texto, sessao) && sessao == numeroSessao) {
            // The reply is consumed here: from now on its text exists just in memory, until
            // EnviaComando saves the backup copy.
            QFile::remove(caminho);
            return texto.trimmed();
        }
    }
    return {};
}

namespace {
// Program-wide fallback for integrators without an Espera of their own. The pointer is not owned,
// and EnviaComando keeps it for the whole wait, so the object must outlive any running command.
TEsperaIntegrador *g_esperaPrograma = nullptr;
} // namespace

TEsperaIntegrador *TPdvIntegrador::EsperaPrograma()
{
    return g_esperaPrograma;
}

void TPdvIntegrador::DefineEsperaPrograma(TEsperaIntegrador *espera)
{
    g_esperaPrograma = espera;
}

QString TComandoIntegrador::EnviaComando(int numeroSessao, const QString &Nome, const QString &Comando, int TimeOutComando)
{
    Clear();
    const QString base = pastaLocal(m_pastaInput) + Nome.toLower() + QLatin1Char('-') + QString::number(numeroSessao);
    // The order matters: results of the previous command are cleared, old replies of this session
    // are moved away, and just then the new command becomes visible to the integrator.
    AfastaRespostasAntigas(numeroSessao);
    QString arquivo = CriarArquivoComando(base, Comando);

    const qint64 segundo = MilissegundosPorSegundo;
    // Waited time, not the clock: a clock set meanwhile neither cuts nor stretches the wait.
    QElapsedTimer decorrido;
    decorrido.start();
    qint64 reenvio = 5 * segundo;
    int timeout = TimeOutComando < 1 ? Timeout : TimeOutComando;
    // The wait is never shorter than 25 seconds: a TimeOutComando of 0 takes Timeout, and 10
    // becomes 25. With MilissegundosPorSegundo at 1000 that makes limite 25000 ms.
    if (timeout <= 25)
        timeout = 25;
    const qint64 limite = timeout * segundo;

    // The cashier sees the till wait, not a frozen screen.
    TEsperaIntegrador *espera = m_owner->Espera ? m_owner->Espera : TPdvIntegrador::EsperaPrograma();
    // The guard ends the waiting notice on every way out, including the exceptions thrown by falha
    // when there is no reply or the command file cannot be created again.
    const auto fimEspera = qScopeGuard([espera] {
        if (espera)
            espera->FimEsperaIntegrador();
    });
    if (espera)
        espera->AguardandoIntegrador(Nome, 0, timeout);
    QString resposta = AguardaArqResposta(numeroSessao);
    while (resposta.isEmpty() && decorrido.elapsed() < limite) {
        // Pauses a tenth of a "second", kept between 1 and 100 ms: 1000 gives 100, 50 gives 5, and
        // 5 gives 0, raised to 1 so the loop does not spin.
        QThread::msleep(std::min<qint64>(100, std::max<qint64>(1, segundo / 10)));
        resposta = AguardaArqResposta(numeroSessao);
        const qint64 agora = decorrido.elapsed();
        if (espera && resposta.isEmpty())
            espera->AguardandoIntegrador(Nome, int(agora / segundo), timeout);
        // About every five seconds without a reply, a command file still lying in the input folder
        // is replaced by one with the time in its name, which shows up as a new file. If the file
        // is gone, the integrator may have taken it, and nothing is sent again, so the command is
        // not repeated. The variable arquivo follows the new name, because the clean-up after the
        // loop depends on it.
        if (resposta.isEmpty() && agora > reenvio) {
            reenvio = agora + 5 * segundo;
            if (QFile::exists(arquivo)) {
                m_owner->DoLog(QStringLiteral("Apagando arquivo não processado: ") + arquivo);
                QFile::remove(arquivo);
                arquivo = CriarArquivoComando(base + QLatin1Char('-') + Relogio::horaAtual().toString(QStringLiteral("HHmmss")),
                                              Comando);
            }
        }
    }
    // Runs with or without a reply: a command left behind could still be carried out after the
    // caller has been told that it failed.
    if (QFile::exists(arquivo)) {
        m_owner->DoLog(QStringLiteral("Apagando arquivo: ") + arquivo);
        QFile::remove(arquivo);
    }
    if (resposta.isEmpty()) {
        ErroTimeout = true;
        falha(QStringLiteral("Sem Resposta do Integrador"));
    }
    SalvarCopiaBackup(Nome + QStringLiteral("-resposta-") + QString::number(numeroSessao) + QStringLiteral(".xml"), resposta);
    m_owner->DoLog(QStringLiteral("RespostaIntegrador: ") + resposta);
    Resposta = resposta;
    IntegradorResposta.LerResposta(resposta);
    // With this code the reply is handed over whole and ExtrairRetorno is skipped, so Erro stays
    // empty.
    if (IntegradorResposta.Codigo == QLatin1String("EE"))
        return resposta;
    return ExtrairRetorno(resposta);
}

// Prefers the content of retorno and falls back to Resposta. The Erro group is looked for in
// either case, so a reply can yield both a result and an error text.
QString TComandoIntegrador::ExtrairRetorno(const QString &resposta)
{
    TLeitor l;
    l.Arquivo = resposta;
    QString resultado;
    if (!l.rExtrai(1, QStringLiteral("retorno")).isEmpty())
        resultado = l.rCampo(tcStr, QStringLiteral("retorno")).toString();
    else if (!l.rExtrai(1, QStringLiteral("Resposta")).isEmpty())
        resultado = l.rCampo(tcStr, QStringLiteral("Resposta")).toString();
    const QString erro = l.rExtrai(1, QStringLiteral("Erro"));
    if (!erro.isEmpty()) {
        // The group's texts, without its tags: what the operator reads.
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        QStringList partes;
        // Tags become line breaks, so neighbouring texts do not run together: a code 12 and a
        // message "Falha" in separate elements give "12 - Falha". Entities are decoded after the
        // tags are gone; otherwise an escaped "<" in a message would be taken for the start of a
        // tag.
        for (const QString &p : QString(erro).replace(tags, QStringLiteral("\n")).split(QLatin1Char('\n'))) {
            const QString t = TLeitor::DecodificaEntidades(p.trimmed());
            if (!t.isEmpty())
                partes << t;
        }
        Erro = partes.join(QStringLiteral(" - "));
    }
    // A reply with neither a result nor an error text is returned whole, so an empty return value
    // goes together with a filled Erro.
    if (resultado.isEmpty() && Erro.isEmpty())
        resultado = resposta;
    return resultado;
}

// ---- TPdvIntegrador ----------------------------------------------------------------------------

TPdvIntegrador::TPdvIntegrador() = default;
TPdvIntegrador::~TPdvIntegrador() = default;

void TPdvIntegrador::Clear()
{
    NomeMetodo.clear();
    NomeComponente.clear();
    Parametros.clear();
    m_numeroSessao = 0;
}

int TPdvIntegrador::GerarNumeroSessao()
{
    // Draws 0 to 998999 plus 999, that is 0 to 999998, as bounded excludes its limit. The event
    // handler may put its own number in its place; a zero or negative one is ignored in favour of
    // the draw.
    const int sorteado = int(QRandomGenerator::global()->bounded(999999));
    int numero = sorteado;
    if (Eventos)
        Eventos->GetNumeroSessao(numero);
    if (numero <= 0)
        numero = sorteado;
    m_numeroSessao = numero;
    return numero;
}

void TPdvIntegrador::DoLog(const QString &AString)
{
    // The handler sees each line first and can set tratado to keep it out of the file. A log file
    // that cannot be opened is passed over silently, so logging does not stop a sale.
    bool tratado = false;
    if (Eventos)
        Eventos->GravarLog(AString, tratado);
    if (tratado || ArqLOG.isEmpty())
        return;
    QFile f(ArqLOG);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(CodePage1252::encode(Relogio::agora().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz"))
                                 + QStringLiteral(" - ") + AString + QStringLiteral("\r\n")));
}

QString TPdvIntegrador::Enviar(bool AdicionarNumeroSessao)
{
    m_respostas.clear();
    m_comando.Clear();
    const int sessao = GerarNumeroSessao();
    if (AdicionarNumeroSessao)
        Parametros.prepend(QStringLiteral("numeroSessao=") + QString::number(sessao));

    // The generator is a member that gathers text from call to call, so it is emptied before a new
    // request is built.
    m_gerador.ArquivoFormatoXML.clear();
    m_gerador.ListaDeAlertas.clear();
    Integrador::TMetodo metodo(m_gerador);
    metodo.GerarMetodo(sessao, NomeComponente, NomeMetodo);
    Integrador::TParametro parametro(m_gerador);
    for (const QString &linha : std::as_const(Parametros)) {
        // Splits at the first "=" alone, so a value may contain the sign: "chave=a=b" gives the
        // name "chave" and the value "a=b". A line without "=" becomes a name with an empty value.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        const QString nome = igual < 0 ? linha : linha.left(igual);
        const QString valor = igual < 0 ? QString() : linha.mid(igual + 1);
        parametro.GerarParametro(nome, valor, !valor.contains(QLatin1String("<![CDATA[")));
    }
    metodo.FinalizarMetodo();
    const QString comando = m_gerador.ArquivoFormatoXML;

    if (NomeMetodo.trimmed().isEmpty()) {
        DoLog(QStringLiteral("EIntegradorException: NomeMetodo não definido"));
        throw EIntegradorException(QStringLiteral("NomeMetodo não definido"));
    }
    const QString nome = NomeMetodo + QLatin1Char('-') + Relogio::agora().toString(QStringLiteral("yyyyMMddhhmmss"));
    DoLog(QStringLiteral("Sessão: ") + QString::number(sessao) + QStringLiteral(", Dados: ")
          + TComandoIntegrador::OcultaSegredos(comando));
    QString resultado = m_comando.EnviaComando(sessao, nome, comando, 0);
    DoLog(QStringLiteral("Sessão: ") + QString::number(sessao) + QStringLiteral(", Resposta: ") + resultado);
    // An empty result is turned into an exception carrying the integrator's own error text when
    // there is one. Timeouts do not get this far: EnviaComando has already thrown
    // EComandoIntegradorException, which passes through uncaught.
    if (resultado.isEmpty()) {
        const QString erro = m_comando.Erro.isEmpty() ? QStringLiteral("Sem resposta do Integrador") : m_comando.Erro;
        DoLog(QStringLiteral("EIntegradorException: ") + erro);
        throw EIntegradorException(erro);
    }
    if (resultado.startsWith(QLatin1String("\\\"")))
        resultado.remove(0, 2);
    // Empty pieces are kept, so positions stay fixed: "a||c" gives three entries, the second one
    // empty.
    m_respostas = resultado.split(QLatin1Char('|'));
    return resultado;
}

template<typename R, typename M>
R *TPdvIntegrador::EnviaMensagem(M &mensagem, const QString &metodo)
{
    // The caller owns the object returned; until release, the unique_ptr frees it if sending or
    // parsing throws. The session number is written into the caller's message before AsXMLString,
    // so that the XML carries the number the reply is matched by. SetXML reads the whole reply
    // from m_comando.Resposta, not the extracted value that EnviaComando returns.
    auto resposta = std::make_unique<R>();
    mensagem.Identificador = GerarNumeroSessao();
    const QString pedido = mensagem.AsXMLString();
    DoLog(metodo + QStringLiteral("( ") + TComandoIntegrador::OcultaSegredos(pedido) + QStringLiteral(" )"));
    m_comando.EnviaComando(mensagem.Identificador, metodo, pedido, 0);
    resposta->SetXML(m_comando.Resposta);
    return resposta.release();
}

TRespostaPagamento *TPdvIntegrador::EnviarPagamento(TEnviarPagamento &Pagamento)
{
    // The default key is written into the caller's object and stays there after the call; a key
    // already set is kept.
    if (Pagamento.ChaveAcessoValidadorTeste.isEmpty())
        Pagamento.ChaveAcessoValidadorTeste = ChaveAcessoValidadorTeste;
    return EnviaMensagem<TRespostaPagamento>(Pagamento, QStringLiteral("EnviarPagamento"));
}

TRespostaStatusPagamento *TPdvIntegrador::EnviarStatusPagamento(TStatusPagamento &StatusPagamento)
{
    return EnviaMensagem<TRespostaStatusPagamento>(StatusPagamento, QStringLiteral("EnviarStatusPagamento"));
}

TRespostaVerificarStatusValidador *TPdvIntegrador::VerificarStatusValidador(TVerificarStatusValidador &AVerificarStatusValidador)
{
    return EnviaMensagem<TRespostaVerificarStatusValidador>(AVerificarStatusValidador,
                                                             QStringLiteral("VerificarStatusValidador"));
}

TRetornoRespostaFiscal *TPdvIntegrador::RespostaFiscal(TRespostaFiscal &ARespostaFiscal)
{
    return EnviaMensagem<TRetornoRespostaFiscal>(ARespostaFiscal, QStringLiteral("RespostaFiscal"));
}
