#include "acesso_rules.h"

#include <access/senhasuporte.h>
#include <cloud/zeltonuvemapi.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/pafcontrol.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <platform/pdverror.h>
#include <platform/processes.h>
#include <schema/downloadcdn.h>
#include <schema/versaosistema.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

AtualizacaoService *g_atualizacao = nullptr;

const QString kSecaoAcesso = QStringLiteral("Acesso Ponto De Venda");
const QString kSemVersao = QStringLiteral("0000000");
constexpr int kSistemaPrograma = 8;
constexpr int kSistemaBase = 6;

bool seteDigitos(const QString &v)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{7}$"));
    return re.match(v).hasMatch();
}

// The update service, or the failure of a query without one.
AtualizacaoService &servicoAtualizacao(AcessoServicos &servicos)
{
    AtualizacaoService *s = servicos.atualizacao();
    if (!s)
        throw PdvError(QStringLiteral("no update service"));
    return *s;
}

} // namespace

void setAtualizacaoService(AtualizacaoService *service) { g_atualizacao = service; }
AtualizacaoService *atualizacaoService() { return g_atualizacao; }

AcessoServicos::~AcessoServicos() = default;

AtualizacaoService *AcessoServicosPrograma::atualizacao()
{
    return atualizacaoService();
}

bool AcessoServicosPrograma::pedeSenhaSuporte(const QString &titulo)
{
    return pedeSenhaSuporteInput(titulo);
}

bool AcessoServicosPrograma::downloadBase(const QString &versao, const QString &programa)
{
    return runDownloadDialog(ProgramUpdateSettings::fromSystem(m_sistema), versao, programa,
                             QString::fromLatin1(kVersaoPrograma).remove(QLatin1Char('.')));
}

bool AcessoServicosPrograma::executa(const QString &programa, const QStringList &argumentos)
{
    return PlatformProcesses::startDetached(programa, argumentos) != 0;
}

QString AcessoServicosPrograma::contrato()
{
    return contratoInstalacao();
}

TAcessoRules::TAcessoRules(TFrmDM &dm, AcessoServicos &servicos)
    : m_dm(dm), m_servicos(servicos), m_cdsConexao(std::make_unique<TClientDataSet>())
{
    m_cdsConexao->SetName(QStringLiteral("CDSConexao"));
}

TAcessoRules::~TAcessoRules()
{
    // The worker's attachment goes with the screen when OK never took it.
    if (m_preparo.valid())
        m_preparo.wait();
}

QString TAcessoRules::pastaDados() const
{
    return m_dm.Sistema().GetPathDataSistema();
}
QString TAcessoRules::arquivoConexao() const
{
    return pastaDados() + QStringLiteral("Conexao.ini");
}
QString TAcessoRules::arquivoConexaoLegado() const
{
    return pastaDados() + QStringLiteral("CONEXAOPDV.INI");
}
QString TAcessoRules::arquivoEstacao() const
{
    return pastaDados() + QStringLiteral("ViduRID_PAF_ECF.ini");
}
QString TAcessoRules::bancoPadrao(const QString &pastaDados)
{
    return pastaDados + QStringLiteral("ViduRID.fdb");
}

// --- the connection list -----------------------------------------------------------------

void TAcessoRules::CriaListaConexao()
{
    TClientDataSet &cds = *m_cdsConexao;
    cds.Close();
    cds.ClearFields();
    cds.AddField(QStringLiteral("Nome"), ftString, 20, true);
    // Wider than the 80 characters of old: folder paths here are longer than drive paths,
    // and a cut path would attach to a file that does not exist.
    cds.AddField(QStringLiteral("Banco"), ftString, 255, true);
    if (!cds.HasIndex(QStringLiteral("NOME")))
        cds.AddIndex(QStringLiteral("NOME"), QStringLiteral("Nome"));
    if (QFileInfo::exists(arquivoConexao())) {
        cds.LoadFromFile(arquivoConexao());
        cds.SetIndexName(QStringLiteral("NOME"));
        return;
    }
    cds.CreateDataSet();
    cds.SetIndexName(QStringLiteral("NOME"));
    QString banco = bancoPadrao();
    if (QFileInfo::exists(arquivoConexaoLegado())) {
        const TIniFile ini(arquivoConexaoLegado());
        banco = ini.ReadString(kSecaoAcesso, QStringLiteral("EdtLocal_Text"), QString());
    }
    cds.Append();
    cds.FieldByName(QStringLiteral("Nome"))->SetAsString(m_dm.Sistema().GetNomeSistema());
    cds.FieldByName(QStringLiteral("Banco"))->SetAsString(banco);
    // A legacy file without a location still gives its row; the user fixes it in the editor.
    cds.FieldByName(QStringLiteral("Banco"))->SetRequired(!banco.isEmpty());
    cds.Post();
    cds.FieldByName(QStringLiteral("Banco"))->SetRequired(true);
    SalvaListaConexao();
}

