/*
 * Lets the user choose the background of the main frame, try it on the running frame and store it.
 * A ConfiguracaoFundo read from the file fills the controls through carrega, and escolha builds
 * one back from them for the frame or for the file. The caption of BtnAplica is the state of the
 * screen: "Aplica" means there is a choice still to be shown, and the click handlers compare that
 * exact text. Changing a caption therefore changes behaviour.
 */
#include "cadconfiguracaosistema.h"

#include <shell/principal.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// The stored integer keeps red in the lowest byte, then green, then blue, the reverse of the usual
// RGB notation; bits above the third byte are dropped.
QColor corDoSistema(int cor) { return QColor(cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF); }
// Inverse of corDoSistema: red 255, green 128, blue 0 gives 255 + 32768 = 33023.
int paraWindows(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
} // namespace

TFrmCadConfiguracaoSistema::TFrmCadConfiguracaoSistema(TFrmPrincipalPAF *principal, const QString &arquivo,
                                                       QWidget *parent)
    : QDialog(parent ? parent : principal), m_principal(principal), m_arquivo(arquivo)
{
    setObjectName(QStringLiteral("FrmCadConfiguracaoSistema"));
    setWindowTitle(QStringLiteral("Configuração do sistema"));
    auto *layout = new QVBoxLayout(this);
    auto *grpConf = new QGroupBox(QStringLiteral("Configuração"), this);
    auto *tipos = new QHBoxLayout(grpConf);
    RgTipo = new QButtonGroup(this);
    const char *nomes[] = {"Padrão claro", "Personalizado", "Padrão escuro"};
    // The button id is the value stored as tipo, so the order of the names is part of the file's
    // meaning; id 1 is the choice that enables the image group.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(nomes[i]), grpConf);
        r->setObjectName(QStringLiteral("RgTipo%1").arg(i));
        RgTipo->addButton(r, i);
        tipos->addWidget(r);
    }
    layout->addWidget(grpConf);

    GrpImagem = new QGroupBox(QStringLiteral("Configurar imagem"), this);
    auto *g = new QGridLayout(GrpImagem);
    FnePathImagemExterna = new QLineEdit(GrpImagem);
    FnePathImagemExterna->setObjectName(QStringLiteral("FnePathImagemExterna"));
    auto *procura = new QPushButton(QStringLiteral("..."), GrpImagem);
    PnlFundoImagemExterna = new QPushButton(QStringLiteral("Cor de fundo"), GrpImagem);
    PnlFundoImagemExterna->setObjectName(QStringLiteral("PnlFundoImagemExterna"));
    CBProporcional = new QCheckBox(QStringLiteral("Proporcional"), GrpImagem);
    CBStrech = new QCheckBox(QStringLiteral("Ajustar"), GrpImagem);
    CBCenter = new QCheckBox(QStringLiteral("Centralizar"), GrpImagem);
    g->addWidget(FnePathImagemExterna, 0, 0, 1, 2);
    g->addWidget(procura, 0, 2);
    g->addWidget(PnlFundoImagemExterna, 1, 0);
    g->addWidget(CBProporcional, 2, 0);
    g->addWidget(CBStrech, 2, 1);
    g->addWidget(CBCenter, 2, 2);
    layout->addWidget(GrpImagem);

    auto *botoes = new QHBoxLayout;
    BtnAplica = new QPushButton(QStringLiteral("Aplicar"), this);
    BtnAplica->setObjectName(QStringLiteral("BtnAplica"));
    auto *confirma = new QPushButton(QStringLiteral("F8-Confirma"), this);
    confirma->setObjectName(QStringLiteral("BtnConfirma"));
    auto *cancela = new QPushButton(QStringLiteral("Cancela"), this);
    cancela->setObjectName(QStringLiteral("BtnCancela"));
    botoes->addStretch();
    botoes->addWidget(BtnAplica);
    botoes->addWidget(confirma);
    botoes->addWidget(cancela);
    layout->addLayout(botoes);

    // idClicked comes from the user's click, not from setChecked, which is why carrega calls
    // RgtipoClick itself.
    connect(RgTipo, &QButtonGroup::idClicked, this, [this] { RgtipoClick(); });
    // setText fires this too. Clearing the path unticks the three image options, since they apply
    // to a file.
    connect(FnePathImagemExterna, &QLineEdit::textChanged, this, [this] {
        if (FnePathImagemExterna->text().trimmed().isEmpty()) {
            CBProporcional->setChecked(false);
            CBStrech->setChecked(false);
            CBCenter->setChecked(false);
        }
        RgtipoClick();
        marcaAlterado();
    });
    connect(procura, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(
            this, QString(), FnePathImagemExterna->text(),
            QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.ico *.png)"));
        // A cancelled file dialog returns an empty name, and the present path then stays.
        if (!f.isEmpty())
            FnePathImagemExterna->setText(f);
    });
    connect(PnlFundoImagemExterna, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(corDoSistema(m_cor), this);
        // A cancelled colour dialog returns an invalid colour, which leaves m_cor as it was.
        if (c.isValid()) {
            m_cor = paraWindows(c);
            marcaAlterado();
        }
    });
    for (QCheckBox *c : {CBProporcional, CBStrech, CBCenter})
        connect(c, &QCheckBox::toggled, this, [this] { marcaAlterado(); });
    connect(BtnAplica, &QPushButton::clicked, this, &TFrmCadConfiguracaoSistema::BtnAplicaClick);
    connect(confirma, &QPushButton::clicked, this, &TFrmCadConfiguracaoSistema::BtnConfirmaClick);
    connect(cancela, &QPushButton::clicked, this, &QDialog::reject);

    // Loaded last, when the controls exist and the path's handler is connected.
    carrega(ConfiguracaoFundo::le(m_arquivo));
}

