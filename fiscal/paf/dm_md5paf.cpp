// ArqMD5.txt: fixed-width lines N1, N2, N3 per program file, N9, then the EAD line.
#include <fiscal/paf/dm_md5paf.h>

#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/pdvead.h>

#include <core/files.h>
#include <core/inifile.h>
#include <core/pontoteste.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QPromise>
#include <QtCore/QSaveFile>
#include <QtCore/QThreadPool>

#include <link.h>
#include <sys/stat.h>

#include <exception>
#include <memory>

namespace {

// A file the list names is missing: the program may not go on without it.
struct ArquivoAusente {
    QString mensagem;
};

QString campo(const QString &texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

QString cnpj14(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return QString::number(ok && n >= 0 ? n : 0).rightJustified(14, QLatin1Char('0'));
}

// A setting of the installation: the environment first, then the credentials file.
QString configuracao(const TSistema &sistema, const char *variavel, const char *chave)
{
    const QString valor = qEnvironmentVariable(variavel);
    if (!valor.isEmpty())
        return valor;
    const TIniFile ini(sistema.GetPathDataSistema() + QStringLiteral("Credenciais.ini"));
    return ini.ReadString(QStringLiteral("Credenciais"), QLatin1String(chave), QString());
}

// Whether a PEM text holds a private key OpenSSL can read (not empty, not cut short).
bool chavePrivadaLegivel(const QByteArray &pem)
{
    if (pem.trimmed().isEmpty())
        return false;
    try {
        return !TPdvEAD::ChavePublicaDe(pem).isEmpty();
    } catch (const EPdvEADException &) {
        // The question is only whether it reads.
        return false;
    }
}

// The PEM text of a setting that holds either the key or the path of its file.
QByteArray chaveDe(const QString &valor)
{
    if (valor.contains(QLatin1String("-----BEGIN")))
        return valor.toLatin1();
    QFile file(valor.trimmed());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The project's libraries that a screen loads the first time it needs them (the embedded browser's
// engine, the alert sound's player), found beside the project's loaded libraries.
const QStringList kBibliotecasSobDemanda{QStringLiteral("libpdv_navegador_web.so"), QStringLiteral("libpdv_sale_som.so")};

// The project's own shared libraries the running program has loaded, wherever the
// installation keeps them: they are program files as much as the executable is.

QStringList bibliotecasCarregadas()
{
    QStringList caminhos;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *dados) {
            const QString caminho = QFile::decodeName(info->dlpi_name);
            if (QFileInfo(caminho).fileName().startsWith(QLatin1String("libpdv_")))
                static_cast<QStringList *>(dados)->append(caminho);
            return 0;
        },
        &caminhos);
    return caminhos;
}

// A program file's digest, read once per run while the file stays the same one, unchanged: each
// start of the main frame asks for every library's digest again, and reading them all costs far
// more than the frame. Any write to the file changes its change time, so a new digest is read.
QString md5DoArquivo(const QString &caminho)
{
    struct Visto {
        dev_t dispositivo;
        ino_t inode;
        off_t tamanho;
        timespec modificado, alterado;
        QString md5;
    };
    static QMutex trava;
    static QHash<QString, Visto> vistos;
    struct stat st {};
    const bool comEstado = ::stat(QFile::encodeName(caminho).constData(), &st) == 0;
    const auto igual = [](const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    if (comEstado) {
        const QMutexLocker l(&trava);
        const auto it = vistos.constFind(caminho);
        if (it != vistos.constEnd() && it->dispositivo == st.st_dev && it->inode == st.st_ino && it->tamanho == st.st_size
            && igual(it->modificado, st.st_mtim) && igual(it->alterado, st.st_ctim))
            return it->md5;
    }
    const QString md5 = CalculaMD5(caminho, false);
    if (comEstado) {
        const QMutexLocker l(&trava);
        vistos.insert(caminho, {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, md5});
    }
    return md5;
}

DigestosPrograma calculaDigestos(const QList<QPair<QString, QString>> &bibliotecas, const QString &executavel,
                                 bool comExecutavel)
{
    DigestosPrograma d;
    try {
        for (const auto &[nome, caminho] : bibliotecas) {
            if (!QFileInfo::exists(caminho)) {
                d.ausente = nome;
                return d;
            }
            d.nomes << nome;
            d.md5 << md5DoArquivo(caminho);
        }
        if (!QFileInfo::exists(executavel)) {
            d.ausente = QFileInfo(executavel).fileName();
            return d;
        }
        if (comExecutavel)
            d.md5Executavel = md5DoArquivo(executavel).toLower();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Lista MD5: arquivo do programa não lido:" << errorText(e);
        d.falhou = true;
    }
    return d;
}

// The list as it stands without its signature line; empty when there is none.
QStringList linhasSemAssinatura(const QString &arquivo)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    if (linhas.isEmpty() || !linhas.last().startsWith(QLatin1String("EAD")))
        return {};
    linhas.removeLast();
    return linhas;
}

} // namespace

