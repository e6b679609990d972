#include "acesso.h"

#include <shell/conexao.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <widgets/libformzelto.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QToolButton>

namespace {

QLabel *rotulo(QWidget *pai, const char *nome, const QString &texto, const QRect &onde, int pontos, bool negrito)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setGeometry(onde);
    QFont f = l->font();
    f.setPointSize(pontos);
    f.setBold(negrito);
    l->setFont(f);
    return l;
}

} // namespace

TFrmAcesso::TFrmAcesso(TFrmDM &dm, int tag, QWidget *parent, AcessoServicos &servicos)
    : QDialog(parent), m_dm(dm), m_tag(tag), m_servicos(servicos, *this), m_rules(dm, m_servicos),
      m_destaque(dm.QryPropriedade())
{
    setObjectName(QStringLiteral("FrmAcesso"));
    setWindowTitle(QStringLiteral("Acessando..."));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(960, 700);

    // Left half: the carousel of the maker's notices.
    Img1 = new QLabel(this);
    Img1->setObjectName(QStringLiteral("Img1"));
    Img1->setGeometry(0, 0, 480, 700);
    Img1->setScaledContents(true);
    Img1->setStyleSheet(QStringLiteral("background-color: #1f3b57;"));
    BtnAnterior = new QToolButton(this);
    BtnAnterior->setObjectName(QStringLiteral("BtnAnterior"));
    BtnAnterior->setText(QStringLiteral("<"));
    BtnAnterior->setGeometry(10, 330, 32, 40);
    BtnAnterior->hide();
    BtnProximo = new QToolButton(this);
    BtnProximo->setObjectName(QStringLiteral("BtnProximo"));
    BtnProximo->setText(QStringLiteral(">"));
    BtnProximo->setGeometry(438, 330, 32, 40);
    BtnProximo->hide();

    // Right half.
    LblTitulo = rotulo(this, "LblTitulo", QStringLiteral("VEZIDAZOZO"), QRect(540, 150, 360, 60), 28, true);
    LblTitulo->setAlignment(Qt::AlignCenter);
    LblVersao = rotulo(this, "LblVersao", m_rules.versaoProgramaMascarada(), QRect(540, 210, 360, 24), 11, false);
    LblVersao->setAlignment(Qt::AlignCenter);
    LblConexao = rotulo(this, "LblConexao", QString(), QRect(560, 330, 280, 30), 14, true);
    LblConexao->setCursor(Qt::PointingHandCursor);
    LblConexao->installEventFilter(this);
    Conexao = new QComboBox(this);
    Conexao->setObjectName(QStringLiteral("Conexao"));
    Conexao->setGeometry(560, 330, 280, 30);
    Conexao->setMaxVisibleItems(3);
    Conexao->hide();
    Conexao->installEventFilter(this);
    connect(Conexao, &QComboBox::activated, this, [this] { ConexaoExit(); });
    BtnConexao = new QToolButton(this);
    BtnConexao->setObjectName(QStringLiteral("BtnConexao"));
    BtnConexao->setText(QStringLiteral("..."));
    BtnConexao->setToolTip(QStringLiteral("F11"));
    BtnConexao->setGeometry(850, 330, 36, 30);
    connect(BtnConexao, &QToolButton::clicked, this, &TFrmAcesso::BtnConexaoClick);
    Image1 = rotulo(this, "Image1", QStringLiteral("OK"), QRect(620, 420, 160, 48), 16, true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setStyleSheet(QStringLiteral("background-color: #2e7d32; color: white;"));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);
    LblSair = rotulo(this, "LblSair", QStringLiteral("Sair"), QRect(620, 490, 160, 24), 11, false);
    LblSair->setAlignment(Qt::AlignCenter);
    LblSair->setCursor(Qt::PointingHandCursor);
    LblSair->installEventFilter(this);

    // Outside the visible area: they carry Enter and Esc.
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(-200, -200, 75, 25);
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmAcesso::BtnOkClick);
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnCancela->setGeometry(-200, -200, 75, 25);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmAcesso::BtnCancelaClick);

    // The focused edit stands out while the screen is open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
        if (agora && agora->window() == this)
            TFrmlibFormZelto::DestacaEditores(this, agora, &m_destaque);
    });
    m_conexaoText = m_rules.conexaoInicial();
}

TFrmAcesso::~TFrmAcesso() = default;

QString TFrmAcesso::conexaoTexto() const { return m_conexaoText; }

void TFrmAcesso::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
    }
}

