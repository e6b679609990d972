#include <cloud/dadoscomputador.h>

#include <cloud/zeltonuvemapi.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QHostInfo>

#include <netdb.h>
#include <pwd.h>
#include <unistd.h>
#include <sys/statvfs.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr double kGiB = 1073741824.0;

[[noreturn]] void erroSistema(int codigo, const QString &onde)
{
    throw PdvError(QStringLiteral("Erro do sistema. Código: %1.\n%2: %3")
                       .arg(codigo)
                       .arg(onde, QString::fromLocal8Bit(std::strerror(codigo))));
}

QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        erroSistema(f.exists() ? EACCES : ENOENT, caminho);
    return f.readAll();
}

// Delphi's FormatFloat rounds halves away from zero; printf would give 8.2 for 8.25.
double arredonda(double valor, int casas)
{
    const double escala = std::pow(10.0, casas);
    return std::round(valor * escala) / escala;
}

QString nomeDaInstalacao(const char *chave)
{
    const QString v = configuracaoInstalacao(QString::fromLatin1(chave)).trimmed();
    return v.isEmpty() ? QHostInfo::localDomainName().trimmed() : v;
}

} // namespace

TDadosComputador::TDadosComputador(QString raizSistema) : m_raiz(std::move(raizSistema)) {}

QString TDadosComputador::getDominio() const
{
    return nomeDaInstalacao("DOMINIO_CONTA").left(32);
}

QString TDadosComputador::getGrupoRede() const
{
    return nomeDaInstalacao("GRUPO_REDE");
}

QString TDadosComputador::getIPMaquina() const
{
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    if (info.error() != QHostInfo::NoError)
        throw PdvError(info.errorString());
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    throw PdvError(QStringLiteral("Nenhum endereço IPv4 para %1").arg(QHostInfo::localHostName()));
}

QString TDadosComputador::getNomeMaquina() const
{
    const QByteArray nome = QHostInfo::localHostName().toLocal8Bit();
    addrinfo dica{};
    dica.ai_flags = AI_CANONNAME;
    addrinfo *res = nullptr;
    const int rc = getaddrinfo(nome.constData(), nullptr, &dica, &res);
    if (rc != 0)
        throw PdvError(QString::fromLocal8Bit(gai_strerror(rc)));
    const QString canonico =
        res && res->ai_canonname ? QString::fromLocal8Bit(res->ai_canonname) : QString::fromLocal8Bit(nome);
    freeaddrinfo(res);
    return canonico;
}

QString TDadosComputador::getNomeMaquinaGStack() const
{
    return QHostInfo::localHostName();
}

QString TDadosComputador::getUsuarioRede() const
{
    errno = 0;
    const passwd *pw = getpwuid(geteuid());
    if (!pw)
        erroSistema(errno ? errno : ENOENT, QStringLiteral("getpwuid"));
    return QString::fromLocal8Bit(pw->pw_name).trimmed();
}

QString TDadosComputador::getEnderecoMAC() const
{
    const QDir pasta(QDir(m_raiz).filePath(QStringLiteral("sys/class/net")));
    if (!pasta.exists())
        erroSistema(ENOENT, pasta.path());
    struct Adaptador {
        int indice;
        QString nome;
    };
    std::vector<Adaptador> adaptadores;
    for (const QString &nome : pasta.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        // The kernel's interface number is the adapter order; without it the name sorts it.
        const QString arquivoIndice = pasta.filePath(nome + QStringLiteral("/ifindex"));
        bool ok = false;
        const int indice = QFile::exists(arquivoIndice) ? leArquivo(arquivoIndice).trimmed().toInt(&ok) : 0;
        adaptadores.push_back({ok ? indice : 1 << 30, nome});
    }
    std::stable_sort(adaptadores.begin(), adaptadores.end(),
                     [](const Adaptador &a, const Adaptador &b) { return a.indice < b.indice; });
    QStringList vistos;
    for (const Adaptador &a : adaptadores) {
        const QString bruto =
            QString::fromLatin1(leArquivo(pasta.filePath(a.nome + QStringLiteral("/address")))).trimmed().toUpper();
        const QStringList partes = bruto.split(QLatin1Char(':'));
        if (partes.size() < 6)
            continue; // not an Ethernet-like adapter
        const QString mac = partes.mid(0, 6).join(QLatin1Char('-'));
        if (mac == QLatin1String("00-00-00-00-00-00") || vistos.contains(mac))
            continue;
        vistos << mac;
    }
    return vistos.join(QString());
}

double TDadosComputador::memoria(const char *campo) const
{
    const QString caminho = QDir(m_raiz).filePath(QStringLiteral("proc/meminfo"));
    const QByteArray texto = leArquivo(caminho);
    const QByteArray chave = QByteArray(campo) + ':';
    for (const QByteArray &linha : texto.split('\n')) {
        if (!linha.startsWith(chave))
            continue;
        bool ok = false;
        const qint64 kb = linha.mid(chave.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        if (ok)
            return double(kb) * 1024.0;
    }
    erroSistema(EINVAL, caminho);
}

QString TDadosComputador::textoMemoria(double bytes)
{
    return QLocale().toString(arredonda(bytes / kGiB, 1), 'f', 1) + QStringLiteral(" GB");
}

QString TDadosComputador::textoEspacoLivre(double bytes)
{
    // "#0,00": a whole number of at least three digits, grouped by thousands.
    const qint64 gib = qint64(arredonda(bytes / kGiB, 0));
    QString digitos = QString::number(gib).rightJustified(3, QLatin1Char('0'));
    const QString separador = QLocale().groupSeparator();
    for (int i = int(digitos.size()) - 3; i > 0; i -= 3)
        digitos.insert(i, separador);
    return QStringLiteral("ESPAÇO LIVRE EM DISCO: ") + digitos + QStringLiteral(" GB");
}

QString TDadosComputador::getRamTotal() const
{
    return textoMemoria(memoria("MemTotal"));
}

QString TDadosComputador::getRamDisponivel() const
{
    return textoMemoria(memoria("MemAvailable"));
}

QString TDadosComputador::getEspacoEmDisco(const QString &pasta) const
{
    const QByteArray caminho = QFile::encodeName(pasta.isEmpty() ? QDir::currentPath() : pasta);
    struct statvfs s {};
    if (statvfs(caminho.constData(), &s) != 0)
        erroSistema(errno, QFile::decodeName(caminho));
    return textoEspacoLivre(double(s.f_bavail) * double(s.f_frsize));
}