// Fills the controls from a configuration without counting it as a user's change: m_carregando
// silences marcaAlterado while the signals of the setters run.
void TFrmCadConfiguracaoSistema::carrega(const ConfiguracaoFundo &c)
{
    m_carregando = true;
    // A tipo outside the three buttons is brought to the nearest one: 7 selects id 2, -3 selects
    // id 0.
    if (QAbstractButton *b = RgTipo->button(qBound(0, c.tipo, 2)))
        b->setChecked(true);
    // Set before the check boxes, because an emptied path unticks them through textChanged and
    // would undo the stored values.
    FnePathImagemExterna->setText(c.arquivo);
    m_cor = c.cor;
    CBProporcional->setChecked(c.proporcional);
    CBStrech->setChecked(c.ajustar);
    CBCenter->setChecked(c.centralizar);
    m_carregando = false;
    RgtipoClick();
    // Must follow RgtipoClick, which runs with m_carregando already false and has just changed the
    // caption to "Aplica".
    BtnAplica->setText(QStringLiteral("Aplicar"));
}

ConfiguracaoFundo TFrmCadConfiguracaoSistema::escolha() const
{
    ConfiguracaoFundo c;
    // checkedId is -1 when no button is checked; that counts as type 0.
    c.tipo = RgTipo->checkedId() < 0 ? 0 : RgTipo->checkedId();
    c.arquivo = FnePathImagemExterna->text().trimmed();
    c.cor = m_cor;
    c.proporcional = CBProporcional->isChecked();
    c.ajustar = CBStrech->isChecked();
    c.centralizar = CBCenter->isChecked();
    return c;
}

// Enables what the chosen type can use: the image group for type 1, and its three options when a
// path is filled in as well.
void TFrmCadConfiguracaoSistema::RgtipoClick()
{
    const bool proprio = RgTipo->checkedId() == 1;
    GrpImagem->setEnabled(proprio);
    const bool comArquivo = proprio && !FnePathImagemExterna->text().trimmed().isEmpty();
    for (QCheckBox *c : {CBProporcional, CBStrech, CBCenter})
        c->setEnabled(comArquivo);
    marcaAlterado();
}

void TFrmCadConfiguracaoSistema::marcaAlterado()
{
    if (!m_carregando)
        BtnAplica->setText(QStringLiteral("Aplica"));
}

void TFrmCadConfiguracaoSistema::BtnAplicaClick()
{
    // "Aplica" shows the choice on the frame and turns the button into the way back. With
    // "Restaura" or "Aplicar" the click reloads the stored configuration and shows that instead.
    // The caption is set after carrega because carrega writes its own.
    if (BtnAplica->text() == QLatin1String("Aplica")) {
        if (m_principal)
            m_principal->aplicaFundo(escolha());
        BtnAplica->setText(QStringLiteral("Restaura"));
    } else {
        const ConfiguracaoFundo guardada = ConfiguracaoFundo::le(m_arquivo);
        carrega(guardada);
        BtnAplica->setText(QStringLiteral("Aplica"));
        if (m_principal)
            m_principal->aplicaFundo(guardada);
    }
}

void TFrmCadConfiguracaoSistema::BtnConfirmaClick()
{
    // A choice not yet shown is applied first, so the running frame matches what is about to be
    // stored.
    if (BtnAplica->text() == QLatin1String("Aplica"))
        BtnAplicaClick();
    escolha().grava(m_arquivo);
    accept();
}

void TFrmCadConfiguracaoSistema::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8)
        return BtnConfirmaClick();
    // Ctrl+F4 is swallowed here and goes no further.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::ControlModifier))
        return;
    QDialog::keyPressEvent(event);
}
