#include <movements/transferenciaftp.h>
#include <platform/relogio.h>

#include <cloud/servidorftp.h>
#include <cloud/zeltonuvemapi.h>
#include <core/check.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/scrambler.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <platform/roots.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <curl/curl.h>

#include <cstdio>

namespace {

// A number right-aligned with zeros in `largura`, or the refusal naming what does not fit.
Result<QString> transfNumero(qint64 valor, int largura, const QString &nome)
{
    const QString t = QString::number(valor).rightJustified(largura, QLatin1Char('0'));
    if (valor < 0 || t.size() > largura)
        return Failure(QStringLiteral("O valor %1 de %2 não cabe no arquivo de transferência, favor "
                                      "verificar!")
                           .arg(valor)
                           .arg(nome));
    return t;
}

Result<QString> transfTexto(const QString &valor, int largura, const QString &nome)
{
    if (valor.size() > largura)
        return Failure(
            QStringLiteral("O valor %1 de %2 não cabe no arquivo de transferência, favor verificar!").arg(valor, nome));
    return valor.leftJustified(largura, QLatin1Char(' '));
}

size_t transfLeArquivo(char *buffer, size_t tamanho, size_t n, void *arquivo)
{
    return std::fread(buffer, tamanho, n, static_cast<std::FILE *>(arquivo));
}

size_t transfDescarta(char *, size_t tamanho, size_t n, void *)
{
    return tamanho * n;
}

struct TransfProgresso {
    const std::function<void(const QString &)> *status = nullptr;
    qint64 tamanhoKb = 0;
    qint64 ultimoKb = -1;
};

int transfProgresso(void *dados, curl_off_t, curl_off_t, curl_off_t, curl_off_t enviados)
{
    auto *p = static_cast<TransfProgresso *>(dados);
    const qint64 kb = qint64(enviados) / 1024;
    if (kb != p->ultimoKb && *p->status) {
        p->ultimoKb = kb;
        (*p->status)(QStringLiteral("Transferidos: %1 Kb de %2 Kb").arg(kb).arg(p->tamanhoKb));
    }
    return 0;
}

class ClienteFTPCurlImpl : public ClienteFTP {
public:
    Result<> envia(const DestinoFTP &destino, const QString &arquivoLocal, const QString &nome,
                   const std::function<void(const QString &)> &status) override
    {
        const auto avisa = [&status](const QString &t) {
            if (status)
                status(t);
        };
        std::FILE *arquivo = std::fopen(QFile::encodeName(arquivoLocal).constData(), "rb");
        if (!arquivo)
            return Failure(QStringLiteral("Não foi possível ler ") + arquivoLocal);
        const qint64 tamanho = QFileInfo(arquivoLocal).size();
        // "%2F" starts the path at the server's root, not at the login folder.
        QByteArray caminho = "/%2F";
        for (const QString &p : destino.pastas)
            caminho += QUrl::toPercentEncoding(p) + '/';
        caminho += QUrl::toPercentEncoding(nome);
        const QByteArray url = "ftp://" + destino.host.trimmed().toUtf8() + caminho;
        const QByteArray usuario = destino.usuario.toUtf8();
        const QByteArray senha = destino.senha.toUtf8();
        CURL *c = curl_easy_init();
        if (!c) {
            std::fclose(arquivo);
            return Failure(QStringLiteral("Não foi possível iniciar o cliente FTP"));
        }
        char erro[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, transfLeArquivo);
        curl_easy_setopt(c, CURLOPT_READDATA, arquivo);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(tamanho));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, transfDescarta);
        curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
        curl_easy_setopt(c, CURLOPT_FTP_RESPONSE_TIMEOUT, 30L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
        if (!destino.passivo)
            curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
        TransfProgresso progresso{&status, tamanho / 1024};
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, transfProgresso);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progresso);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        avisa(QStringLiteral("Conectando ao Servidor"));
        avisa(QStringLiteral("Início do Processo %1 Kb ").arg(tamanho / 1024));
        const CURLcode r = curl_easy_perform(c);
        curl_easy_cleanup(c);
        std::fclose(arquivo);
        if (r != CURLE_OK) {
            const QString motivo = erro[0] ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(r));
            avisa(motivo);
            return Failure(motivo);
        }
        avisa(QStringLiteral("Fim do Processo"));
        return {};
    }
};

} // namespace

ClienteFTP::~ClienteFTP() = default;

std::unique_ptr<ClienteFTP> ClienteFTPCurl()
{
    return std::make_unique<ClienteFTPCurlImpl>();
}

QString NomeArquivoTransferencia(const TTransferencia &t)
{
    return QStringLiteral("tr_%1_%2_%3_%4_%5.txt")
        .arg(t.MOV_FIL, 3, 10, QLatin1Char('0'))
        .arg(t.PRS_COD, 3, 10, QLatin1Char('0'))
        .arg(t.MOV_DTF.toString(QStringLiteral("ddMMyyyy")))
        .arg(t.MOV_PEF)
        .arg(t.MOV_MCF, 4, 10, QLatin1Char('0'));
}

