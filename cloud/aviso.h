// The maker's notices and advertising through the cloud hub's CRM route.
#pragma once

#include <cloud/zeltonuvemapi.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

// A notice as the program holds it, and the filter of a list. FSituacao is "-1" for an active
// notice, "0" otherwise; a date left invalid is not given.
struct TVOAviso {
    QString FId;
    QString FLink_Foto;
    QString FLink_Propaganda;
    QString FNome_Foto;
    QString FSistema;
    QString FSituacao;
    QString FTexto;
    QString FTipo; // "aviso" or "propaganda"
    QString FTitulo;
    QDateTime FValidade_Fim;
    QDateTime FValidade_Inicio;
    QDateTime FDataFiltro;
};

// TEndpointAviso: the notices route on the hub's address for the notices contract (installation
// setting AVISOS_CONTRATO, a contract the hub's settings pin to production) with the hub's token and
// certificate authorities. Safe to use from the notices thread: it keeps no state between calls.
class TEndpointAviso {
public:
    // The installation's hub settings, the address for the system's workstation.
    explicit TEndpointAviso(const TSistema &sistema);
    TEndpointAviso(NuvemHubConfig config, std::function<QString()> baseUrl);

    // The notices of the filter's system and type. An error status of the hub throws PdvError with
    // its code, message and reply; no answer throws its reason; any other status gives none.
    QList<TVOAviso> Lista(const TVOAviso &filtro) const;

    // The query text of a list.
    static QString Consulta(const TVOAviso &filtro);

private:
    NuvemHubConfig m_config;
    std::function<QString()> m_baseUrl;
};

// TControllerAviso: what the screens call; forwards to the route.
class TControllerAviso {
public:
    explicit TControllerAviso(TEndpointAviso endpoint) : m_endpoint(std::move(endpoint)) {}
    QList<TVOAviso> Lista(const TVOAviso &filtro) const { return m_endpoint.Lista(filtro); }

private:
    TEndpointAviso m_endpoint;
};

// The filter of today's notices of a kind for the system.
TVOAviso filtroAvisos(const QString &sistema, const QString &tipo, const QDate &hoje);
