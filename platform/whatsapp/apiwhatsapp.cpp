#include "apiwhatsapp.h"

#include <platform/pdverror.h>
#include <platform/roots.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

namespace WhatsAppEmulador {

namespace {

QJsonObject leEstado()
{
    QFile f(WhatsAppEmulador::arquivoEstado());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

void gravaJson(const QString &arquivo, const QJsonObject &o)
{
    QDir().mkpath(QFileInfo(arquivo).path());
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar %1").arg(arquivo));
}

bool mesmaChave(const QJsonObject &d, const QString &contrato, int filial, int documento, const QString &sistema, int modulo)
{
    return d.value(QLatin1String("contrato")).toString() == contrato && d.value(QLatin1String("filial")).toInt() == filial
           && d.value(QLatin1String("documento")).toInt() == documento
           && d.value(QLatin1String("sistema")).toString().compare(sistema, Qt::CaseInsensitive) == 0
           && d.value(QLatin1String("modulo")).toInt() == modulo;
}

QJsonObject documento(const TParametros &p)
{
    for (const QJsonValue &v : leEstado().value(QLatin1String("documentos")).toArray()) {
        const QJsonObject d = v.toObject();
        if (mesmaChave(d, p.Contrato, p.Filial, p.Documento, p.Sistema, p.Modulo))
            return d;
    }
    return {};
}

} // namespace

QString pasta() { return PlatformRoots::allUsersData() + QStringLiteral("whatsapp-emulator/"); }
QString arquivoEstado() { return pasta() + QStringLiteral("estado.json"); }

void habilitaDocumento(const QString &contrato, int filial, int documento, const QString &sistema, int modulo,
                       const QStringList &instancias)
{
    QJsonObject estado = leEstado();
    QJsonArray documentos;
    for (const QJsonValue &v : estado.value(QLatin1String("documentos")).toArray())
        if (!mesmaChave(v.toObject(), contrato, filial, documento, sistema, modulo))
            documentos.append(v);
    documentos.append(QJsonObject{{QStringLiteral("contrato"), contrato},
                                  {QStringLiteral("filial"), filial},
                                  {QStringLiteral("documento"), documento},
                                  {QStringLiteral("sistema"), sistema},
                                  {QStringLiteral("modulo"), modulo},
                                  {QStringLiteral("instancias"), QJsonArray::fromStringList(instancias)}});
    estado.insert(QStringLiteral("documentos"), documentos);
    gravaJson(arquivoEstado(), estado);
}

QStringList enviadas()
{
    QStringList r;
    const QDir d(pasta() + QStringLiteral("enviadas/"));
    QStringList nomes = d.entryList({QStringLiteral("*.json")}, QDir::Files);
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) { return a.section('.', 0, 0).toInt() < b.section('.', 0, 0).toInt(); });
    for (const QString &n : nomes)
        r << d.filePath(n);
    return r;
}

TControllerApiWhatsApp::TControllerApiWhatsApp(const QString &arquivoLog) : m_arquivo(arquivoLog) {}

bool TControllerApiWhatsApp::ValidaDocumento(const TParametros &p) const { return !documento(p).isEmpty(); }

QString TControllerApiWhatsApp::getDocumentosInstancia(const TParametros &p) const
{
    QStringList nomes;
    for (const QJsonValue &v : documento(p).value(QLatin1String("instancias")).toArray())
        nomes << v.toString();
    return nomes.join(QLatin1Char(','));
}

QString TControllerApiWhatsApp::getApelidoInstancia(const QString &instancia)
{
    static const QRegularExpression filial(QStringLiteral("^\\s*\\d+\\s*[-_ ]\\s*"));
    const QRegularExpressionMatch m = filial.match(instancia);
    return m.hasMatch() ? instancia.mid(m.capturedEnd()).trimmed() : instancia.trimmed();
}

void TControllerApiWhatsApp::AddLog(const QString &texto, bool sucesso)
{
    m_linhas << (sucesso ? QStringLiteral("[OK] ") : QStringLiteral("[ERRO] ")) + texto;
}

void TControllerApiWhatsApp::SaveLog()
{
    if (m_linhas.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_arquivo).path());
    QFile f(m_arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw PdvError(QStringLiteral("Não foi possível gravar o log do WhatsApp %1").arg(m_arquivo));
    QString texto = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char('\n');
    texto += m_linhas.join(QLatin1Char('\n')) + QLatin1Char('\n') + QString(60, QLatin1Char('-')) + QLatin1Char('\n');
    f.write(texto.toUtf8());
    m_linhas.clear();
}

QStringList TZeltoApiWhatsApp::ValidaNumeros(const QString &, const QString &, const QStringList &numeros) const
{
    static const QRegularExpression celular(QStringLiteral("^55\\d{2}9\\d{8}$"));
    QStringList r;
    for (const QString &n : numeros) {
        QString digitos = n;
        digitos.remove(QRegularExpression(QStringLiteral("\\D")));
        if (celular.match(digitos).hasMatch() && !r.contains(digitos))
            r << digitos;
    }
    return r;
}

void TZeltoApiWhatsApp::MontaMensagem(const TVOWhatsAppMontaMensagem &m) const
{
    bool conhecida = false;
    for (const QJsonValue &v : leEstado().value(QLatin1String("documentos")).toArray()) {
        const QJsonObject d = v.toObject();
        if (d.value(QLatin1String("contrato")).toString() == m.Contrato
            && d.value(QLatin1String("instancias")).toArray().contains(QJsonValue(m.Instancia)))
            conhecida = true;
    }
    if (!conhecida)
        throw PdvError(QStringLiteral("Instância %1 não encontrada no serviço do WhatsApp").arg(m.Instancia));
    if (m.Contatos.isEmpty())
        throw PdvError(QStringLiteral("Nenhum contato informado para o envio"));
    if (!m.Arquivo.isEmpty() && !QFileInfo::exists(m.Arquivo))
        throw PdvError(QStringLiteral("Arquivo %1 não encontrado").arg(m.Arquivo));
    const QString dir = WhatsAppEmulador::pasta() + QStringLiteral("enviadas/");
    QDir().mkpath(dir);
    const int n = int(WhatsAppEmulador::enviadas().size()) + 1;
    QString anexo;
    if (!m.Arquivo.isEmpty()) {
        anexo = dir + QString::number(n) + QLatin1Char('-') + QFileInfo(m.Arquivo).fileName();
        QFile::remove(anexo);
        if (!QFile::copy(m.Arquivo, anexo))
            throw PdvError(QStringLiteral("Não foi possível anexar %1").arg(m.Arquivo));
    }
    gravaJson(dir + QString::number(n) + QStringLiteral(".json"),
              QJsonObject{{QStringLiteral("instancia"), m.Instancia},
                          {QStringLiteral("contrato"), m.Contrato},
                          {QStringLiteral("contatos"), QJsonArray::fromStringList(m.Contatos)},
                          {QStringLiteral("emissao"), m.ArquivoEmissao},
                          {QStringLiteral("vencimento"), m.ArquivoVencimento},
                          {QStringLiteral("origem"), m.Origem},
                          {QStringLiteral("tipoCampanha"), m.TipoCampanha},
                          {QStringLiteral("tipoDocumento"), m.TipoDocumento},
                          {QStringLiteral("anexo"), anexo}});
}

} // namespace WhatsAppEmulador