Result<QByteArray> ArquivoTransferencia(const TTransferencia &t)
{
    QString cab = QStringLiteral("00");
    for (const Result<QString> &r :
         {transfNumero(t.MOV_FIL, 3, QStringLiteral("filial de destino")),
          transfNumero(t.PRS_COD, 3, QStringLiteral("filial de origem")),
          Result<QString>(t.MOV_DTF.toString(QStringLiteral("dd/MM/yyyy")).leftJustified(10, QLatin1Char(' '), true)),
          transfNumero(t.MOV_PEF, 1, QStringLiteral("período do caixa")),
          transfNumero(t.MOV_MCF, 4, QStringLiteral("lançamento do caixa"))}) {
        if (!r)
            return Failure(r.message());
        cab += r.value();
    }
    QString arquivo = cab + QString(76, QLatin1Char(' ')) + QStringLiteral("*\r\n");
    for (const TItemTransferencia &i : t.itens) {
        const QString produto = QStringLiteral("produto %1").arg(i.MOI_PRO);
        QString l = QStringLiteral("10");
        QList<Result<QString>> campos{transfNumero(i.MOI_PRO, 5, QStringLiteral("código do produto")),
                                      transfTexto(i.PRO_CCP, 14, QStringLiteral("referência do ") + produto)};
        for (int q = 0; q < 14; ++q)
            campos << transfNumero(i.MOI_Q[size_t(q)], 3, QStringLiteral("tamanho %1 do ").arg(q + 1) + produto);
        campos << transfNumero((i.MOI_QTD * 100).roundHalfEven(), 14, QStringLiteral("quantidade do ") + produto)
               << transfNumero((i.MOI_PRU * 100).roundHalfEven(), 14, QStringLiteral("preço do ") + produto);
        for (const Result<QString> &r : campos) {
            if (!r)
                return Failure(r.message());
            l += r.value();
        }
        arquivo += l + QString(8, QLatin1Char(' ')) + QStringLiteral("*\r\n");
    }
    arquivo += QStringLiteral("92") + PreencherZeros(10, true, t.itens.size() + 2) + QString(87, QLatin1Char(' '))
               + QLatin1Char('*');
    return arquivo.toLatin1();
}

QString PastaTransferencia()
{
    const QString pasta = configuracaoInstalacao(QStringLiteral("PASTA_TRANSFERENCIA"), QStringLiteral("ZeltoExpTr"));
    return QDir(PlatformRoots::allUsersData()).filePath(pasta.trimmed());
}

TExportaTransferencia::TExportaTransferencia(TFrmDM &dm, ClienteFTP &ftp)
    : m_dm(dm), m_ftp(ftp)
{
}

TTransferencia TExportaTransferencia::Carrega(int MOV_COD) const
{
    TTransferencia t;
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    FbStatement c(tr, QStringLiteral("select MOV_COD, MOV_FIL, MOV_DTF, MOV_PEF, MOV_MCF from MOVIMENTO where "
                                     "MOV_COD = ?"));
    c.setParam(0, MOV_COD);
    c.execute();
    if (!c.next())
        return t;
    t.MOV_COD = c.value(0).toInt();
    t.MOV_FIL = c.isNull(1) ? 0 : c.value(1).toInt();
    t.MOV_DTF = c.isNull(2) ? QDate() : c.value(2).toDate();
    t.MOV_PEF = c.isNull(3) ? 0 : c.value(3).toInt();
    t.MOV_MCF = c.isNull(4) ? 0 : c.value(4).toInt();
    t.PRS_COD = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
    FbStatement i(tr, QStringLiteral("select MOI_PRO, PRO_CCP, MOI_Q01, MOI_Q02, MOI_Q03, MOI_Q04, MOI_Q05, MOI_Q06, "
                                     "MOI_Q07, MOI_Q08, MOI_Q09, MOI_Q10, MOI_Q11, MOI_Q12, MOI_Q13, MOI_Q14, "
                                     "MOI_QTD, MOI_PRU from MOVIMENTOITENS left join PRODUTO on PRO_COD = MOI_PRO "
                                     "where MOI_MOV = ? order by MOI_COD"));
    i.setParam(0, MOV_COD);
    i.execute();
    while (i.next()) {
        TItemTransferencia it;
        it.MOI_PRO = i.value(0).toInt();
        it.PRO_CCP = i.isNull(1) ? QString() : i.value(1).toString().trimmed();
        for (int q = 0; q < 14; ++q)
            it.MOI_Q[size_t(q)] = i.isNull(2 + q) ? 0 : i.value(2 + q).toInt();
        it.MOI_QTD = Currency::fromVariant(i.value(16));
        it.MOI_PRU = Currency::fromVariant(i.value(17));
        t.itens << it;
    }
    return t;
}

