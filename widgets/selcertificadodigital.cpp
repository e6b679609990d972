/*
 * Shows certificate names in a modal list and turns the operator's choice into a result code plus
 * a name. Each change in the list passes through atualizaEscolha, which keeps the stored name and
 * the two action buttons in step. The dialog itself deletes nothing: it closes with mrIgnore, and
 * SelecionaCertificado then removes the certificate from the store.
 */
#include <widgets/selcertificadodigital.h>

#include <core/messages.h>
#include <platform/certificados/certificatestore.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmSelCertificadoDigital::TFrmSelCertificadoDigital(QWidget *parent) : TFrmlibFormZelto(parent)
{
    setObjectName(QStringLiteral("FrmSelCertificadoDigital"));
    setWindowTitle(QStringLiteral("Seleção de Certificado Digital"));
    resize(538, 450);

    lbList = new QListWidget(this);
    lbList->setObjectName(QStringLiteral("lbList"));
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setPointSize(8);
    lbList->setFont(fonte);
    BtnExclui = new QPushButton(QStringLiteral("F4-Exclui"), this);
    BtnExclui->setObjectName(QStringLiteral("BtnExclui"));
    BtnGrava = new QPushButton(QStringLiteral("F8-Grava"), this);
    BtnGrava->setObjectName(QStringLiteral("BtnGrava"));
    BtnFecha = new QPushButton(QStringLiteral("Fecha"), this);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));
    // In a QDialog, Enter would press an auto-default button; here it must not save or delete by
    // accident.
    for (QPushButton *b : {BtnExclui, BtnGrava, BtnFecha})
        b->setAutoDefault(false);
    BtnExclui->setEnabled(false);
    BtnGrava->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbList);
    auto *painel = new QHBoxLayout;
    painel->setContentsMargins(4, 4, 4, 4);
    painel->addStretch();
    painel->addWidget(BtnExclui);
    painel->addWidget(BtnGrava);
    painel->addWidget(BtnFecha);
    layout->addLayout(painel);

    // Both signals are needed: the row change covers the keyboard, while the click covers a row
    // that was already current, for which no row change is sent.
    connect(lbList, &QListWidget::itemClicked, this, &TFrmSelCertificadoDigital::lbListClick);
    connect(lbList, &QListWidget::currentRowChanged, this, &TFrmSelCertificadoDigital::lbListClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmSelCertificadoDigital::BtnGravaClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmSelCertificadoDigital::BtnExcluiClick);
    connect(BtnFecha, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TFrmSelCertificadoDigital::atualizaEscolha()
{
    const QListWidgetItem *item = lbList->currentItem();
    // Qt can have a current item that is not selected, so being current is not enough to count as
    // chosen.
    const bool escolhido = item && item->isSelected();
    m_selectedCertificateName = escolhido ? item->text() : QString();
    BtnExclui->setEnabled(escolhido);
    BtnGrava->setEnabled(escolhido);
}

void TFrmSelCertificadoDigital::lbListClick()
{
    atualizaEscolha();
}

void TFrmSelCertificadoDigital::BtnGravaClick()
{
    atualizaEscolha();
    // Without a choice the dialog stays open, so Accepted always comes with a name.
    if (!m_selectedCertificateName.isEmpty())
        done(QDialog::Accepted);
}

void TFrmSelCertificadoDigital::BtnExcluiClick()
{
    if (Messages::confirm(QStringLiteral("Deseja Excluir o Certificado?")))
        done(mrIgnore);
}

void TFrmSelCertificadoDigital::FormKeyDown(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_F4 || event->key() == Qt::Key_F8)) {
        // The key is consumed even when its button is disabled. With a modifier, as in Alt+F4, it
        // goes to the base form instead.
        event->accept();
        QPushButton *botao = event->key() == Qt::Key_F4 ? BtnExclui : BtnGrava;
        if (botao->isEnabled())
            botao->click();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

QString SelecionaCertificado(const CertificateStore &store)
{
    TFrmSelCertificadoDigital form;
    form.lbList->addItems(store.names());
    const int result = Messages::execModal(&form);
    if (result == QDialog::Accepted)
        return form.SelectedCertificateName();
    // The form is a local object, so the stored name can still be read after the dialog has
    // closed. A deletion falls through to the empty return, which the caller can't tell from a
    // cancel.
    if (result == TFrmSelCertificadoDigital::mrIgnore && !form.SelectedCertificateName().isEmpty())
        store.remove(form.SelectedCertificateName());
    return {};
}
