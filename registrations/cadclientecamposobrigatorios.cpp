/*
 * Shows a dataset of fields in a grid and lets a permitted user flip the OBRIG mark of a row with
 * a click. The dataset belongs to the opener and is edited in place, so each flip is in it at once
 * and the dialog's result only tells the opener whether to use it. The constructor settles
 * m_alteraMarcas once, and the click, button and F8 paths all test it. A title click sorts the
 * dataset and sets m_buscaCampo, which the key filter then searches, with the window title showing
 * the search.
 */
#include <registrations/cadclientecamposobrigatorios.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/gridhelpers.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/gridlayout.h>
#include <registrations/cadclientecamposobrigatorios_rules.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using CamposRegras = CadClienteCamposObrigatoriosRules;

TFrmCadClienteCamposObrigatorios::TFrmCadClienteCamposObrigatorios(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmlibFormZelto(aOwner), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmCadClienteCamposObrigatorios"));
    m_caption = QStringLiteral("Clientes campos obrigatórios");
    setWindowTitle(m_caption);
    resize(420, 520);
    // The cast gives null for a missing parameter or one of another class. m_campos is then null
    // too, and the handlers below test it before they touch the dataset.
    auto *p = dynamic_cast<TParametroCamposObrigatorios *>(parametro);
    m_campos = p ? p->CDSCampos : nullptr;
    m_alteraMarcas = CamposRegras::PodeAlterar(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF")),
                                               m_dm.pUsuariogerente);
    PDV_CHECK(m_campos, m_alteraMarcas = false);

    auto *raiz = new QVBoxLayout(this);
    DBGCampos = new TDBGrid(this);
    DBGCampos->setObjectName(QStringLiteral("DBGCampos"));
    DBGCampos->SetDataSource(m_campos);
    if (m_campos)
        DBGCampos->SetColumns(GridLayout::ColunasPadrao(*m_campos));
    DBGCampos->SetSelecao(QStringLiteral("OBRIG"), 1);
    DBGCampos->SetDestacaLinhaAtual(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_GSCL"))
                                    == QLatin1String("S"));
    // The form sees the grid's key presses before the grid does, which lets eventFilter turn them
    // into search characters.
    DBGCampos->installEventFilter(this);
    raiz->addWidget(DBGCampos, 1);

    PnlBotao = new QWidget(this);
    PnlBotao->setObjectName(QStringLiteral("PnlBotao"));
    auto *lb = new QHBoxLayout(PnlBotao);
    lb->addStretch();
    BtnConfirma = new QPushButton(QStringLiteral("F8-Confirma"), PnlBotao);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), PnlBotao);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    for (QPushButton *b : {BtnConfirma, BtnCancela}) {
        // In a dialog an auto-default button answers Enter. With that off, Enter doesn't press
        // either button by accident while the user works in the grid.
        b->setAutoDefault(false);
        lb->addWidget(b);
    }
    raiz->addWidget(PnlBotao);
    PnlBotao->setVisible(m_alteraMarcas);
    PnlBotao->setEnabled(m_alteraMarcas);
    BtnConfirma->setVisible(m_alteraMarcas);
    BtnConfirma->setEnabled(m_alteraMarcas);

    connect(BtnConfirma, &QPushButton::clicked, this, [this] {
        if (m_alteraMarcas)
            accept();
    });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGCampos, &QAbstractItemView::clicked, this, &TFrmCadClienteCamposObrigatorios::DBGCamposCellClick);
    connect(DBGCampos, &TDBGrid::titleClicked, this, &TFrmCadClienteCamposObrigatorios::DBGCamposTitleClick);
}

void TFrmCadClienteCamposObrigatorios::DBGCamposCellClick(const QModelIndex &index)
{
    if (!m_alteraMarcas || !m_campos || !m_campos->Active() || !index.isValid())
        return;
    const TField *f = DBGCampos->ColumnField(index.column());
    if (!f || f->FieldName() != QLatin1String("OBRIG"))
        return;
    // Grid rows count from 0 and records from 1, so a click on row 0 edits record 1. The dataset
    // must stand on the clicked record before Edit.
    m_campos->SetRecNo(index.row() + 1);
    TField *obrig = m_campos->FieldByName(QStringLiteral("OBRIG"));
    m_campos->Edit();
    obrig->SetAsString(CamposRegras::Inverte(obrig->AsString()));
    m_campos->Post();
}

void TFrmCadClienteCamposObrigatorios::DBGCamposTitleClick(int column)
{
    const TField *f = DBGCampos->ColumnField(column);
    // The mark column can't become the sort key here, so flipping a mark doesn't move its row
    // under the mouse.
    if (!f || !m_campos || f->FieldName() == QLatin1String("OBRIG"))
        return;
    // When the sort fails, the method leaves before it changes anything, and the former sort
    // column, search field and title stay in step.
    if (!OrdenaDataSet(*m_campos, f->FieldName(), 0, QString(), 0))
        return;
    m_buscaCampo = f->FieldName();
    DBGCampos->SetSortColumn(column);
    DBGCampos->SetSelectedIndex(column);
    // Text typed for the former column means nothing in the new one, so the search starts over and
    // the title goes back to the plain caption.
    ReiniciaPesquisa();
    setWindowTitle(m_caption);
}

bool TFrmCadClienteCamposObrigatorios::eventFilter(QObject *watched, QEvent *event)
{
    // The search runs in the sorted column: before a title click there is none.
    if (watched != DBGCampos || event->type() != QEvent::KeyPress || !m_campos || m_campos->IndexName().isEmpty())
        return TFrmlibFormZelto::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    QChar tecla;
    // Backspace and Enter are passed on as control characters 8 and 13. Other keys count only if
    // they give a printable character without Ctrl, so arrows and shortcuts keep their usual
    // effect.
    if (k->key() == Qt::Key_Backspace)
        tecla = QChar(8);
    else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        tecla = QChar(13);
    else if (!k->text().isEmpty() && k->text().at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier))
        tecla = k->text().at(0);
    else
        return TFrmlibFormZelto::eventFilter(watched, event);
    const TField *f = m_campos->FindField(m_buscaCampo);
    QString caption = windowTitle();
    PesquisaIncrementalGrid(caption, m_caption, tecla, f ? f->DataType() : ftString, m_buscaCampo, m_campos);
    setWindowTitle(caption);
    // The key is used up here; otherwise the grid would also handle it with its own keyboard
    // search.
    return true;
}

void TFrmCadClienteCamposObrigatorios::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        if (m_alteraMarcas)
            BtnConfirma->click();
        // F8 ends here even when marks can't be changed, so the base class doesn't see it.
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}

void RegistraTelaCadClienteCamposObrigatorios(TFrmDM &dm)
{
    // The factory keeps a reference to dm, not a copy, so dm must outlive every opening of the
    // form.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadClienteCamposObrigatorios"),
                                  &TFrmCadClienteCamposObrigatorios::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadClienteCamposObrigatorios(owner, dm, parametro);
                                  });
}
