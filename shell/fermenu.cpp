#include "fermenu.h"

#include <shell/principal.h>

#include <core/dm.h>
#include <core/messages.h>
#include <platform/roots.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TFrmFerMenu::TFrmFerMenu(TFrmPrincipalPAF &principal, TFrmDM &dm, QWidget *parent)
    : QDialog(parent), m_principal(principal), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmFerMenu"));
    setWindowTitle(QStringLiteral("Configura menu principal"));
    auto *layout = new QHBoxLayout(this);
    auto *esquerda = new QVBoxLayout;
    EdtBuscaMenu = new QLineEdit(this);
    EdtBuscaMenu->setObjectName(QStringLiteral("EdtBuscaMenu"));
    EdtBuscaMenu->setPlaceholderText(QStringLiteral("Localizar Menus"));
    DBGMenu = new QListWidget(this);
    DBGMenu->setObjectName(QStringLiteral("DBGMenu"));
    esquerda->addWidget(EdtBuscaMenu);
    esquerda->addWidget(DBGMenu);
    layout->addLayout(esquerda, 2);

    auto *direita = new QGridLayout;
    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(120, 120);
    auto *anterior = new QPushButton(QStringLiteral("Ícone Anterior"), this);
    anterior->setObjectName(QStringLiteral("BtnAnterior"));
    auto *proximo = new QPushButton(QStringLiteral("Próximo Ícone"), this);
    proximo->setObjectName(QStringLiteral("BtnProximo"));
    ChkAtivo = new QCheckBox(QStringLiteral("Ativo"), this);
    ChkAtivo->setObjectName(QStringLiteral("ChkAtivo"));
    ChkLarge = new QCheckBox(QStringLiteral("Tamanho Grande"), this);
    ChkLarge->setObjectName(QStringLiteral("ChkLarge"));
    auto *cor = new QPushButton(QStringLiteral("Cor de Fundo do Ícone"), this);
    cor->setObjectName(QStringLiteral("BtnCor"));
    EdtDescricao = new QLineEdit(this);
    EdtDescricao->setObjectName(QStringLiteral("EdtDescricao"));
    EdtDescricao->setMaxLength(40);
    direita->addWidget(Image1, 0, 0, 1, 2);
    direita->addWidget(anterior, 1, 0);
    direita->addWidget(proximo, 1, 1);
    direita->addWidget(ChkAtivo, 2, 0);
    direita->addWidget(ChkLarge, 2, 1);
    direita->addWidget(cor, 3, 0, 1, 2);
    direita->addWidget(new QLabel(QStringLiteral("Descrição"), this), 4, 0);
    direita->addWidget(EdtDescricao, 4, 1);
    BtnGrava = new QPushButton(QStringLiteral("F8-Aplica"), this);
    BtnGrava->setObjectName(QStringLiteral("BtnGrava"));
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnExportaMenu = new QPushButton(QStringLiteral("Exporta Menu"), this);
    BtnExportaMenu->setObjectName(QStringLiteral("BtnExportaMenu"));
    direita->addWidget(BtnGrava, 5, 0);
    direita->addWidget(BtnCancela, 5, 1);
    direita->addWidget(BtnExportaMenu, 6, 0, 1, 2);
    layout->addLayout(direita, 1);

    const bool suporte = m_dm.pUsuarioZelto;
    BtnExportaMenu->setVisible(suporte);
    BtnExportaMenu->setEnabled(suporte);

    connect(EdtBuscaMenu, &QLineEdit::textChanged, this, &TFrmFerMenu::filtra);
    connect(DBGMenu, &QListWidget::currentRowChanged, this, [this] { mostraLinha(); });
    connect(ChkAtivo, &QCheckBox::toggled, this, [this] { editado(); });
    connect(ChkLarge, &QCheckBox::toggled, this, [this] { editado(); });
    connect(EdtDescricao, &QLineEdit::textEdited, this, [this] { editado(); });
    connect(proximo, &QPushButton::clicked, this, &TFrmFerMenu::BtnProximoClick);
    connect(anterior, &QPushButton::clicked, this, &TFrmFerMenu::BtnAnteriorClick);
    connect(cor, &QPushButton::clicked, this, [this] {
        const int l = linhaAtual();
        if (l < 0)
            return;
        LinhaMenu &row = m_principal.CDSMenu()[l];
        const QColor atual(row.COR & 0xFF, (row.COR >> 8) & 0xFF, (row.COR >> 16) & 0xFF);
        const QColor c = QColorDialog::getColor(atual, this);
        if (!c.isValid())
            return;
        row.COR = c.red() | (c.green() << 8) | (c.blue() << 16);
        editado();
        mostraLinha();
    });
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmFerMenu::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, [this] {
        if (!m_editando)
            return reject();
        if (Messages::confirm(QStringLiteral("Deseja Cancelar?"))) {
            // The frame rebuilds its list from MENU when the editor closes.
            m_editando = false;
            m_principal.MontaMenuBotoes();
            filtra();
        }
    });
    connect(BtnExportaMenu, &QPushButton::clicked, this, &TFrmFerMenu::BtnExportaMenuClick);
    filtra();
}