QString caminhoChavePrivadaEADPadrao(const TSistema &sistema)
{
    return sistema.GetPathDataSistema() + QStringLiteral("ChavePrivadaEAD.pem");
}

QByteArray chavePrivadaEAD(const TSistema &sistema)
{
    const QString valor = configuracao(sistema, "PDV_EAD_PRIVATE_KEY", "EAD_PRIVATE_KEY");
    if (!valor.isEmpty())
        return chaveDe(valor);
    const QString arquivo = caminhoChavePrivadaEADPadrao(sistema);
    const QByteArray guardada = chaveDe(arquivo);
    if (chavePrivadaLegivel(guardada))
        return guardada;
    // First use on this installation, or a key file a kill or a full disk left empty or cut: a key
    // of its own, readable by its owner only, in place only once whole on the disk.
    try {
        const QByteArray pem = TPdvEAD::GerarChavePrivada(1024);
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QSaveFile file(arquivo);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.write(pem) != pem.size())
            return {};
        PONTO_TESTE("ead-chave");
        if (!file.commit())
            return {};
        return pem;
    } catch (const EPdvEADException &e) {
        qWarning().noquote() << "EAD: chave privada não gravada:" << errorText(e);
        return {};
    }
}

QByteArray chavePublicaEAD(const TSistema &sistema)
{
    const QString valor = configuracao(sistema, "PDV_EAD_PUBLIC_KEY", "EAD_PUBLIC_KEY");
    if (!valor.isEmpty())
        return chaveDe(valor);
    const QByteArray privada = chavePrivadaEAD(sistema);
    if (privada.isEmpty())
        return {};
    try {
        return TPdvEAD::ChavePublicaDe(privada);
    } catch (const EPdvEADException &e) {
        qWarning().noquote() << "EAD: chave pública não obtida:" << errorText(e);
        return {};
    }
}

RenovacaoArquivoAuxiliar::~RenovacaoArquivoAuxiliar() = default;

void RenovacaoArquivoAuxiliar::EncerraPrograma() { QCoreApplication::quit(); }

PafMd5List::PafMd5List(RenovacaoArquivoAuxiliar &renovacao, const TSistema &sistema)
    : m_arquivo(sistema.GetPathDataSistema() + QStringLiteral("ArqMD5.txt")),
      m_pasta(QCoreApplication::applicationDirPath()),
      m_executavel(QFileInfo(QCoreApplication::applicationFilePath()).fileName()), m_renovacao(renovacao)
{
}

void ligaChavesEAD(TPdvEAD &ead, const TSistema &sistema)
{
    // The events outlive this call: they hold the system itself, not the parameter.
    const TSistema *s = &sistema;
    ead.OnGetChavePrivada = [s](QByteArray &chave) { chave = chavePrivadaEAD(*s); };
    ead.OnGetChavePublica = [s](QByteArray &chave) { chave = chavePublicaEAD(*s); };
}

PafMd5List::~PafMd5List()
{
    // The worker reads files of this start's folders; it does not outlive the list.
    if (m_digestos.isValid())
        m_digestos.waitForFinished();
}

QFuture<void> PafMd5List::PreparaDigestos()
{
    if (!m_digestos.isValid()) {
        auto promessa = std::make_shared<QPromise<DigestosPrograma>>();
        m_digestos = promessa->future();
        promessa->start();
        QThreadPool::globalInstance()->start(
            [promessa, bibliotecas = bibliotecas(), executavel = QDir(m_pasta).filePath(m_executavel),
             comExecutavel = !m_renovacao.Md5Executavel()] {
                promessa->addResult(calculaDigestos(bibliotecas, executavel, comExecutavel));
                promessa->finish();
            });
    }
    return QFuture<void>(m_digestos);
}

const DigestosPrograma &PafMd5List::Digestos()
{
    PreparaDigestos();
    if (!m_resultado)
        m_resultado = m_digestos.result();
    return *m_resultado;
}

QString PafMd5List::md5Exe()
{
    if (const std::optional<QString> dado = m_renovacao.Md5Executavel())
        return *dado;
    return Digestos().md5Executavel;
}

