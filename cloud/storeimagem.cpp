/*
 * Finds a product's picture, first in the MARCALINK table and then at the online store, brand by
 * brand, and downloads it in the wanted size. CanAcessStore turns the settings and the facts about
 * the machine into the addresses the rest builds on. Busca drives the sequence: purge old rows,
 * read the cache, load the brands if there are none, search them, download. The brand list lives
 * in the caller's data set and outlasts the controller, while a login token lives in its
 * TStoreIdHTTP object. The cache keeps the brand and name of a picture, not its bytes.
 */
#include "storeimagem.h"
#include <platform/relogio.h>

#include <cloud/dadoscomputador.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace {

// Strips every trailing slash, so that appending "/admin" and the like cannot double it.
QString semBarraStore(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// An empty address stays empty, so a blank setting does not turn into a bare "/".
QString comBarraStore(const QString &url)
{
    return url.isEmpty() || url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
}

QString codificaStore(const QString &texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto, "/@._-"));
}

} // namespace

StoreConfig StoreConfig::daInstalacao()
{
    StoreConfig c;
    c.urlProducao = configuracaoInstalacao(QStringLiteral("STORE_URL_PRODUCAO"));
    c.urlTeste = configuracaoInstalacao(QStringLiteral("STORE_URL_TESTE"));
    c.urlDesenvolvimento = configuracaoInstalacao(QStringLiteral("STORE_URL_DESENVOLVIMENTO"));
    c.urlLocal = configuracaoInstalacao(QStringLiteral("STORE_URL_LOCAL"));
    c.imagemProducao = configuracaoInstalacao(QStringLiteral("STORE_IMAGEM_PRODUCAO"));
    c.imagemTeste = configuracaoInstalacao(QStringLiteral("STORE_IMAGEM_TESTE"));
    c.imagemCacheProducao = configuracaoInstalacao(QStringLiteral("STORE_IMAGEM_CACHE_PRODUCAO"));
    c.imagemCacheTeste = configuracaoInstalacao(QStringLiteral("STORE_IMAGEM_CACHE_TESTE"));
    c.usuario = configuracaoInstalacao(QStringLiteral("STORE_USUARIO"));
    c.senha = configuracaoInstalacao(QStringLiteral("STORE_SENHA"));
    c.arquivoCA = configuracaoInstalacao(QStringLiteral("STORE_CA_FILE"));
    return c;
}

StoreMaquina StoreMaquina::desta(const TSistema &sistema)
{
    StoreMaquina m;
    m.desenvolvimento = sistema.SetorDesenvolvimento();
    m.localHost = sistema.StoreLocalHost();
    m.implantacao = sistema.SetorImplantacao();
    // The three flags are set before the try and survive a failure here. If the group is read but
    // the domain is not, the group stays and dominioConta is left empty.
    try {
        const TDadosComputador dados;
        m.grupoRede = dados.getGrupoRede().toUpper();
        m.dominioConta = dados.getDominio().toUpper();
    } catch (const PdvError &) {
        // A machine whose group cannot be read is a shop's: production.
    }
    return m;
}

// The development flag outranks the network group. dominioConta is compared as it stands, so it
// must come in upper case; the group is raised here.
TUrlStore TLibAcessStore::CanAcessStore(const StoreAmbiente &ambiente)
{
    const StoreConfig &c = ambiente.config;
    const StoreMaquina &m = ambiente.maquina;
    TUrlStore u;
    u.Dominio = m.grupoRede.toUpper();
    QString host;
    // Set along with asProducao. It picks the picture addresses below, so development takes the
    // test ones.
    bool producao = false;
    if (m.desenvolvimento) {
        host = m.localHost ? c.urlLocal : c.urlDesenvolvimento;
        u.Ambiente = TAmbienteStore::asDesenvolvimento;
    } else if (u.Dominio.contains(QLatin1String("ZELTO"))) {
        host = c.urlTeste;
        u.Ambiente = TAmbienteStore::asTeste;
        // Both the account's domain and the implantacao flag are needed to lift a machine of this
        // group to production; with one missing it stays on test.
        if (m.dominioConta.contains(QLatin1String("ZELTO")) && m.implantacao) {
            host = c.urlProducao;
            u.Ambiente = TAmbienteStore::asProducao;
            producao = true;
        }
    } else {
        host = c.urlProducao;
        u.Ambiente = TAmbienteStore::asProducao;
        producao = true;
    }
    // Trimmed and stripped before the check, so a setting of blanks or of "/" counts as missing
    // and throws.
    host = semBarraStore(host.trimmed());
    if (host.isEmpty())
        throw PdvError(QStringLiteral("Não foi possível definir a url"));
    u.url = host + QStringLiteral("/integracao");
    u.urlAdmin = host + QStringLiteral("/admin");
    u.urlCRM = host + QStringLiteral("/api");
    u.urlImageAzure = comBarraStore(producao ? c.imagemProducao : c.imagemTeste);
    u.urlImageAzureCache = comBarraStore(producao ? c.imagemCacheProducao : c.imagemCacheTeste);
    return u;
}