void TAcessoRules::SalvaListaConexao() const
{
    if (m_cdsConexao->Active())
        m_cdsConexao->SaveToFile(arquivoConexao());
}

QString TAcessoRules::PosicionaConexao(const QString &nome)
{
    TClientDataSet &cds = *m_cdsConexao;
    if (!cds.Active() || cds.IsEmpty())
        return QString();
    cds.FindNearest({nome});
    return cds.FieldByName(QStringLiteral("Nome"))->AsString();
}

QString TAcessoRules::conexaoInicial() const
{
    const TSistema &s = m_dm.Sistema();
    QString caminho = s.GetPathSistema() + s.GetPathNomeSistema();
    const int at = caminho.lastIndexOf(QStringLiteral(".EXE"), -1, Qt::CaseInsensitive);
    if (at >= 0)
        caminho.replace(at, 4, QStringLiteral(".FDB"));
    return caminho;
}

QString TAcessoRules::conexaoLembrada() const
{
    const TIniFile ini(arquivoEstacao());
    return ini.ReadString(kSecaoAcesso, QStringLiteral("Conexao_Text"), QString());
}

void TAcessoRules::lembraConexao(const QString &nome) const
{
    TIniFile ini(arquivoEstacao());
    ini.WriteString(kSecaoAcesso, QStringLiteral("Conexao_Text"), nome);
}

bool TAcessoRules::PodeEditarConexao() const
{
    if (m_dm.Sistema().SetorDesenvolvimento())
        return true;
    return m_servicos.pedeSenhaSuporte(QStringLiteral("Senha"));
}

// --- versions ------------------------------------------------------------------------------

TVersaoPAF &TAcessoRules::versaoPAF() const
{
    // Without the version engine no database would be upgraded nor checked.
    if (!m_dm.Versao())
        PDV_SERVICO_AUSENTE("atualização da base de dados");
    return *m_dm.Versao();
}

QString TAcessoRules::versaoPrograma() const
{
    if (m_dm.Versao())
        return m_dm.Versao()->GetVersaoAtual();
    return QString::fromLatin1(kVersaoPrograma).remove(QLatin1Char('.'));
}

QString TAcessoRules::versaoProgramaMascarada() const { return TVersao::mascara(versaoPrograma()); }

QString TAcessoRules::mensagemAtualizacao()
{
    return QStringLiteral("Existe uma versão atualizada do sistema disponível para download!") + QLatin1Char('\r') +
           QStringLiteral("Deseja atualizar agora?");
}

QString TAcessoRules::versaoNoBanco(bool *ok) const
{
    *ok = false;
    try {
        FbTransaction &tr = m_dm.Conexao().readTransaction();
        auto conta = [&tr](const QString &sql) {
            FbStatement st(tr, sql);
            st.execute();
            return st.next() ? st.value(0).toInt() : 0;
        };
        QString versao = kSemVersao;
        if (conta(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'VERSAO'")) > 0) {
            // Steps of the oldest form keep their number in VRS_COD, later ones in VRS_PAF under
            // the program's code, as the upgrade engine writes them.
            const bool temPaf = conta(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                                     "RDB$RELATION_NAME = 'VERSAO' and RDB$FIELD_NAME = 'VRS_PAF'")) > 0;
            const QString codigo = QString::fromLatin1(TVersao::kCodigoPrograma);
            const QString sql =
                temPaf ? QStringLiteral("select max(case when VRS_COD = '%1' then VRS_PAF else VRS_COD end) as CODIGO "
                                        "from VERSAO where VRS_COD > '0'").arg(codigo)
                       : QStringLiteral("select max(VRS_COD) as CODIGO from VERSAO "
                                        "where VRS_COD > '0' and VRS_COD <> '%1'").arg(codigo);
            FbStatement st(tr, sql);
            st.execute();
            if (st.next() && !st.isNull(0)) {
                const QString v = st.value(0).toString().trimmed();
                if (seteDigitos(v))
                    versao = v;
            }
        }
        *ok = true;
        return versao;
    } catch (const std::exception &e) {
        qWarning("TAcessoRules: version read failed: %s", qUtf8Printable(errorText(e)));
        return QString();
    }
}

