/*
 * Asks how much cashback to redeem and writes the answer straight into MOV_CSB of the sale's
 * header. The rules supply the label texts and the proposed amount, and they judge the typed
 * amount on confirmation. The constructor puts the header in edit and stores the proposal, so the
 * dialog opens with a value ready. It closes with OK only after Confirma() agrees.
 */
#include "movvendacashback.h"

#include <core/clientdataset.h>
#include <core/messages.h>
#include <framework/dbedit.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// The rules take the MOV_CSB found on entry, which must be read before the body below replaces it
// with the proposal.
TFrmMovVendaCashback::TFrmMovVendaCashback(QWidget *aOwner, const Currency &Total, TClientDataSet &DataSource,
                                           const TVORetornoSaldoViruda &Saldo)
    : TFrmlibFormZelto(aOwner), m_cab(DataSource),
      m_rules(std::make_unique<TMovVendaCashbackRules>(
          Saldo, Total, DataSource.FieldByName(QStringLiteral("MOV_CSB"))->AsCurrency()))
{
    setObjectName(QStringLiteral("FrmMovVendaCashback"));
    setWindowTitle(QStringLiteral("Cashback"));
    const auto rotulo = [this](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    LblTitulo = rotulo("LblTitulo", m_rules->Titulo());
    QFont negrito = LblTitulo->font();
    negrito.setBold(true);
    LblTitulo->setFont(negrito);
    LblSaldo = rotulo("LblSaldo", m_rules->Saldo());
    LblLegenda1 = rotulo("LblLegenda1", m_rules->Legenda1());
    LblValor1 = rotulo("LblValor1", m_rules->Valor1());
    LblLegenda2 = rotulo("LblLegenda2", m_rules->Legenda2());
    LblValor2 = rotulo("LblValor2", m_rules->Valor2());
    DBECashback = new TDBEdit(this);
    DBECashback->setObjectName(QStringLiteral("DBECashback"));
    DBECashback->SetDataSource(&m_cab);
    DBECashback->SetDataField(QStringLiteral("MOV_CSB"));
    // A field can be written only with the record in edit or insert; a header already in one of
    // these states is kept in it.
    if (m_cab.State() == dsBrowse)
        m_cab.Edit();
    // The proposal is written only when it differs: with 10.00 in the field and 25.00 proposed the
    // field becomes 25.00, while an equal amount is left untouched.
    if (m_rules->Proposta() != DataSource.FieldByName(QStringLiteral("MOV_CSB"))->AsCurrency())
        m_cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(m_rules->Proposta());
    // Brings the edit's text in line with the field, which may just have been changed by code and
    // not by typing.
    DBECashback->Refresh();
    BtnConfirma = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnConfirma->setAutoDefault(false);
    BtnRetorna = new QPushButton(QStringLiteral("Esc-Retorna"), this);
    BtnRetorna->setObjectName(QStringLiteral("BtnRetorna"));
    BtnRetorna->setAutoDefault(false);
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { BtnConfirmaClick(); });
    connect(BtnRetorna, &QPushButton::clicked, this, [this] { reject(); });

    auto *g = new QGridLayout;
    g->addWidget(rotulo("LblSaldoCaption", QStringLiteral("Saldo disponível:")), 0, 0);
    g->addWidget(LblSaldo, 0, 1);
    g->addWidget(LblLegenda1, 1, 0);
    g->addWidget(LblValor1, 1, 1);
    g->addWidget(LblLegenda2, 2, 0);
    g->addWidget(LblValor2, 2, 1);
    g->setHorizontalSpacing(5);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(BtnConfirma);
    b->addWidget(BtnRetorna);
    auto *l = new QVBoxLayout(this);
    l->addWidget(LblTitulo);
    l->addLayout(g);
    l->addWidget(rotulo("LblPergunta", QStringLiteral("Qual valor que você deseja resgatar?")));
    l->addWidget(DBECashback);
    l->addLayout(b);
}

TFrmMovVendaCashback::~TFrmMovVendaCashback() = default;

void TFrmMovVendaCashback::FormShow()
{
    TFrmlibFormZelto::FormShow();
    // With the whole text selected, the first digit typed replaces the proposal.
    DBECashback->setFocus();
    DBECashback->selectAll();
}

void TFrmMovVendaCashback::FormKeyPress(QKeyEvent *event)
{
    // Keys go through the buttons, so F8 and a click share one path, and so do Esc and its button.
    if (event->key() == Qt::Key_F8) {
        event->accept();
        BtnConfirma->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        BtnRetorna->click();
        return;
    }
    TFrmlibFormZelto::FormKeyPress(event);
}

void TFrmMovVendaCashback::BtnConfirmaClick()
{
    // F8 leaves the cursor in the edit, so the typed text must be carried to the field before the
    // field is read; otherwise the check would see the earlier amount.
    DBECashback->ValidaEdicao();
    const Result<> r = m_rules->Confirma(m_cab.FieldByName(QStringLiteral("MOV_CSB"))->AsCurrency());
    // A refused amount keeps the dialog open, with the cursor back in the edit for another try.
    if (!r) {
        Messages::information(r.message());
        DBECashback->setFocus();
        return;
    }
    // Closes with OK without posting; the amount is in the header's field and the header is still
    // being edited.
    accept();
}