// The addresses are worked out once, here, so the constructor itself throws when no host is set.
TStoreIdHTTP::TStoreIdHTTP(const StoreAmbiente &ambiente, const QString &contrato)
    : m_ambiente(ambiente), m_contrato(contrato), m_url(TLibAcessStore::CanAcessStore(ambiente))
{
}

// The returned request has no address yet: the caller sets url from a base in Url(). Further calls
// on this object reuse its login, while a new object logs in again.
TUtilEndpoint::Pedido TStoreIdHTTP::CriaIdHTTP(const QString &marca)
{
    if (marca.trimmed().isEmpty())
        throw PdvError(QStringLiteral("Marca não pode ser vazia."));
    if (m_contrato.trimmed().isEmpty())
        throw PdvError(QStringLiteral("Contrato não pode ser vazio."));
    const QByteArray cabecalhoMarca = QByteArrayLiteral("marca: ") + marca.toUtf8();
    // The margin keeps a token from running out during a request: one taken at 10:00 counts as
    // expiring at 11:00 and is replaced by a call after 10:50.
    if (mAccess_Token.isEmpty() || Relogio::agora() > mDate_Exp_Token.addSecs(-600)) {
        TUtilEndpoint::Pedido login;
        login.metodo = "POST";
        login.url = m_url.urlAdmin + QStringLiteral("/usuarios/login");
        login.timeoutMs = TimeoutLoginMs;
        login.arquivoCA = m_ambiente.config.arquivoCA;
        login.userAgent = TZeltoApiIdHTTP::UserAgent;
        login.cabecalhos << cabecalhoMarca << QByteArrayLiteral("Content-Type: application/json");
        // The password travels as a JSON number.
        bool numero = false;
        const qlonglong senha = m_ambiente.config.senha.trimmed().toLongLong(&numero);
        QJsonObject corpo;
        corpo.insert(QStringLiteral("username"), m_ambiente.config.usuario);
        corpo.insert(QStringLiteral("password"), numero ? QJsonValue(senha) : QJsonValue(0));
        login.corpo = QJsonDocument(corpo).toJson(QJsonDocument::Compact);
        const RespostaHttp r = TUtilEndpoint::DoRequest(login);
        const QString rota = QStringLiteral("Metodo: CriaIdHTTP - Rota: /usuarios/login - ");
        // Status 0 stands for no HTTP answer; the error text is then searched for a timeout, which
        // gets the longer message.
        if (r.status == 0) {
            if (r.erro.contains(QLatin1String("timed out"), Qt::CaseInsensitive)
                || r.erro.contains(QLatin1String("Timeout"), Qt::CaseInsensitive))
                throw PdvError(rota + QStringLiteral("E.ToString : ") + r.erro + QStringLiteral(" - Error message : ")
                               + r.erro + QStringLiteral(" - StackTrace    : "));
            throw PdvError(rota + QStringLiteral("Erro  : ") + r.erro);
        }
        if (r.status >= 400)
            throw PdvError(rota + QStringLiteral("Error code: ") + QString::number(r.status)
                           + QStringLiteral(" - Error message : ") + r.linhaStatus.trimmed()
                           + QStringLiteral(" - Error : ") + QString::fromUtf8(r.corpo));
        if (r.status == 200) {
            mAccess_Token = QJsonDocument::fromJson(r.corpo).object().value(QStringLiteral("token")).toString();
            // The hour is counted on this machine's clock, not read from the answer.
            mDate_Exp_Token = Relogio::agora().addSecs(60 * 60);
        }
    }
    TUtilEndpoint::Pedido p;
    p.timeoutMs = TimeoutMs;
    p.arquivoCA = m_ambiente.config.arquivoCA;
    p.userAgent = TZeltoApiIdHTTP::UserAgent;
    p.cabecalhos << cabecalhoMarca << QByteArrayLiteral("Content-Type: application/json");
    // With no token the header is left out rather than sent empty, and the next call logs in
    // again.
    if (!mAccess_Token.isEmpty())
        p.cabecalhos << QByteArrayLiteral("authorization: ") + mAccess_Token.toUtf8();
    return p;
}