// --- the start sequence ---------------------------------------------------------------------

bool TAcessoRules::criaBancoPadrao(const QString &banco)
{
    // Only the program's own default database is made on the spot; a mistyped location is an error.
    if (QDir::cleanPath(banco) != QDir::cleanPath(bancoPadrao()) || QFileInfo::exists(banco))
        return false;
    try {
        FbDatabase::prepareEmbeddedEnvironment();
        QDir().mkpath(QFileInfo(banco).absolutePath());
        FbDatabase db;
        FbConnectParams p;
        p.database = banco;
        p.password = m_dm.Sistema().SenhaSYSDBA();
        db.create(p);
        db.detach();
        return true;
    } catch (const FbError &e) {
        qWarning("TAcessoRules: cannot create the default database: %s", qPrintable(e.message()));
    }
    return false;
}

namespace {

// "host/port:path" or "host:path"; a path of this machine starts with its folder.
bool bancoNoServidor(const QString &banco)
{
    const int doisPontos = banco.indexOf(QLatin1Char(':'));
    return doisPontos > 1 && !banco.startsWith(QLatin1Char('/')) && !banco.startsWith(QLatin1Char('\\'));
}

} // namespace

bool TAcessoRules::criaBancoNoServidor(const QString &banco)
{
    if (!Messages::confirm(QStringLiteral("O banco de dados ") + banco + QStringLiteral(" não existe no servidor.")
                           + QLatin1Char('\r') + QStringLiteral("Deseja criá-lo agora?")))
        return false;
    FbConnectParams p;
    p.database = banco;
    p.password = m_dm.Sistema().SenhaSYSDBA();
    const QString padrao = installationCredential(InstallationCredential::SysdbaPasswordServer);
    try {
        FbDatabase db;
        try {
            db.create(p);
        } catch (const FbError &e) {
            if (!e.isLoginFailure() || padrao == p.password)
                throw;
            p.password = padrao;
            db.create(p);
        }
        db.detach();
        qInfo("Banco de dados criado no servidor: %s", qUtf8Printable(banco));
        return true;
    } catch (const FbError &e) {
        // What the shop's technician runs on the server instead; the path is the server's own.
        QString caminho = banco.mid(banco.indexOf(QLatin1Char(':')) + 1);
        caminho.replace(QLatin1Char('\''), QStringLiteral("''"));
        Messages::information(QStringLiteral("Não foi possível criar o banco de dados no servidor!") + QLatin1Char('\r')
                              + e.message() + QLatin1Char('\r')
                              + QStringLiteral("Crie-o no servidor com o isql do Firebird (usuário SYSDBA):")
                              + QLatin1Char('\r') + QStringLiteral("CREATE DATABASE '") + caminho
                              + QStringLiteral("' PAGE_SIZE 4096 DEFAULT CHARACTER SET ISO8859_1;"));
        return false;
    }
}

bool TAcessoRules::conecta(const QString &banco, bool *criado)
{
    // A database shut down for a single user lets in one attachment, which may be the worker's:
    // without it, OK's own is tried again as it would have been alone.
    const auto conectar = [this, &banco] {
        try {
            m_dm.Conectar(banco);
        } catch (const FbError &) {
            if (!m_bancoPreparado)
                throw;
            m_bancoPreparado.reset();
            m_dm.Conectar(banco);
        }
    };
    try {
        try {
            conectar();
        } catch (const FbError &) {
            // An upgrade killed while it had the database shut down: this till brings it back.
            if (!TVersao::BringOnlineIfLeftShut(banco))
                throw;
            m_dm.Conectar(banco);
        }
        return true;
    } catch (const FbError &e) {
        if (e.isMissingDatabase() && bancoNoServidor(banco) && !*criado) {
            if (!criaBancoNoServidor(banco))
                return false;
            *criado = true;
            return conecta(banco, criado);
        }
        Messages::information(QStringLiteral("Não foi possível conectar o banco de dados!") + QLatin1Char('\r') +
                              QStringLiteral("Verifique a configuração da conexão.") + QLatin1Char('\r') +
                              e.message());
        return false;
    }
}

