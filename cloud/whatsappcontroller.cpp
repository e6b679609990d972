#include <cloud/whatsappcontroller.h>
#include <platform/relogio.h>

#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/sqlcomando.h>
#include <core/textutils.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

const QString kSistema = QStringLiteral("VIDURID");
// What ends every WhatsApp address of a phone.
const QString kDominioUsuario = QStringLiteral("@s.whatsapp.net");

FbDatabase &conexao(const TParametros &p)
{
    if (!p.FConexao)
        throw PdvError(QStringLiteral("Conexão com o banco de dados não informada"));
    return *p.FConexao;
}

// One write in a transaction of its own; false after a rollback.
bool escreve(const TParametros &p, const QString &sql, const QVariantMap &parametros)
{
    FbTransaction t(conexao(p));
    try {
        FbStatement s(t, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            s.setParam(it.key(), it.value());
        s.execute();
        t.commit();
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "WhatsApp: gravação recusada:" << errorText(e);
        t.rollback();
        return false;
    }
}

// The instance name of this program's form: "<8 digits>?ERP?<3 digits>?<nickname>".
bool nomeDoPrograma(const QString &nome)
{
    return nome.size() >= 17 && nome.mid(9, 3) == QLatin1String("ERP");
}

} // namespace

// --- the register ---

bool TDAOWhatsApp::ExisteInstancia(const TParametros &p) const
{
    return Sql::existe(conexao(p), QStringLiteral("SELECT 1 FROM WHATSAPP WHERE WAP_COD = :WAP_COD"),
                       {{"WAP_COD", p.FInstancia}});
}

bool TDAOWhatsApp::CadastraInstancia(const TParametros &p) const
{
    return escreve(p, QStringLiteral("INSERT INTO WHATSAPP (WAP_FIL, WAP_COD, WAP_COL) VALUES (:FIL, :COD, :COL)"),
                   {{"FIL", p.FFilial},
                    {"COD", p.FInstancia},
                    {"COL", p.FColaborador > 0 ? QVariant(p.FColaborador) : QVariant()}});
}

bool TDAOWhatsApp::ExisteModulo(const TParametros &p) const
{
    if (p.FSistema.compare(kSistema, Qt::CaseInsensitive) == 0)
        return true;
    return Sql::existe(
        conexao(p),
        QStringLiteral("SELECT 1 FROM WHATSAPPMODULO WHERE WPM_FIL = :FIL AND WPM_WAP = :WAP AND WPM_MDO = :MDO"),
        {{"FIL", p.FFilial}, {"WAP", p.FInstancia}, {"MDO", p.FModulo}});
}

bool TDAOWhatsApp::ExisteDocumento(const TParametros &p) const
{
    return Sql::existe(conexao(p),
                       QStringLiteral("SELECT 1 FROM WHATSAPPDOCUMENTO WHERE WPD_FIL = :FIL AND WPD_MDO = :MDO "
                                      "AND WPD_WDT = :WDT AND WPD_SIT = 'A'"),
                       {{"FIL", p.FFilial}, {"MDO", p.FModulo}, {"WDT", p.FDocumento}});
}

bool TDAOWhatsApp::ExisteDocumentoInstancia(const TParametros &p) const
{
    QString sql = QStringLiteral("SELECT 1 FROM WHATSAPP W JOIN WHATSAPPDOCUMENTO D ON D.WPD_WAP = W.WAP_COD "
                                 "AND D.WPD_FIL = W.WAP_FIL WHERE W.WAP_COD = :WAP AND W.WAP_FIL = :FIL "
                                 "AND W.WAP_STS = 'A' AND D.WPD_WDT = :WDT AND D.WPD_SIT = 'A'");
    QVariantMap valores{{"WAP", p.FInstancia}, {"FIL", p.FFilial}, {"WDT", p.FDocumento}};
    if (p.FColaborador > 0) {
        sql += QStringLiteral(" AND W.WAP_COL = :COL");
        valores.insert(QStringLiteral("COL"), p.FColaborador);
    }
    return Sql::existe(conexao(p), sql, Sql::Parametros::porNome(valores));
}

