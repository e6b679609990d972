// The version history screen's rules.
#include <schema/historicoversao.h>

#include <schema/versaosistema.h>

#include <core/sistema.h>
#include <platform/pdverror.h>

#include <stdexcept>

#include <QtCore/QDebug>

namespace {
VersaoSistemaService *g_service = nullptr;
} // namespace

void setVersaoSistemaService(VersaoSistemaService *service)
{
    g_service = service;
}

VersaoSistemaService *versaoSistemaService()
{
    return g_service;
}

QString THistoricoVersaoRules::falhaTexto()
{
    return QStringLiteral("Não foi possível recuperar o histórico da versão.\rVerifique a conexão com a internet.");
}

QStringList THistoricoVersaoRules::opcoes()
{
    return {QStringLiteral("Versão atual"), QStringLiteral("Últimas 2 versões"), QStringLiteral("Últimas 5 versões"),
            QStringLiteral("Últimas 10 versões"), QStringLiteral("Todas as versões do último ano")};
}

THistoricoVersaoRules::THistoricoVersaoRules(VersaoSistemaService *service, int Sistema, const QString &Versao,
                                             bool Atualiza, const QString &versaoEmUso)
    : m_service(service), mCodSistema(Sistema), mVersao(Versao), mAtualiza(Atualiza),
      m_versaoEmUso(versaoEmUso.isEmpty() ? QString::fromLatin1(kVersaoPrograma).remove(QLatin1Char('.')) : versaoEmUso)
{
}

QString THistoricoVersaoRules::captionImprime() const
{
    return mAtualiza ? QStringLiteral("F8-Atualiza") : QStringLiteral("F9-Imprime");
}

QString THistoricoVersaoRules::captionOk() const
{
    return mAtualiza ? QStringLiteral("Cancela") : QStringLiteral("Fecha");
}

AzureVersaoSistema THistoricoVersaoRules::request(Escolha escolha, const QDate &hoje) const
{
    AzureVersaoSistema r;
    r.token = installationCredential(InstallationCredential::CloudToken);
    r.sistema = QString::number(mCodSistema);
    r.versao = mVersao.isEmpty() ? m_versaoEmUso : mVersao;
    r.versaoFiltro = QString();
    r.data = hoje;
    switch (escolha) {
    case Ultimas2:
    case Ultimas5:
    case Ultimas10:
        r.quantidade = escolha == Ultimas2 ? 2 : escolha == Ultimas5 ? 5 : 10;
        r.versao = QString();
        break;
    case UltimoAno:
        r.versaoFiltro = hoje.toString(QStringLiteral("yy")) + QStringLiteral("00101");
        break;
    case VersaoAtual:
        break;
    }
    return r;
}

QString THistoricoVersaoRules::historico(Escolha escolha, const QDate &hoje) const
{
    if (!m_service)
        return falhaTexto();
    try {
        QString text;
        for (const QString &descricao : m_service->GetVersaoSistema(request(escolha, hoje)))
            text += descricao + QStringLiteral("\r\r\r");
        return text;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Histórico de versões não lido:" << errorText(e);
        return falhaTexto();
    }
}

QString THistoricoVersaoRules::descricaoAtualizacao() const
{
    if (!m_service)
        return falhaTexto();
    try {
        return m_service->GetDescricaoVersao(QString::number(mCodSistema), mVersao);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Descrição da atualização não lida:" << errorText(e);
        return falhaTexto();
    }
}

QList<VersionHistoryPage> THistoricoVersaoRules::paginas(const QString &texto, const QDateTime &agora)
{
    QString normalized = texto;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QStringList lines = normalized.split(QLatin1Char('\r'));
    QList<VersionHistoryPage> pages;
    int pagina = 1;
    int linha = 61;
    for (const QString &text : lines) {
        ++linha;
        if (linha > 60) {
            VersionHistoryPage page;
            page.number = pagina;
            const QString when = agora.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
            page.pieces << VersionHistoryPiece{1, 1, titulo(), false}
                        << VersionHistoryPiece{1, kColunas + 1, when, true}
                        << VersionHistoryPiece{2, 1, QString(), false}
                        << VersionHistoryPiece{2, kColunas + 1,
                                               QStringLiteral("Pagina: ")
                                                   + QStringLiteral("%1").arg(pagina, 4, 10, QLatin1Char('0')),
                                               true};
            pages << page;
            ++pagina;
            linha = 4;
        }
        pages.last().pieces << VersionHistoryPiece{linha, 1, text, false};
    }
    return pages;
}
