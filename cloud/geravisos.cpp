#include <cloud/geravisos.h>

#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace {

// A notice's panel: a click anywhere on it (picture, title, text) opens the notice.
class PainelAviso : public QFrame {
public:
    PainelAviso(QWidget *parent, std::function<void()> clique) : QFrame(parent), m_clique(std::move(clique)) {}

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            m_clique();
    }

private:
    std::function<void()> m_clique;
};

} // namespace

TFrmGerAvisos::TFrmGerAvisos(QWidget *owner, const QString &sistema, std::function<void()> fecha,
                             TControllerAviso controller, const QDate &hoje)
    : QWidget(owner), m_sistema(sistema), m_fecha(std::move(fecha)), m_config(NuvemHubConfig::daInstalacao())
{
    setObjectName(QStringLiteral("FrmGerAvisos"));
    auto *layout = new QVBoxLayout(this);
    auto *cabecalho = new QHBoxLayout;
    LblTitulo = new QLabel(QStringLiteral("Novidades!"), this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    ImgFechar = new QToolButton(this);
    ImgFechar->setObjectName(QStringLiteral("ImgFechar"));
    ImgFechar->setText(QStringLiteral("✕"));
    ImgFechar->setAutoRaise(true);
    connect(ImgFechar, &QToolButton::clicked, this, [this] {
        if (m_fecha)
            m_fecha();
    });
    cabecalho->addWidget(LblTitulo);
    cabecalho->addStretch();
    cabecalho->addWidget(ImgFechar);
    layout->addLayout(cabecalho);

    CarregaAvisos(controller, hoje);

    auto *rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    auto *lista = new QWidget(rolagem);
    auto *linhas = new QVBoxLayout(lista);
    for (int i = 0; i < m_notificacoes.size(); ++i) {
        const Notificacao &n = m_notificacoes.at(i);
        auto *painel = new PainelAviso(lista, [this, i] { AbreAviso(i); });
        painel->setObjectName(QStringLiteral("PnlAviso"));
        painel->setFrameShape(QFrame::StyledPanel);
        painel->setCursor(Qt::PointingHandCursor);
        auto *conteudo = new QHBoxLayout(painel);
        auto *imagem = new QLabel(painel);
        imagem->setObjectName(QStringLiteral("ImgAviso"));
        QPixmap foto;
        if (!n.Foto.isEmpty() && foto.loadFromData(n.Foto))
            imagem->setPixmap(foto.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        conteudo->addWidget(imagem);
        auto *textos = new QVBoxLayout;
        auto *titulo = new QLabel(n.Titulo, painel);
        titulo->setObjectName(QStringLiteral("LblTituloAviso"));
        auto *descricao = new QLabel(n.Descricao, painel);
        descricao->setObjectName(QStringLiteral("LblDescricaoAviso"));
        descricao->setWordWrap(true);
        textos->addWidget(titulo);
        textos->addWidget(descricao);
        conteudo->addLayout(textos, 1);
        for (QLabel *l : {imagem, titulo, descricao})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        linhas->addWidget(painel);
        Paineis << painel;
    }
    linhas->addStretch();
    rolagem->setWidget(lista);
    layout->addWidget(rolagem, 1);
}

void TFrmGerAvisos::CarregaAvisos(const TControllerAviso &controller, const QDate &hoje)
{
    for (const TVOAviso &a : controller.Lista(filtroAvisos(m_sistema, QStringLiteral("aviso"), hoje))) {
        Notificacao n;
        n.Tipo = QStringLiteral("5");
        n.Titulo = a.FTitulo;
        n.Descricao = a.FTexto;
        n.Link = a.FLink_Propaganda;
        if (!a.FLink_Foto.isEmpty()) {
            // A picture that does not come leaves the notice without one.
            TUtilEndpoint::Pedido p;
            p.url = a.FLink_Foto;
            p.timeoutMs = m_config.timeoutMs;
            p.arquivoCA = m_config.arquivoCA;
            const RespostaHttp r = TUtilEndpoint::DoRequest(p);
            if (r.status == 200)
                n.Foto = r.corpo;
        }
        m_notificacoes << n;
    }
}

void TFrmGerAvisos::AbreAviso(int linha)
{
    if (linha < 0 || linha >= m_notificacoes.size())
        return;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        auto restaura = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        QDesktopServices::openUrl(QUrl(m_notificacoes.at(linha).Link));
    }
    if (m_fecha)
        m_fecha();
}