QString TDAOWhatsApp::NomeFilial(const TParametros &p) const
{
    return Sql::valor(conexao(p), QStringLiteral("SELECT FIL_APE FROM FILIAL WHERE FIL_COD = :FIL"),
                      {{"FIL", p.FFilial}})
        .toString();
}

void TDAOWhatsApp::BuscaInstancias(const TParametros &p, TVOInstancias &lista) const
{
    FbTransaction t(conexao(p), true, true);
    FbStatement s(
        t, QStringLiteral("SELECT W.WAP_COD, W.WAP_FIL, F.FIL_APE, W.WAP_COL, U.FUN_NOM, "
                          "(SELECT CAST(LIST(D.WPD_WDT) AS VARCHAR(60)) FROM WHATSAPPDOCUMENTO D WHERE D.WPD_FIL = "
                          "W.WAP_FIL AND D.WPD_WAP = W.WAP_COD AND D.WPD_SIT = 'A') FROM WHATSAPP W LEFT JOIN FILIAL F "
                          "ON F.FIL_COD = W.WAP_FIL LEFT JOIN FUNCIONARIO U ON U.FUN_COD = W.WAP_COL "
                          "WHERE W.WAP_FIL = :FIL AND W.WAP_STS = 'A' ORDER BY W.WAP_COD"));
    s.setParam(QStringLiteral("FIL"), p.FFilial);
    s.execute();
    while (s.next()) {
        TVOInstanciasItens i;
        i.FCodigo = s.value(0).toString();
        i.FStatus = QStringLiteral("DESCONECTADO");
        i.FFilial.FCodigo = s.value(1).toInt();
        i.FFilial.FNome = s.value(2).toString();
        if (!s.isNull(3)) {
            i.FColaborador.FCodigo = s.value(3).toInt();
            i.FColaborador.FNome = s.value(4).toString();
        }
        i.FDocumentos = s.value(5).toString();
        lista.Items.push_back(i);
    }
    s.close();
    t.commit();
}

void TDAOWhatsApp::AutenticaMovimento(const TParametros &p) const
{
    FbDatabase &db = conexao(p);
    FbTransaction t(db);
    try {
        const QVariantMap chave{
            {"FIL", p.FFilial}, {"MOV", p.FMovimento}, {"WAP", p.FInstancia}, {"WDT", p.FDocumento}};
        const QString onde =
            QStringLiteral(" WHERE WAU_FIL = :FIL AND WAU_MOV = :MOV AND WAU_WAP = :WAP AND WAU_WDT = :WDT");
        bool existe = false;
        {
            FbStatement s(t, QStringLiteral("SELECT FIRST 1 WAU_COD FROM WHATSAPPAUTENTICACAO") + onde);
            for (auto it = chave.begin(); it != chave.end(); ++it)
                s.setParam(it.key(), it.value());
            s.execute();
            existe = s.next();
            s.close();
        }
        QDateTime envio = QDateTime::fromString(p.FMensagemData, Qt::ISODateWithMs);
        if (!envio.isValid())
            envio = QDateTime::fromString(p.FMensagemData, Qt::ISODate);
        const QVariant dataEnvio = envio.isValid() ? QVariant(envio.toLocalTime()) : QVariant();
        // The row of the same instance is the one updated: another instance's send of the
        // movement keeps its own record.
        FbStatement s(t, existe
                             ? QStringLiteral("UPDATE WHATSAPPAUTENTICACAO SET WAU_STS = :STS, WAU_MID = :MID, "
                                              "WAU_DTE = :DTE, WAU_FON = :FON, WAU_APE = :APE")
                                   + onde
                             : QStringLiteral("INSERT INTO WHATSAPPAUTENTICACAO (WAU_COD, WAU_FIL, WAU_MOV, WAU_WDT, "
                                              "WAU_WAP, WAU_STS, WAU_MID, WAU_DTE, WAU_FON, WAU_APE) VALUES (:COD, "
                                              ":FIL, :MOV, :WDT, :WAP, :STS, :MID, :DTE, :FON, :APE)"));
        for (auto it = chave.begin(); it != chave.end(); ++it)
            s.setParam(it.key(), it.value());
        if (!existe)
            s.setParam(QStringLiteral("COD"), Utility::ProximoValorGenerator(QStringLiteral("GEN_WAU_COD"), db));
        s.setParam(QStringLiteral("STS"), p.FMensagemStatus);
        s.setParam(QStringLiteral("MID"), p.FMensagemID);
        s.setParam(QStringLiteral("DTE"), dataEnvio);
        s.setParam(QStringLiteral("FON"), p.FMensagemNumero);
        s.setParam(QStringLiteral("APE"), p.FMensagemApelido);
        s.execute();
        t.commit();
    } catch (const std::exception &e) {
        t.rollback();
        throw PdvError(QStringLiteral("Falha na autenticação do WhatsApp :TParametros/WhatsAppParametros\r")
                       + errorText(e));
    }
}

