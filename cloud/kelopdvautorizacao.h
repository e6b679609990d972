// The cloud hub's remote authorizations: the request record, its JSON form and the client of
// the route /kelopdv/autorizacao.
#pragma once

#include <cloud/zeltonuvemapi.h>
#include <core/result.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <functional>
#include <vector>

// TVOAutorizacao: one request as the station sends it and the hub lists it. FStatus "A" waiting,
// "L" released, "R" refused, "C" cancelled by the station. FCodigo is the hub's protocol number,
// 0 before the request exists. FDataLiberacao is local time.
class TVOAutorizacao {
public:
    QString FContrato;
    QDateTime FData;
    QString FDescricao;
    int FFilial = 0;
    QString FFilialApelido;
    int FFuncionario = 0;
    QString FFuncionarioNome;
    QString FJson;
    QString FMac;
    QString FResposta;
    QString FStatus;
    int FTipo = 0;
    int FCodigo = 0;
    int FUsuario = 0;
    QString FUsuarioNome = QStringLiteral(" ");
    QDateTime FDataLiberacao;
    QString FPeriodoInicial;
    QString FPeriodoFinal;
};

namespace KeloPdvJson {
// Dates go as "yyyy-MM-ddTHH:mm:ss.zzzZ" of the value as stored, without zone conversion.
QString data(const QDateTime &valor);
// The posting record (TAutorizacaoDTO), members in the hub's order.
QByteArray autorizacao(const TVOAutorizacao &valor);
// The hub's answer to a posting; false when it is no JSON object.
bool leAutorizacao(const QByteArray &corpo, TVOAutorizacao *valor);
// One page of the listing (TListagemAutorizacaoDTO): appends its requests (dataLiberacao from UTC
// to `fuso`) and gives metadata.total; false when it is no JSON object.
bool leListagem(const QByteArray &corpo, const QTimeZone &fuso, std::vector<TVOAutorizacao> *lista, int *total);
// "?contrato=..&codigo=..&status=..&dataInicial=..&dataFinal=..&recordsPerPage=30&page=" + page.
QString consulta(const TVOAutorizacao &filtro, int pagina);
} // namespace KeloPdvJson

// What the request dialog asks of the hub; the test double of the dialog's rules answers it.
class AutorizacaoHub {
public:
    virtual ~AutorizacaoHub();
    // Posts the request (or its cancellation): the hub's code as decimal text (empty when the hub
    // answered with neither a record nor an error), or the text for the user when it was refused
    // or did not arrive.
    virtual Result<QString> Gravar(const TVOAutorizacao &Parametro) = 0;
    // Every request matching the filters, all pages. Throws PdvError on failure.
    virtual std::vector<TVOAutorizacao> Listagem(const TVOAutorizacao &Parametro) = 0;
};

// TEndpointAutorizacao: the hub client over HTTP. Base address per call from `baseUrl` (the
// system's TZeltoNuvemAPI::BaseURL when made over a system). It shows nothing: an HTTP error answer is
// told as "Error code    : ", "Error message : ", "Error         : " lines, any other failure as
// "Erro: " + its text (a post hands that back, the listing throws it).
class TEndpointAutorizacao : public AutorizacaoHub {
public:
    static constexpr int RegistrosPorPagina = 30;

    // The installation's hub settings and the local time zone, the address for the system's workstation.
    explicit TEndpointAutorizacao(const TSistema &sistema);
    TEndpointAutorizacao(NuvemHubConfig config, QTimeZone fusoLocal,
                         std::function<QString(const QString &contrato)> baseUrl);

    Result<QString> Gravar(const TVOAutorizacao &Parametro) override;
    std::vector<TVOAutorizacao> Listagem(const TVOAutorizacao &Parametro) override;

    static QString textoErroHttp(const RespostaHttp &resposta);

private:
    QString base(const QString &contrato) const;

    NuvemHubConfig m_config;
    QTimeZone m_fuso;
    std::function<QString(const QString &)> m_baseUrl;
};
