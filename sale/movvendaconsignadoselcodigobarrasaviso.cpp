/*
 * Shows a message on a red frameless window and lets the operator choose between going on and
 * stopping. The choice becomes the dialog result, accepted or rejected. The sound is found and
 * loaded while the window is built and played when it is shown; an empty m_som means there is
 * none, and the player is then left alone.
 */
#include <sale/movvendaconsignadoselcodigobarrasaviso.h>

#include <sale/feravisoproduto_rules.h>
#include <sale/somalerta.h>

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

TFrmMovVendaConsignadoSelCodigoBarrasAviso::TFrmMovVendaConsignadoSelCodigoBarrasAviso(QWidget *owner,
                                                                                       const QString &mensagem,
                                                                                       const QString &pastaDados,
                                                                                       std::unique_ptr<TSomAlerta> som)
    : TFrmlibFormZelto(owner), m_player(std::move(som))
{
    setObjectName(QStringLiteral("FrmMovVendaConsignadoSelCodigoBarrasAviso"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::red);
    setPalette(p);
    LblMensagem = new QLabel(mensagem, this);
    LblMensagem->setObjectName(QStringLiteral("LblMensagem"));
    LblMensagem->setWordWrap(true);
    auto *grupo = new QGroupBox(this);
    grupo->setObjectName(QStringLiteral("RgAviso"));
    RbContinuar = new QRadioButton(QStringLiteral("Continuar a Contagem do Consignado"), grupo);
    RbParar = new QRadioButton(QStringLiteral("Parar a Contagem do Consignado"), grupo);
    // Stopping is preselected, so confirming without a choice ends the count.
    RbParar->setChecked(true);
    auto *g = new QVBoxLayout(grupo);
    g->addWidget(RbContinuar);
    g->addWidget(RbParar);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(LblMensagem);
    l->addWidget(grupo);
    l->addWidget(BtnOk);
    connect(BtnOk, &QPushButton::clicked, this, [this] { done(RbContinuar->isChecked() ? Accepted : Rejected); });

    m_som = AvisoProduto::arquivoSom(pastaDados);
    // The Qt player is created when the caller passes none; a caller can pass its own to replace
    // the playback.
    if (!m_player)
        m_player = std::make_unique<TSomAlertaQt>();
    if (!m_som.isEmpty())
        m_player->Carrega(m_som);
}

// Defined here because the header only declares TSomAlerta, and unique_ptr needs the complete type
// to delete it.
TFrmMovVendaConsignadoSelCodigoBarrasAviso::~TFrmMovVendaConsignadoSelCodigoBarrasAviso() = default;

void TFrmMovVendaConsignadoSelCodigoBarrasAviso::showEvent(QShowEvent *event)
{
    // The base class handles the event before the sound starts.
    TFrmlibFormZelto::showEvent(event);
    if (!m_som.isEmpty())
        m_player->Toca();
}