bool TAcessoRules::filialDaPropriedade(int *codigo, QString *inscricao)
{
    *codigo = 0;
    inscricao->clear();
    TSQLQuery &q = m_dm.QryPesGeral();
    q.Close();
    const bool achou = LocateSQL(QStringLiteral("PROPRIEDADE left outer join FILIAL on FIL_COD = PRP_INT"), q,
                                 {QStringLiteral("PRP_COD")}, {QStringLiteral("PRS_COD")});
    if (achou) {
        *codigo = q.FieldByName(QStringLiteral("FIL_COD"))->AsInteger();
        *inscricao = q.FieldByName(QStringLiteral("FIL_INF"))->AsString();
    }
    q.Close();
    return achou;
}

AcessoResultado TAcessoRules::atualizaBase(const QString &banco)
{
    const QString atual = versaoPrograma();
    QString versao = atual;
    try {
        AzureAtualizacao pedido;
        QString inscricao;
        filialDaPropriedade(&pedido.filial.codigo, &inscricao);
        pedido.filial.inscricao = inscricao;
        pedido.filial.contrato = m_servicos.contrato();
        pedido.sistema = kSistemaBase;
        pedido.parametroVersao = atual;
        versao = servicoAtualizacao(m_servicos).GetAtualizacao(pedido).retornoVersao.value_or(QString());
    } catch (const std::exception &e) {
        qWarning("TAcessoRules: base program version query failed: %s", qUtf8Printable(errorText(e)));
        versao = atual;
    }
    if (versao < atual)
        versao = atual;

    if (!Messages::confirm(QStringLiteral("Favor atualizar o VIDURID para a versão ") + TVersao::mascara(versao) +
                           QStringLiteral("!") + QLatin1Char('\r') + QStringLiteral("Deseja atualizar agora?")))
        return AcessoResultado::Fica;

    versaoPAF().SetUrlConexao(banco);
    if (m_servicos.downloadBase(versao, QStringLiteral("vidurid"))) {
        const QString instalador = pastaDados() + nomeInstalador(QStringLiteral("vidurid"), versao);
        if (m_servicos.executa(instalador, {QStringLiteral("/SILENT")}))
            return AcessoResultado::Encerra;
    }
    Messages::error(QStringLiteral("Não foi possível realizar o download da versão, tente novamente!"));
    return AcessoResultado::Fica;
}

std::future<std::optional<AzureAtualizacao>> TAcessoRules::consultaAtualizacao()
{
    const TIniFile estacao(arquivoEstacao());
    mAtualiza = estacao.ReadString(QStringLiteral("Propriedade Sistema"), QStringLiteral("ChkAtualizacao_Checked"),
                                   QStringLiteral("True")) == QLatin1String("True");
    AtualizacaoService *servico = nullptr;
    AzureAtualizacao pedido;
    try {
        servico = &servicoAtualizacao(m_servicos);
        QString inscricao;
        filialDaPropriedade(&pedido.filial.codigo, &inscricao);
        pedido.filial.inscricao = inscricao;
        pedido.filial.contrato = m_servicos.contrato();
        pedido.sistema = kSistemaPrograma;
        pedido.parametroVersao = versaoPrograma();
    } catch (const std::exception &e) {
        qWarning("TAcessoRules: update query not sent: %s", qUtf8Printable(errorText(e)));
        std::promise<std::optional<AzureAtualizacao>> nada;
        nada.set_value(std::nullopt);
        return nada.get_future();
    }
    // Only the service's call leaves this thread; everything it answers is handled back here.
    return std::async(std::launch::async, [servico, pedido]() -> std::optional<AzureAtualizacao> {
        try {
            return servico->GetAtualizacao(pedido);
        } catch (const std::exception &e) {
            // Without the service the till starts as if it were up to date.
            qWarning("TAcessoRules: update query failed: %s", qUtf8Printable(errorText(e)));
            return std::nullopt;
        }
    });
}

AcessoResultado TAcessoRules::verificaAtualizacao(const std::optional<AzureAtualizacao> &consulta)
{
    if (!consulta)
        return AcessoResultado::Ok;
    const AzureAtualizacao &resposta = *consulta;
    if (!(resposta.retornoAtualizado.value_or(QString()) == QLatin1String("N") && mAtualiza)
        || resposta.retornoVersao.value_or(QString()).isEmpty())
        return AcessoResultado::Ok;

    mNovaVersao = *resposta.retornoVersao;
    TVersaoPAF &versao = versaoPAF();
    m_ofertando = true;
    if (resposta.retornoTipoAtualizacao.value_or(QString()) == QLatin1String("O")) {
        versao.AtualizaExecutavel(mNovaVersao, mensagemAtualizacao(), true);
        m_ofertando = false;
        return AcessoResultado::Fica;
    }
    m_servicos.balao(m_dm.Sistema().GetNomeSistema(), QStringLiteral("Nova Versão Disponível em Nosso Site."));
    versao.AtualizaExecutavel(mNovaVersao, mensagemAtualizacao(), false);
    m_ofertando = false;
    return AcessoResultado::Ok;
}