bool TDAOWhatsApp::AtualizaStatusAutenticacao(const TParametros &p) const
{
    return escreve(p, QStringLiteral("UPDATE WHATSAPPAUTENTICACAO SET WAU_STS = :STS WHERE WAU_MID = :MID"),
                   {{"STS", p.FMensagemStatus}, {"MID", p.FMensagemID}});
}

TVOAutenticacaoMovimentoWhatsApp TDAOWhatsApp::BuscaAutenticacaoMovimento(const TParametros &p) const
{
    QString sql = QStringLiteral("SELECT A.WAU_COD, A.WAU_FIL, A.WAU_MOV, A.WAU_WDT, A.WAU_WAP, A.WAU_STS, A.WAU_MID, "
                                 "A.WAU_DTE, A.WAU_FON, A.WAU_APE FROM WHATSAPPAUTENTICACAO A JOIN MOVIMENTO M ON "
                                 "M.MOV_COD = A.WAU_MOV WHERE A.WAU_COD > 0");
    QVariantMap valores;
    auto filtro = [&](bool usa, const char *coluna, const char *nome, const QVariant &valor) {
        if (!usa)
            return;
        sql += QStringLiteral(" AND %1 = :%2").arg(QLatin1String(coluna), QLatin1String(nome));
        valores.insert(QLatin1String(nome), valor);
    };
    filtro(!p.FMensagemID.isEmpty(), "A.WAU_MID", "MID", p.FMensagemID);
    filtro(!p.FMensagemStatus.isEmpty(), "A.WAU_STS", "STS", p.FMensagemStatus);
    filtro(!p.FInstancia.isEmpty(), "A.WAU_WAP", "WAP", p.FInstancia);
    filtro(p.FFilial > 0, "A.WAU_FIL", "FIL", p.FFilial);
    filtro(p.FData.isValid(), "M.MOV_DTF", "DTF", p.FData.date());
    sql += QStringLiteral(" ORDER BY A.WAU_COD");
    TVOAutenticacaoMovimentoWhatsApp lista;
    FbTransaction t(conexao(p), true, true);
    FbStatement s(t, sql);
    for (auto it = valores.begin(); it != valores.end(); ++it)
        s.setParam(it.key(), it.value());
    s.execute();
    while (s.next()) {
        TVOAutenticacaoMovimentoWhatsAppItem i;
        i.FWAU_COD = s.value(0).toInt();
        i.FWAU_FIL = s.value(1).toInt();
        i.FWAU_MOV = s.value(2).toInt();
        i.FWAU_WDT = s.value(3).toInt();
        i.FWAU_WAP = s.value(4).toString();
        i.FWAU_STS = s.value(5).toString();
        i.FWAU_MID = s.value(6).toString();
        i.FWAU_DTE = s.value(7).toDateTime().toString(Qt::ISODate);
        i.FWAU_FON = s.value(8).toString();
        i.FWAU_APE = s.value(9).toString();
        lista.Items.push_back(i);
    }
    s.close();
    t.commit();
    return lista;
}