QList<QPair<QString, QString>> PafMd5List::bibliotecas() const
{
    const QDir pasta(m_pasta);
    QList<QPair<QString, QString>> lista;
    if (m_bibliotecasDadas) {
        for (const QString &nome : m_bibliotecas)
            lista.append({nome, pasta.filePath(nome)});
        return lista;
    }
    QMap<QString, QString> porNome;
    const QFileInfoList arquivos =
        pasta.entryInfoList({QStringLiteral("*.so"), QStringLiteral("*.so.*")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : arquivos)
        if (!info.isSymLink())
            porNome.insert(info.fileName(), info.filePath());
    for (const QString &caminho : bibliotecasCarregadas()) {
        const QFileInfo info(QFileInfo(caminho).canonicalFilePath());
        if (!info.exists())
            continue;
        porNome.insert(info.fileName(), info.filePath());
        // The libraries loaded only when a screen needs them are program files all the same.
        for (const QString &nome : kBibliotecasSobDemanda) {
            const QFileInfo irma(info.dir().filePath(nome));
            if (irma.exists())
                porNome.insert(irma.fileName(), irma.canonicalFilePath());
        }
    }
    for (auto it = porNome.cbegin(); it != porNome.cend(); ++it)
        lista.append({it.key(), it.value()});
    return lista;
}

void PafMd5List::assina()
{
    if (m_ecf && m_ecf->TemEAD())
        m_ecf->AssinaArquivoComEAD(m_arquivo);
    else if (m_ead)
        m_ead->AssinarArquivoComEAD(m_arquivo, true);
    else
        throw EPdvEADException(QStringLiteral("EAD não configurado no ECF."));
}

QString PafMd5List::GeraMD5PAFECF(const TArquivoAuxiliar &registro)
{
    try {
        const DigestosPrograma &d = Digestos();
        if (!d.ausente.isEmpty())
            throw ArquivoAusente{QStringLiteral("Arquivo ") + d.ausente + QStringLiteral(" não encontrado no diretorio padrão!")};
        if (d.falhou)
            throw PdvError(QStringLiteral("program file not readable"));
        const QString exe = md5Exe();
        const QString cnpj = cnpj14(registro.CNPJZelto);
        QStringList linhas;
        linhas << QStringLiteral("N1") + cnpj + campo(registro.IncricaoEstadualZelto, 14)
                      + campo(registro.IncricaoMunicipalZelto, 14) + campo(registro.RazaoSocialZelto, 50);
        linhas << QStringLiteral("N2") + campo(registro.NumLaudo, 10) + campo(registro.Aplicativo, 50)
                      + campo(registro.Versao, 10);
        for (int i = 0; i < d.nomes.size(); ++i)
            linhas << QStringLiteral("N3") + campo(d.nomes.at(i), 50) + d.md5.at(i);
        linhas << QStringLiteral("N3") + campo(m_executavel, 50) + exe;
        linhas << QStringLiteral("N9") + cnpj + campo(registro.IncricaoEstadualZelto, 14)
                      + QString::number(linhas.size() - 2).rightJustified(6, QLatin1Char('0'));
        // A library changed under the same executable must show too, so the list on disk is
        // compared line by line, not only the executable's digest.
        if (registro.MD5 == exe && linhasSemAssinatura(m_arquivo) == linhas)
            return CalculaMD5(m_arquivo, false);

        m_renovacao.AtualizaArquivoAuxiliar();
        // Whole or not at all, as the auxiliary file: a kill leaves the old list or the new one
        // unsigned, which the next start writes and signs again.
        QSaveFile file(m_arquivo);
        if (!file.open(QIODevice::WriteOnly))
            throw PdvError(file.errorString());
        const QByteArray dados = (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
        if (file.write(dados) != dados.size())
            throw PdvError(file.errorString());
        PONTO_TESTE("md5-lista");
        if (!file.commit())
            throw PdvError(file.errorString());
        assina();
        return CalculaMD5(m_arquivo, false);
    } catch (const ArquivoAusente &e) {
        QFile::remove(m_arquivo);
        BloqueiaEntradaUsuario(false);
        Messages::error(e.mensagem);
    } catch (const std::exception &e) {
        // The box says nothing of other failures: the log keeps why the program ends.
        qWarning().noquote() << "Lista MD5 não gravada, o programa será encerrado:" << errorText(e);
        QFile::remove(m_arquivo);
        BloqueiaEntradaUsuario(false);
        Messages::error(QString());
    }
    m_renovacao.EncerraPrograma();
    return {};
}
