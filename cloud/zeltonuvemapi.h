// The maker's cloud hub: where it is for this installation and how one HTTP request is sent.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TSistema;

// A setting of the installation by key: the environment variable PDV_<KEY>, else the key in
// section [Credenciais] of "Credenciais.ini" in the system's data folder, else the default.
// Never logged.
QString configuracaoInstalacao(const QString &chave, const QString &padrao = QString());
// A switch of the installation: on when its setting reads S, SIM, 1 or TRUE; off unless set.
bool chaveInstalacaoLigada(const QString &chave);
// The contract numbers of a list setting, separated by commas or semicolons.
QStringList listaContratos(const QString &texto);

// The hub's hosts and the station's use of it, set per installation (keys in brackets):
// the development, staging and production base addresses (HUB_URL_DESENVOLVIMENTO,
// HUB_URL_HOMOLOGACAO, HUB_URL_PRODUCAO), the contracts pinned to staging or production
// (HUB_CONTRATOS_HOMOLOGACAO, HUB_CONTRATOS_PRODUCAO, separated by commas or semicolons), the
// time-out of each call (HUB_TIMEOUT_MS, 30000) and the interval of the authorization poll
// (HUB_INTERVALO_CONSULTA_MS, 5000); the hub's access token (HUB_TOKEN, sent as a bearer token
// when set, never logged) and extra certificate authorities to trust (HUB_CA_FILE).
struct NuvemHubConfig {
    QString urlDesenvolvimento;
    QString urlHomologacao;
    QString urlProducao;
    QStringList contratosHomologacao;
    QStringList contratosProducao;
    int timeoutMs = 30000;
    int intervaloConsultaMs = 5000;
    QString token;
    QString arquivoCA;

    static NuvemHubConfig daInstalacao();
};

// The installation's contract number with the maker's services (CONTRATO).
QString contratoInstalacao();

// Whether a contract number is listed in one of the installation's contract-list settings (keys
// CONTRATOS_EXTRATO_PERIODO: the page statement's single period column; CONTRATOS_SEM_CREDIARIO_VENCIDO:
// no overdue receivables under the summary; CONTRATOS_TOTALIZACAO_PAGAMENTO: the sales totals by
// condition and by form of the page and printer statements; CONTRATOS_CORTE_ESC_I: the roll printer's
// second cut code). Numbers separated by commas or semicolons, empty by default.
bool contratoListado(const char *lista, const QString &licenca);

// TZeltoNuvemAPI: the hub's base address for a contract. A development workstation uses the
// development host (staging for a contract pinned to staging); others use staging when the test
// switch is on for user "1", else production; a contract pinned to production always uses
// production. Throws PdvError "Não foi possível definir a url" when no address results.
class TZeltoNuvemAPI {
public:
    // The hub's address for the contract on the given system's workstation.
    static QString BaseURL(const QString &Contrato, const TSistema &sistema);
    static QString BaseURL(const QString &Contrato, const NuvemHubConfig &config, bool desenvolvimento,
                           bool setorTeste);
};

// One answer of the hub. status is 0 when no answer came; erro then says why.
struct RespostaHttp {
    int status = 0;
    QString linhaStatus; // "HTTP/1.1 500 Internal Server Error"
    QByteArray corpo;
    QByteArray tipoConteudo; // the reply's Content-Type
    QString erro;
};

// TUtilEndpoint: one request to the hub, blocking: JSON content type, Accept "text/html, */*",
// the hub's user agent, redirects followed, certificates verified, connect and read time-outs
// of timeoutMs each. Only http and https addresses are used.
class TUtilEndpoint {
public:
    static RespostaHttp DoRequestZelto(const QByteArray &metodo, const QString &url, const QByteArray &corpo,
                                       int timeoutMs);

    // Any other server of the shop: the request's own header lines ("Name: value", replacing the
    // JSON defaults when they name them) and, over https, the certificate authorities of
    // `arquivoCA` besides the system's. Certificates are always verified.
    struct Pedido {
        QByteArray metodo = "GET";
        QString url;
        QByteArray corpo;
        QList<QByteArray> cabecalhos;
        int timeoutMs = 30000;
        QString arquivoCA;
        QByteArray userAgent = "PostmanRuntime/7.32.3";
        // A GET sends its body too (some routes filter so); otherwise a GET's body is dropped.
        bool corpoNoGet = false;
    };
    static RespostaHttp DoRequest(const Pedido &pedido);
};