void TAcessoRules::carregaSessao(const QString &banco)
{
    // The PAF counts' increments of earlier sessions, of this till and the others.
    ConsolidaControlePAF(m_dm.Conexao());
    m_dm.CarregaPropriedades(true);
    m_dm.CDSCaixa().Close();
    m_dm.CDSCaixa().Open();
    const TField *gipf = m_dm.QryPropriedade().FindField(QStringLiteral("PRS_GIPF"));
    const QString servidor = gipf ? gipf->AsString() : QString();
    m_dm.pIPServer = servidor.isEmpty() ? QString() : DesembaralhaTexto(servidor, chaveEmbaralhamento());
    TFrmDM::SetBancoDados(banco);
}

void TAcessoRules::PreparaBanco()
{
    if (m_preparado || !m_cdsConexao->Active() || m_cdsConexao->IsEmpty())
        return;
    m_preparado = true;
    const QString banco = m_cdsConexao->FieldByName(QStringLiteral("Banco"))->AsString();
    const QFileInfo arquivo(banco);
    if (!arquivo.isAbsolute() || !arquivo.isFile())
        return;
    FbConnectParams p;
    p.database = banco;
    p.user = QStringLiteral("SYSDBA");
    p.charset = m_dm.Param(QStringLiteral("ServerCharSet"));
    p.password = m_dm.Sistema().SenhaSYSDBA();
    FbDatabase::prepareEmbeddedEnvironment();
    m_preparo = std::async(std::launch::async, [p]() -> std::unique_ptr<FbDatabase> {
        try {
            auto db = std::make_unique<FbDatabase>();
            db->attach(p);
            return db;
        } catch (const std::exception &) {
            // Only a head start: the connection proper attaches again and says why it fails.
            return nullptr;
        }
    });
}

AcessoResultado TAcessoRules::BtnOk()
{
    m_dm.pUsuarioSupervisor = true;
    if (!m_cdsConexao->Active() || m_cdsConexao->IsEmpty())
        return AcessoResultado::Fica;
    const QString banco = m_cdsConexao->FieldByName(QStringLiteral("Banco"))->AsString();

    // Held until this OK's attachment is made, let go before anything can upgrade the database.
    m_bancoPreparado = m_preparo.valid() ? m_preparo.get() : nullptr;
    bool criado = criaBancoPadrao(banco);
    const bool conectado = conecta(banco, &criado);
    m_bancoPreparado.reset();
    if (!conectado)
        return AcessoResultado::Fica;

    bool lido = false;
    const QString noBanco = versaoNoBanco(&lido);
    if (!lido) {
        Messages::information(QStringLiteral("Não foi possível checar a versão do banco!"));
        return AcessoResultado::Fica;
    }
    // This program upgrades older databases itself; a database of a newer release needs the
    // family's base program first.
    if (noBanco.left(5) > versaoPrograma().left(5))
        return atualizaBase(banco);

    // The check runs on this attachment, which then serves the session; only an upgrade lets
    // it go, and the session attaches again after it.
    TVersaoPAF &versao = versaoPAF();
    versao.SetBancoCriado(criado);
    const int resultado = versao.Atualiza(banco, &m_dm.Conexao(), [this] { m_dm.Desconectar(); });
    if (resultado == 4)
        return AcessoResultado::Fica;
    if (!m_dm.Conectado())
        m_dm.Conectar(banco);
    std::future<std::optional<AzureAtualizacao>> consulta;
    if (resultado == 1 && !m_dm.Sistema().SetorDesenvolvimento())
        consulta = consultaAtualizacao();

    carregaSessao(banco);
    // An obligatory update still stops the start here, with the session loaded for the next OK.
    if (consulta.valid()) {
        const AcessoResultado r = verificaAtualizacao(consulta.get());
        if (r != AcessoResultado::Ok)
            return r;
    }
    return AcessoResultado::Ok;
}

void TAcessoRules::FormActivate()
{
    if (!mAtualiza || m_ofertando)
        return;
    mAtualiza = false;
    // Nothing to offer when the service named no newer version.
    if (mNovaVersao.isEmpty())
        return;
    m_ofertando = true;
    versaoPAF().AtualizaExecutavel(mNovaVersao, mensagemAtualizacao(), false);
    m_ofertando = false;
}