// Drops rows that have reached the age of dias days, which makes Busca ask the store again. With
// dias 30 a row dated exactly 30 days back goes too; with 0, today's rows go as well.
void TDAOImagem::DeleteImagem(FbDatabase &db, int dias)
{
    FbTransaction t(db);
    FbStatement st(
        t, QStringLiteral(
               "delete from MARCALINK \rwhere MLK_DTA <= dateadd (day, -cast(:DIAS as integer), current_date) "));
    st.setParam(QStringLiteral("DIAS"), dias);
    st.execute();
    st.close();
    t.commit();
}

// Inserts without looking for an existing row; Busca reaches this after GetImagem has found none.
// imagem is the bare name, without the brand.
void TDAOImagem::GravaImagem(FbDatabase &db, int produto, const QString &imagem, int marca)
{
    FbTransaction t(db);
    FbStatement st(
        t, QStringLiteral("insert into MARCALINK ( MLK_PRO, MLK_MAR, MLK_GAL ) values (:MLK_PRO,:MLK_MAR,:MLK_GAL ) "));
    st.setParam(QStringLiteral("MLK_PRO"), produto);
    st.setParam(QStringLiteral("MLK_MAR"), marca);
    st.setParam(QStringLiteral("MLK_GAL"), imagem);
    st.execute();
    st.close();
    t.commit();
}

QString TDAOImagem::GetImagem(FbDatabase &db, int produto)
{
    FbTransaction t(db, true, true);
    FbStatement st(t, QStringLiteral("select MLK_PRO, MLK_MAR, MLK_GAL \rfrom MARCALINK \rwhere MLK_PRO = :MLK_PRO"));
    st.setParam(QStringLiteral("MLK_PRO"), produto);
    st.execute();
    QString r;
    // Columns count from 0 in select order: a row of 77, 3 and "foto.png" gives "3/foto.png", the
    // same form procuraMarcas returns.
    if (st.next())
        r = st.value(1).toString() + QLatin1Char('/') + st.value(2).toString();
    st.close();
    t.commit();
    return r;
}

// Keeps references to the connection and the brand list, so both must outlive the controller.
TControllerImagem::TControllerImagem(FbDatabase &db, TClientDataSet &marcas, const QString &imgs, int imgd,
                                     const QString &contrato, const StoreAmbiente &ambiente)
    : m_db(db), m_marcas(marcas), m_imgs(imgs), m_imgd(imgd), m_contrato(contrato), m_ambiente(ambiente)
{
}

QByteArray TControllerImagem::BuscaDoPrograma(TFrmDM &dm, int produto, const QString &tamanho)
{
    const Propriedades prop(dm.QryPropriedade());
    // The controller lasts for this call, but the brand list is the data module's, so a later call
    // finds it loaded.
    TControllerImagem c(dm.Conexao(), dm.CDSMarcaLinkStore(), prop.texto(QStringLiteral("PRS_IMGS")),
                        prop.inteiro(QStringLiteral("PRS_IMGD")), contratoInstalacao(),
                        StoreAmbiente::daInstalacao(dm.Sistema()));
    return c.Busca(produto, tamanho);
}

void TControllerImagem::carregaMarcas()
{
    TStoreIdHTTP admin(m_ambiente, m_contrato);
    // Stands outside the try, so a failed login reaches the caller, unlike a failed list request.
    TUtilEndpoint::Pedido p = admin.CriaIdHTTP(QStringLiteral("admin"));
    try {
        if (!m_marcas.Active())
            m_marcas.CreateDataSet();
        m_marcas.SetLogChanges(false);
        // Emptied before the request: if that fails, the list is left empty and the next search
        // loads it again.
        m_marcas.EmptyDataSet();
        p.url = admin.Url().urlAdmin + QStringLiteral("/marcas/empresa/") + codificaStore(m_contrato);
        const RespostaHttp r = TUtilEndpoint::DoRequest(p);
        if (r.status == 200) {
            // A missing or misshapen key reads as an empty array, so nothing is appended and
            // nothing is thrown.
            for (const QJsonValue &empresa :
                 QJsonDocument::fromJson(r.corpo).object().value(QStringLiteral("empresa")).toArray())
                for (const QJsonValue &v : empresa.toObject().value(QStringLiteral("marcas")).toArray()) {
                    const QJsonObject m = v.toObject();
                    // The values go in by position, so their order must match the data set's
                    // fields, of which procuraMarcas reads STR_MAR and STR_URL.
                    m_marcas.AppendRecord({m.value(QStringLiteral("id")).toInt(),
                                           m.value(QStringLiteral("nome")).toString(),
                                           m.value(QStringLiteral("url")).toString()});
                }
        }
    } catch (const std::exception &) {
        // The list stays as far as it got.
    }
    // The check is needed because CreateDataSet may be what failed.
    if (m_marcas.Active())
        m_marcas.First();
}