QString TDAOWhatsApp::VerificaAutenticacaoMovimento(const TParametros &p) const
{
    FbTransaction t(conexao(p), true, true);
    FbStatement s(t, QStringLiteral("SELECT FIRST 1 WAU_STS FROM WHATSAPPAUTENTICACAO WHERE WAU_FIL = :FIL "
                                    "AND WAU_MOV = :MOV ORDER BY WAU_COD DESC"));
    s.setParam(QStringLiteral("FIL"), p.FFilial);
    s.setParam(QStringLiteral("MOV"), p.FMovimento);
    s.execute();
    const QString sts = s.next() ? s.value(0).toString() : QString();
    s.close();
    t.commit();
    return sts;
}

// --- the controller ---

TControllerApiWhatsApp::TControllerApiWhatsApp(TZeltoApiWhatsApp api, QString pastaLog)
    : m_api(std::move(api)), m_pastaLog(std::move(pastaLog))
{
    QFile f(arquivoLog());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    mLog = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString &linha : mLog)
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    if (!mLog.isEmpty() && mLog.last().isEmpty())
        mLog.removeLast();
    // The first dated line says whose day the file is; another day's log starts over.
    QDate dia;
    for (const QString &linha : std::as_const(mLog)) {
        dia = QDate::fromString(linha.left(10), QStringLiteral("dd/MM/yyyy"));
        if (dia.isValid())
            break;
    }
    if (dia != agora().date())
        mLog.clear();
}

QDateTime TControllerApiWhatsApp::agora() const
{
    return Relogio::agora();
}

QString TControllerApiWhatsApp::arquivoLog() const
{
    return QDir(m_pastaLog).filePath(QStringLiteral("WhatsApp.log"));
}

void TControllerApiWhatsApp::AddLog(const QString &texto, bool quebraLinha)
{
    if (quebraLinha)
        mLog << QString();
    mLog << LimpaTexto(texto.trimmed());
}

void TControllerApiWhatsApp::SaveLog()
{
    mLog << QString() << agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) << QString(56, QLatin1Char('_'));
    const QString caminho = arquivoLog();
    QDir().mkpath(QFileInfo(caminho).path());
    QSaveFile f(caminho);
    const QByteArray dados = (mLog.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar o log do WhatsApp em %1").arg(caminho));
}

QString TControllerApiWhatsApp::AddArray(const QString &antigo, const QString &novo)
{
    return antigo.isEmpty() ? novo : antigo + QLatin1Char(',') + novo;
}

QString TControllerApiWhatsApp::ValidaStatus(const QString &status)
{
    if (status == QLatin1String("open"))
        return QStringLiteral("CONECTADO");
    if (status == QLatin1String("connecting"))
        return QStringLiteral("CONECTANDO");
    return QStringLiteral("DESCONECTADO");
}

QString TControllerApiWhatsApp::getApelidoInstancia(const TParametros &p, const QString &instancia)
{
    if (nomeDoPrograma(instancia))
        return instancia.mid(17, 60);
    const int i = int(instancia.indexOf(PreencherZeros(3, true, p.FFilial)));
    return i < 0 ? QString() : instancia.mid(i + 4, 60);
}

QString TControllerApiWhatsApp::numeroDoDono(const QString &owner)
{
    return QString(owner).remove(kDominioUsuario);
}

bool TControllerApiWhatsApp::FiltraFilial(int filial, const TParametros &p) const
{
    return p.FTodasFiliais || filial == p.FFilial;
}

bool TControllerApiWhatsApp::ValidaDocumento(const TParametros &p) const
{
    return TDAOWhatsApp().ExisteDocumento(p);
}

bool TControllerApiWhatsApp::ValidaDocumentoInstancia(const TParametros &p) const
{
    return TDAOWhatsApp().ExisteDocumentoInstancia(p);
}

