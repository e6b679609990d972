#include "satemuladorestado.h"

#include <platform/roots.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSaveFile>

namespace SatEmuladorEstado {

QString pasta()
{
    return PlatformRoots::allUsersData() + QStringLiteral("sat-emulator/");
}

QString arquivo()
{
    return pasta() + QStringLiteral("estado.json");
}

QJsonObject le()
{
    QFile file(arquivo());
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        if (doc.isObject())
            return doc.object();
    }
    QJsonObject novo;
    novo[QStringLiteral("codigoAtivacao")] = QStringLiteral("12345678");
    novo[QStringLiteral("ativado")] = true;
    novo[QStringLiteral("bloqueado")] = false;
    novo[QStringLiteral("numeroSerie")] = 900004019;
    novo[QStringLiteral("cUF")] = 35;
    novo[QStringLiteral("ultimoCFe")] = 0;
    return novo;
}

void grava(const QJsonObject &estado)
{
    QDir().mkpath(pasta());
    QSaveFile file(arquivo());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(estado).toJson());
        file.commit();
    }
}

namespace {

void enfileira(const QJsonObject &entrada)
{
    QJsonObject estado = le();
    QJsonArray fila = estado.value(QStringLiteral("roteiro")).toArray();
    fila.append(entrada);
    estado[QStringLiteral("roteiro")] = fila;
    grava(estado);
}

} // namespace

void roteiro(const QString &comando, const QString &resposta)
{
    enfileira(QJsonObject{{QStringLiteral("comando"), comando}, {QStringLiteral("resposta"), resposta}});
}

void roteiroOutraSessao(const QString &comando, int sessaoResposta)
{
    enfileira(QJsonObject{{QStringLiteral("comando"), comando}, {QStringLiteral("sessaoResposta"), sessaoResposta}});
}

} // namespace SatEmuladorEstado