// Asks the brands in list order and stops at the first fitting picture, so that order decides when
// two brands have one.
QString TControllerImagem::procuraMarcas(int produto)
{
    int cor = 0;
    QString modelo;
    {
        // The inner block ends this transaction before the requests, which may take up to two
        // minutes each, and before GravaImagem opens its own.
        FbTransaction t(m_db, true, true);
        FbStatement st(t, QStringLiteral("select PRO_COR, PRO_MDL from PRODUTO where PRO_COD = :PRO_COD"));
        st.setParam(QStringLiteral("PRO_COD"), produto);
        st.execute();
        const bool achou = st.next();
        if (achou) {
            cor = st.value(0).toInt();
            modelo = st.value(1).toString();
        }
        st.close();
        t.commit();
        if (!achou)
            return {};
    }
    for (m_marcas.First(); !m_marcas.Eof(); m_marcas.Next()) {
        const int marca = m_marcas.FieldByName(QStringLiteral("STR_MAR"))->AsInteger();
        // The login carries the brand in its header, hence a client per brand. A failed login is
        // outside the try and ends the whole search.
        TStoreIdHTTP cliente(m_ambiente, m_contrato);
        TUtilEndpoint::Pedido p = cliente.CriaIdHTTP(m_marcas.FieldByName(QStringLiteral("STR_URL"))->AsString());
        try {
            p.url = cliente.Url().url + QStringLiteral("/imagens/marca/") + QString::number(marca)
                    + QStringLiteral("/produto/") + codificaStore(modelo);
            const RespostaHttp r = TUtilEndpoint::DoRequest(p);
            if (r.status != 200)
                continue;
            for (const QJsonValue &v :
                 QJsonDocument::fromJson(r.corpo).object().value(QStringLiteral("imagens")).toArray()) {
                const QJsonObject i = v.toObject();
                const QString nome = i.value(QStringLiteral("nome")).toString();
                // A missing number reads as 0. For a product of colour 4, an entry with ordem 1
                // and cor 2 is passed over and one with ordem 1 and cor 4 is taken.
                if (i.value(QStringLiteral("ordem")).toInt() == 1 && i.value(QStringLiteral("cor")).toInt() == cor
                    && !nome.isEmpty()) {
                    TDAOImagem::GravaImagem(m_db, produto, nome, marca);
                    return QString::number(marca) + QLatin1Char('/') + nome;
                }
            }
        } catch (const std::exception &) {
            // This brand's failure: the next one is tried.
        }
    }
    return {};
}

QByteArray TControllerImagem::Busca(int produto, const QString &tamanho)
{
    // An exact "N" turns pictures off; an empty setting leaves them on. Returning here also skips
    // the purge.
    if (m_imgs == QLatin1String("N"))
        return {};
    // The purge comes before the read, so a row past its age is looked up anew instead of being
    // served once more.
    TDAOImagem::DeleteImagem(m_db, m_imgd);
    QString caminho = TDAOImagem::GetImagem(m_db, produto);
    if (caminho.isEmpty()) {
        if (!m_marcas.Active() || m_marcas.IsEmpty())
            carregaMarcas();
        if (m_marcas.Active() && !m_marcas.IsEmpty())
            caminho = procuraMarcas(produto);
    }
    if (caminho.isEmpty())
        return {};
    try {
        const TUrlStore url = TLibAcessStore::CanAcessStore(m_ambiente);
        // Built without CriaIdHTTP, so a cached picture needs no login and the picture host gets
        // neither the brand nor the token header.
        TUtilEndpoint::Pedido p;
        p.userAgent = TZeltoApiIdHTTP::UserAgent;
        p.arquivoCA = m_ambiente.config.arquivoCA;
        p.timeoutMs = TStoreIdHTTP::TimeoutMs;
        const qsizetype ponto = caminho.indexOf(QLatin1Char('.'));
        p.url = url.urlImageAzureCache
                + codificaStore(m_contrato + QLatin1Char('/') + (ponto < 0 ? caminho : caminho.left(ponto)) + tamanho);
        const RespostaHttp r = TUtilEndpoint::DoRequest(p);
        return r.status == 200 ? r.corpo : QByteArray();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Imagem da loja não baixada:" << errorText(e);
        return {};
    }
}