void TControllerApiWhatsApp::getInstancias(const TParametros &p, TVOInstancias &lista) const
{
    const TDAOWhatsApp dao;
    dao.BuscaInstancias(p, lista);
    for (const TItemDTO &i : m_api.BuscaInstancias(p.FContrato).Items) {
        if (i.instanceName.mid(9, 3) != QLatin1String("ERP"))
            continue;
        const int filial = i.instanceName.mid(13, 3).toInt();
        if (!FiltraFilial(filial, p))
            continue;
        TParametros q = p;
        q.FInstancia = i.instanceName;
        q.FFilial = filial;
        auto local = std::find_if(lista.Items.begin(), lista.Items.end(),
                                  [&](const TVOInstanciasItens &x) { return x.FCodigo == i.instanceName; });
        if (local == lista.Items.end()) {
            if (dao.ExisteInstancia(q) || q.FModulo > 0 || !dao.CadastraInstancia(q))
                continue;
            lista.Items.emplace_back();
            local = std::prev(lista.Items.end());
            local->FCodigo = i.instanceName;
            local->FFilial.FCodigo = filial;
            local->FFilial.FNome = dao.NomeFilial(q);
        }
        local->FStatus = ValidaStatus(i.status);
        local->FNumero = numeroDoDono(i.owner);
        local->FNome = i.profileName;
        local->FFoto = i.profilePictureUrl;
        local->FExiste = true;
    }
}

QString TControllerApiWhatsApp::getModuloInstancia(TParametros &p) const
{
    try {
        TVOInstancias lista;
        getInstancias(p, lista);
        const TDAOWhatsApp dao;
        QString nomes;
        for (const TVOInstanciasItens &i : lista.Items) {
            TParametros q = p;
            q.FInstancia = i.FCodigo;
            if (dao.ExisteModulo(q))
                nomes = AddArray(nomes, i.FCodigo);
        }
        return nomes;
    } catch (const std::exception &e) {
        throw PdvError(errorText(e));
    }
}

QString TControllerApiWhatsApp::getDocumentosInstancia(TParametros &p) const
{
    try {
        const TDAOWhatsApp dao;
        QString nomes;
        for (const QString &nome : getModuloInstancia(p).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            TParametros q = p;
            q.FInstancia = nome;
            if (dao.ExisteDocumentoInstancia(q))
                nomes = AddArray(nomes, nome);
        }
        return nomes;
    } catch (const std::exception &e) {
        qWarning().noquote() << "WhatsApp: instâncias do documento não lidas:" << errorText(e);
        return {};
    }
}

bool TControllerApiWhatsApp::getStatusInstancia(const TParametros &p) const
{
    return m_api.StatusInstancia(p) == QLatin1String("open");
}

QString TControllerApiWhatsApp::getStatusMensagem(TParametros &p) const
{
    TBuscaTarefaDTO tarefa;
    TZeltoTarefas tarefas(m_api);
    if (!tarefas.getTarefa(p.FContrato, p.FMensagemID, &tarefa) || tarefa.status == QLatin1String("P")
        || tarefa.status.isEmpty())
        return {};
    p.FMensagemStatus = tarefa.status;
    return TDAOWhatsApp().AtualizaStatusAutenticacao(p) ? tarefa.status : QString();
}

bool TControllerApiWhatsApp::getValidaNumero(TParametros &p) const
{
    QStringList unicos;
    for (const QString &n : p.FNumero.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!unicos.contains(n.trimmed()))
            unicos << n.trimmed();
    p.FNumero = unicos.join(QLatin1Char(','));
    const QStringList validos = m_api.ValidaNumeros(p.FInstancia, p.FContrato, unicos);
    p.FNumero = validos.join(QLatin1Char(','));
    return !validos.isEmpty();
}

void TControllerApiWhatsApp::AutenticaMovimento(TParametros &p) const
{
    p.FMensagemNumero = QStringLiteral("0");
    for (const TItemDTO &i : m_api.BuscaInstancias(p.FContrato).Items) {
        if (i.instanceName != p.FInstancia)
            continue;
        p.FMensagemNumero = numeroDoDono(i.owner);
        p.FMensagemApelido = i.profileName;
        TDAOWhatsApp().AutenticaMovimento(p);
        return;
    }
}
