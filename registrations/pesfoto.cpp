/*
 * Shows a product's front and back pictures side by side and opens either one in full size. The
 * constructor does all the work in order: it builds the widgets, loads both pictures once into
 * m_fotos, shows the errors and draws scaled copies. The expand buttons use the original bytes
 * kept in m_fotos, not the scaled copies, and Conectado() has a meaningful answer once the
 * constructor is done.
 */
#include <registrations/pesfoto.h>

#include <core/messages.h>
#include <core/pictures.h>
#include <core/sistema.h>

#include <QtCore/QSaveFile>
#include <QtGui/QPixmap>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmPesFoto::TFrmPesFoto(QWidget *owner, const TSistema &sistema, PesFotoRules &regras, ServicosCadProduto &servicos,
                         const QString &empresa, const QString &produto, const QString &codigo, const QString &nome,
                         bool fotosProduto, int modelo)
    : TFrmlibFormZelto(owner), m_sistema(sistema), m_servicos(servicos)
{
    setObjectName(QStringLiteral("FrmPesFoto"));
    setWindowTitle(QStringLiteral("Pesquisa foto"));
    resize(900, 560);
    auto *raiz = new QVBoxLayout(this);
    LblProduto = new QLabel(codigo + QStringLiteral("  ") + nome, this);
    LblProduto->setObjectName(QStringLiteral("LblProduto"));
    raiz->addWidget(LblProduto);
    auto *lados = new QHBoxLayout;
    // The label and button are passed as references to the members, so one routine fills the
    // fields of either side.
    auto lado = [&](const QString &titulo, const char *imagem, const char *botao, QLabel *&img, QPushButton *&btn) {
        auto *g = new QGroupBox(titulo, this);
        auto *l = new QVBoxLayout(g);
        img = new QLabel(g);
        img->setObjectName(QLatin1String(imagem));
        img->setMinimumSize(400, 400);
        img->setAlignment(Qt::AlignCenter);
        btn = new QPushButton(QStringLiteral("Expandir Foto "), g);
        btn->setObjectName(QLatin1String(botao));
        l->addWidget(img, 1);
        l->addWidget(btn);
        lados->addWidget(g);
    };
    lado(QStringLiteral("Frente"), "ImgFrente", "BtnExpandirFrente", ImgFrente, BtnExpandirFrente);
    lado(QStringLiteral("Costa"), "ImgCosta", "BtnExpandirCosta", ImgCosta, BtnExpandirCosta);
    raiz->addLayout(lados, 1);
    BtnFecha = new QPushButton(QStringLiteral("Fecha"), this);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));
    raiz->addWidget(BtnFecha, 0, Qt::AlignRight);
    connect(BtnFecha, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnExpandirFrente, &QPushButton::clicked, this, [this] { expande(m_fotos.frente); });
    connect(BtnExpandirCosta, &QPushButton::clicked, this, [this] { expande(m_fotos.costa); });

    // When the load throws, m_fotos keeps its empty start value and the window is still built,
    // with blank pictures.
    try {
        m_fotos = regras.Carrega(empresa.toInt(), produto.toInt(), modelo, fotosProduto);
    } catch (const PdvError &e) {
        Messages::error(QStringLiteral("Não foi possivel encontrar fotos. ") + e.message());
    }
    for (const QString &erro : std::as_const(m_fotos.erros))
        Messages::error(erro);
    for (auto [img, bytes] : {std::pair{ImgFrente, m_fotos.frente}, std::pair{ImgCosta, m_fotos.costa}}) {
        const QImage imagem = imagemDoBlob(bytes, bytes.isEmpty());
        // The picture is fitted into 400 by 400 with its proportions kept: 800x600 becomes
        // 400x300, and a small 100x50 is enlarged to 400x200. An unreadable picture leaves the
        // label blank.
        img->setPixmap(imagem.isNull() ? QPixmap()
                                       : QPixmap::fromImage(imagem.scaled(400, 400, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

void TFrmPesFoto::expande(const QByteArray &foto)
{
    if (foto.isEmpty())
        return;
    // Both sides share this one name, so expanding the second picture replaces the file of the
    // first.
    const QString arquivo = m_sistema.GetPathUserSistemaDocmentsTemp() + QStringLiteral("TEMP.JPG");
    QSaveFile f(arquivo);
    // QSaveFile puts the new file in place only on commit, which runs only after a complete write.
    // On failure an earlier file stays whole and nothing is opened.
    if (!f.open(QIODevice::WriteOnly) || f.write(foto) != foto.size() || !f.commit()) {
        Messages::error(QStringLiteral("Falha ao salvar o arquivo\r") + f.errorString());
        return;
    }
    m_servicos.AbreArquivo(arquivo);
}