void TFrmFerMenu::filtra()
{
    const QString t = EdtBuscaMenu->text();
    m_linhas = MenuBotoes::Busca(m_principal.CDSMenu(), t);
    DBGMenu->clear();
    for (int i : m_linhas) {
        const LinhaMenu &l = m_principal.CDSMenu()[i];
        DBGMenu->addItem((l.ATIVO == QLatin1String("S") ? QStringLiteral("● ") : QStringLiteral("○ ")) + l.MENU);
    }
    if (!m_linhas.empty())
        DBGMenu->setCurrentRow(0);
    mostraLinha();
}

int TFrmFerMenu::linhaAtual() const
{
    const int r = DBGMenu->currentRow();
    return r >= 0 && r < int(m_linhas.size()) ? m_linhas[r] : -1;
}

void TFrmFerMenu::mostraLinha()
{
    m_mostrando = true;
    const int l = linhaAtual();
    const LinhaMenu vazia;
    const LinhaMenu &row = l >= 0 ? m_principal.CDSMenu()[l] : vazia;
    ChkAtivo->setChecked(row.ATIVO == QLatin1String("S"));
    ChkLarge->setChecked(row.LARGE == QLatin1String("S"));
    EdtDescricao->setText(row.DESCRICAO);
    Image1->setText(QStringLiteral("%1\n%2").arg(row.ICON).arg(row.DESCRICAO));
    const QColor cor = row.ICON == 0 ? QColor(0, 128, 255)
                                     : QColor(row.COR & 0xFF, (row.COR >> 8) & 0xFF, (row.COR >> 16) & 0xFF);
    Image1->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(cor.name()));
    Image1->setFixedWidth(ChkLarge->isChecked() ? 247 : 120);
    const bool ativo = ChkAtivo->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ChkLarge), static_cast<QWidget *>(EdtDescricao)})
        w->setEnabled(ativo);
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->objectName() == QLatin1String("BtnAnterior") || b->objectName() == QLatin1String("BtnProximo") ||
            b->objectName() == QLatin1String("BtnCor"))
            b->setEnabled(ativo);
    EdtBuscaMenu->setEnabled(!m_editando);
    DBGMenu->setEnabled(!m_editando);
    BtnGrava->setEnabled(m_editando);
    m_mostrando = false;
}

void TFrmFerMenu::editado()
{
    if (m_mostrando)
        return;
    const int l = linhaAtual();
    if (l < 0)
        return;
    LinhaMenu &row = m_principal.CDSMenu()[l];
    row.ATIVO = ChkAtivo->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    row.LARGE = ChkLarge->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    row.DESCRICAO = EdtDescricao->text();
    m_editando = true;
    mostraLinha();
}

void TFrmFerMenu::BtnProximoClick()
{
    const int l = linhaAtual();
    if (l < 0)
        return;
    LinhaMenu &row = m_principal.CDSMenu()[l];
    row.ICON = row.ICON + 1 >= kIcones ? 0 : row.ICON + 1;
    m_editando = true;
    mostraLinha();
}

void TFrmFerMenu::BtnAnteriorClick()
{
    const int l = linhaAtual();
    if (l < 0)
        return;
    LinhaMenu &row = m_principal.CDSMenu()[l];
    row.ICON = row.ICON <= 0 ? kIcones - 1 : row.ICON - 1;
    m_editando = true;
    mostraLinha();
}

void TFrmFerMenu::BtnGravaClick()
{
    const int l = linhaAtual();
    if (l < 0)
        return;
    try {
        MenuBotoes::GravaLinha(m_principal.CDSMenu()[l], m_dm.Conexao());
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    m_editando = false;
    mostraLinha();
}

QString TFrmFerMenu::arquivoExportacao()
{
    return PlatformRoots::mapWindowsPath(QStringLiteral("C:\\ZeltoExp\\MenuVeziDAZOZO.txt"));
}

void TFrmFerMenu::BtnExportaMenuClick()
{
    const QString arquivo = arquivoExportacao();
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile::remove(arquivo);
    const QByteArray texto = MenuBotoes::Exportacao(m_principal.menuPrincipal());
    for (;;) {
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size()) {
            f.close();
            break;
        }
        if (Messages::ask(QStringLiteral("Erro na Geração do Arquivo."), MessageButtons::OkCancel) != MessageReply::Ok)
            return;
    }
    Messages::information(QStringLiteral("Arquivo gerado."));
}