void TFrmAcesso::FormShow()
{
    // The form storage puts the remembered name back, on the splash too.
    const QString lembrada = m_rules.conexaoLembrada();
    if (!lembrada.isEmpty())
        m_conexaoText = lembrada;
    if (m_tag != 1)
        return;
    try {
        m_rules.CriaListaConexao();
        preencheLista();
        mostraConexao(m_rules.PosicionaConexao(m_conexaoText));
        m_rules.PreparaBanco();
    } catch (const std::exception &) {
        Messages::caughtError();
    }
}

void TFrmAcesso::preencheLista()
{
    Conexao->clear();
    TClientDataSet &cds = m_rules.CDSConexao();
    if (!cds.Active())
        return;
    const TBookmark atual = cds.GetBookmark();
    cds.DisableControls();
    for (cds.First(); !cds.Eof(); cds.Next())
        Conexao->addItem(cds.FieldByName(QStringLiteral("Nome"))->AsString());
    if (atual && cds.BookmarkValid(atual))
        cds.GotoBookmark(atual);
    cds.EnableControls();
}

void TFrmAcesso::mostraConexao(const QString &nome)
{
    m_conexaoText = nome;
    LblConexao->setText(nome);
    const int i = Conexao->findText(nome);
    if (i >= 0)
        Conexao->setCurrentIndex(i);
}

void TFrmAcesso::LblConexaoClick()
{
    LblConexao->hide();
    Conexao->show();
    Conexao->setFocus();
    Conexao->showPopup();
}

void TFrmAcesso::ConexaoExit()
{
    const QString nome = Conexao->currentText();
    TClientDataSet &cds = m_rules.CDSConexao();
    if (cds.Active() && !nome.isEmpty())
        cds.Locate(QStringLiteral("Nome"), nome);
    mostraConexao(nome);
    Conexao->hide();
    LblConexao->show();
}

void TFrmAcesso::BtnOkClick()
{
    if (Conexao->isVisible())
        ConexaoExit();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AcessoResultado r = AcessoResultado::Fica;
    try {
        r = m_rules.BtnOk();
    } catch (const std::exception &) {
        // What the program's error handler would show; the screen stays.
        QApplication::restoreOverrideCursor();
        Messages::caughtError();
        return;
    }
    QApplication::restoreOverrideCursor();
    if (r == AcessoResultado::Ok) {
        accept();
    } else if (r == AcessoResultado::Encerra) {
        m_encerrar = true;
        reject();
    }
}

void TFrmAcesso::BtnCancelaClick() { reject(); }

void TFrmAcesso::BtnConexaoClick()
{
    if (!m_rules.PodeEditarConexao())
        return;
    TClientDataSet &cds = m_rules.CDSConexao();
    if (!cds.Active())
        return;
    {
        TFrmConexao editor(cds, this);
        Messages::execModal(&editor);
    }
    try {
        if (cds.State() == dsEdit || cds.State() == dsInsert)
            cds.Cancel();
        preencheLista();
        mostraConexao(cds.IsEmpty() ? QString() : cds.FieldByName(QStringLiteral("Nome"))->AsString());
        m_rules.SalvaListaConexao();
    } catch (const std::exception &) {
        Messages::caughtError();
    }
}

void TFrmAcesso::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_tag == 1)
        m_rules.FormActivate();
}

void TFrmAcesso::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F11) {
        event->accept();
        BtnConexaoClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmAcesso::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == LblConexao) {
            LblConexaoClick();
            return true;
        }
        if (watched == Image1) {
            BtnOkClick();
            return true;
        }
        if (watched == LblSair) {
            BtnCancelaClick();
            return true;
        }
    }
    if (watched == Conexao) {
        if (event->type() == QEvent::FocusOut && !Conexao->view()->isVisible())
            ConexaoExit();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                BtnOkClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmAcesso::done(int result)
{
    if (m_tag == 1 && m_mostrada)
        m_rules.lembraConexao(m_conexaoText);
    QDialog::done(result);
}

void TFrmAcesso::balao(const QString &titulo, const QString &texto)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!CTIVerificaAtualizacao) {
        CTIVerificaAtualizacao = new QSystemTrayIcon(windowIcon(), this);
        CTIVerificaAtualizacao->setObjectName(QStringLiteral("CTIVerificaAtualizacao"));
    }
    CTIVerificaAtualizacao->show();
    CTIVerificaAtualizacao->showMessage(titulo, texto, QSystemTrayIcon::Information);
}