DestinoFTP TExportaTransferencia::destino() const
{
    const Propriedades p(m_dm.QryPropriedade());
    DestinoFTP d;
    d.passivo = p.texto(QStringLiteral("PRS_FTPP")).trimmed() == QLatin1String("S");
    if (p.texto(QStringLiteral("PRS_GFPR")).trimmed() == QLatin1String("S")) {
        const QString chave = chaveEmbaralhamento();
        const auto claro = [&](const char *campo) {
            const QString t = DesembaralhaTexto(p.texto(QLatin1String(campo)), chave);
            return t == falhaDesembaralha() ? QString() : t;
        };
        d.host = claro("PRS_FTP");
        d.usuario = claro("PRS_FTU");
        d.senha = claro("PRS_FTS");
        d.pastas = {QStringLiteral("zeltotrasfer")};
        return d;
    }
    TServerFTP *servidor = m_dm.ServidorFTP();
    if (!servidor)
        PDV_SERVICO_AUSENTE("servidor FTP");
    servidor->setServidor(false);
    d.host = servidor->Host().value_or(QString());
    d.usuario = servidor->Usuario().value_or(QString());
    // The maker's password comes encoded for an address; the client sends it as typed.
    d.senha = QString::fromUtf8(QByteArray::fromPercentEncoding(servidor->Senha().value_or(QString()).toUtf8()));
    d.pastas = {PreencherZeros(8, true, contratoInstalacao().toLongLong()), QStringLiteral("zeltotrasfer")};
    return d;
}

bool TExportaTransferencia::Exporta(int MOV_COD)
{
    QDate MOV_DTT;
    int MOV_FIL = 0;
    {
        FbStatement c(m_dm.Conexao().readTransaction(),
                      QStringLiteral("select MOV_DTT, MOV_FIL from MOVIMENTO where MOV_COD = ?"));
        c.setParam(0, MOV_COD);
        c.execute();
        if (!c.next())
            return false;
        MOV_DTT = c.isNull(0) ? QDate() : c.value(0).toDate();
        MOV_FIL = c.isNull(1) ? 0 : c.value(1).toInt();
    }
    if (!MOV_DTT.isValid() && MOV_FIL == 0) {
        Messages::information(QStringLiteral("Transfência não pode ser enviada!"));
        return false;
    }
    if (MOV_FIL == 1) {
        Messages::information(QStringLiteral("Transfência para Matriz é feita pela exportação do malote!"));
        return false;
    }
    if (MOV_DTT.isValid() && MOV_FIL > 1
        && !Messages::confirm(QStringLiteral("Movimento já Transmitido! Deseja transmitir novamente?")))
        return false;
    m_dm.CarregaPropriedades(true);
    const Propriedades p(m_dm.QryPropriedade());
    if (p.texto(QStringLiteral("PRS_GFPR")).trimmed() == QLatin1String("S")) {
        for (const char *campo : {"PRS_FTP", "PRS_FTU", "PRS_FTS"})
            if (p.texto(QLatin1String(campo)).trimmed().isEmpty()) {
                Messages::information(QStringLiteral("Favor Configurar FTP para transmitir os arquivos! Favor "
                                                     "Verificar!"));
                return false;
            }
    }
    const TTransferencia t = Carrega(MOV_COD);
    const Result<QByteArray> conteudo = ArquivoTransferencia(t);
    if (!conteudo) {
        Messages::information(conteudo.message());
        return false;
    }
    const QString pasta = PastaTransferencia();
    if (!QDir().mkpath(pasta)) {
        Messages::warning(QStringLiteral("Ocorreu um Erro na Criação do Diretório! \rVerifique o disquete ou a unidade "
                                         "solicitada!"));
        return false;
    }
    const QString nome = NomeArquivoTransferencia(t);
    const QString caminho = QDir(pasta).filePath(nome);
    const auto limpa = [&] {
        if (QFileInfo::exists(caminho) && !QFile::remove(caminho))
            Messages::information(QStringLiteral("Não Foi Possível Excluir ") + caminho);
        QDir().rmdir(pasta);
    };
    bool enviado = false;
    try {
        TransactionGuard g(m_dm.Conexao());
        for (;;) {
            QFile f(caminho);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && f.write(conteudo.value()) == conteudo.value().size() && f.flush())
                break;
            f.close();
            QFile::remove(caminho);
            if (Messages::ask(QStringLiteral("Favor Inserir o Disco na Unidade ou Liberar espaço para geração do "
                                             "Arquivo."),
                              MessageButtons::OkCancel, QString(), MessageReply::Ok)
                != MessageReply::Ok) {
                limpa();
                return false;
            }
        }
        FbStatement u(g.transaction(), QStringLiteral("update MOVIMENTO set MOV_DTT = ? where MOV_COD = ?"));
        u.setParam(0, Relogio::hoje());
        u.setParam(1, MOV_COD);
        u.execute();
        if (transferindo)
            transferindo(nome);
        const Result<> r = m_ftp.envia(destino(), caminho, nome, status);
        enviado = bool(r);
        limpa();
        if (enviado) {
            g.commit();
            Messages::information(QStringLiteral("Documento gerado e transmitido com sucesso!"));
        } else {
            g.rollback();
            Messages::error(QStringLiteral("Não For Possível Enviar a Transferência, Favor Verificar!"));
        }
    } catch (...) {
        QFile::remove(caminho);
        QDir().rmdir(pasta);
        throw;
    }
    return enviado;
}
