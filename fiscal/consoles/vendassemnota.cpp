/*
 * Shows a list of sales and issues a note for the current one, leaving the data and the issuing to
 * a rules object that the screen owns. The constructor builds the widgets over the rules' dataset
 * and then loads it. The button and F9 both end in the same handler, which issues, sets the button
 * again from the list and may close the screen. The caller learns from the rules whether notes
 * were issued.
 */
#include "vendassemnota.h"

#include <core/messages.h>
#include <framework/dbgrid.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmVendasSemNota::TFrmVendasSemNota(QWidget *owner, FbDatabase &db, dodedadorezevSoap *nuvem)
    : TFrmlibFormZelto(owner), m_rules(std::make_unique<TVendasSemNotaRules>(db, nuvem))
{
    setObjectName(QStringLiteral("FrmVendasSemNota"));
    setWindowTitle(QStringLiteral("Vendas sem Nota Fiscal"));
    resize(640, 360);
    auto *layout = new QVBoxLayout(this);
    DBGVendas = new TDBGrid(this);
    DBGVendas->setObjectName(QStringLiteral("DBGVendas"));
    DBGVendas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGVendas->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGVendas->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGVendas->SetDataSource(&m_rules->CDSLista());
    DBGVendas->SetColumns({{QStringLiteral("MOV_COD"), QStringLiteral("Venda"), 70, true},
                           {QStringLiteral("MOV_DTE"), QStringLiteral("Data"), 80, true},
                           {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 280, true},
                           {QStringLiteral("MOV_TOT"), QStringLiteral("Total"), 90, true},
                           {QStringLiteral("DOF_MOD"), QStringLiteral("Mod"), 40, true}});
    layout->addWidget(DBGVendas, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnEmite = new QPushButton(QStringLiteral("F9-Emite Nota"), this);
    BtnEmite->setObjectName(QStringLiteral("BtnEmite"));
    // Push buttons in a QDialog are auto-default, so without this Enter in the grid could click
    // one and issue a note.
    BtnEmite->setAutoDefault(false);
    botoes->addWidget(BtnEmite);
    BtnFecha = new QPushButton(QStringLiteral("Fecha"), this);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));
    BtnFecha->setAutoDefault(false);
    botoes->addWidget(BtnFecha);
    layout->addLayout(botoes);

    connect(BtnEmite, &QPushButton::clicked, this, &TFrmVendasSemNota::BtnEmiteClick);
    connect(BtnFecha, &QPushButton::clicked, this, &TFrmVendasSemNota::reject);

    // A failed load is reported here and does not leave the constructor, so the screen still
    // opens.
    try {
        m_rules->Carrega();
    } catch (...) {
        Messages::caughtError(QStringLiteral("Erro: \n"));
    }
    atualizaBotoes();
}

TFrmVendasSemNota::~TFrmVendasSemNota() = default;

void TFrmVendasSemNota::FormShow()
{
    TFrmlibFormZelto::FormShow();
    DBGVendas->setFocus();
}

void TFrmVendasSemNota::FormKeyDown(QKeyEvent *event)
{
    // F9 is consumed even while the button is disabled, so the base form does not see it.
    if (event->key() == Qt::Key_F9) {
        if (BtnEmite->isEnabled())
            BtnEmiteClick();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

void TFrmVendasSemNota::atualizaBotoes()
{
    BtnEmite->setEnabled(!m_rules->CDSLista().IsEmpty());
}

void TFrmVendasSemNota::BtnEmiteClick()
{
    // One issue at a time: a second F9 while the note is made waits for the list read again.
    BtnEmite->setEnabled(false);
    try {
        const Result<QString> nota = m_rules->EmiteAtual();
        // A refusal with an empty message passes silently.
        if (!nota.ok() && !nota.message().isEmpty())
            Messages::warning(nota.message());
    } catch (...) {
        Messages::caughtError(QStringLiteral("Erro: \n"));
    }
    atualizaBotoes();
    // Both conditions count: with two sales listed, issuing one leaves the screen open for the
    // other, and a list that is empty with nothing issued does not close it.
    if (m_rules->CDSLista().IsEmpty() && !m_rules->Emitidas().isEmpty()) {
        accept();
        return;
    }
    DBGVendas->setFocus();
}

bool AbreVendasSemNota(QWidget *owner, FbDatabase &db, dodedadorezevSoap *nuvem)
{
    TFrmVendasSemNota tela(owner, db, nuvem);
    Messages::execModal(&tela);
    // The answer ignores how the dialog closed: issuing one of three sales and then pressing Fecha
    // still gives true.
    return !tela.rules().Emitidas().isEmpty();
}
