/*
 * Lets the operator cancel items of the sale on screen, either picked from a list or by reading a
 * unique code. TMovVendaCancela hooks the sale screen's cancel button and owns one rules object,
 * which it hands to each TFrmMovVendaCancela it opens. The dialog only marks rows and asks for
 * confirmation; the rules hold the list, do the cancelling and return the texts that mostra puts
 * on the sale screen. Since the list outlives each dialog, the dialog must take its handler off
 * the list when it goes. LigaCancelaItens attaches all this to a sale screen once.
 */
#include <sale/movvendacancela.h>
#include <sale/servicosvenda.h>
#include <sale/telasvenda.h>

#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <widgets/screenwidgets.h>
#include <sale/leitorrfid.h>
#include <sale/leitorrfid_rules.h>
#include <sale/movvenda.h>
#include <sale/movvenda_itens.h>
#include <sale/movvendacancela_rules.h>

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtGui/QPainter>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <optional>

namespace {

QPushButton *botaoCancela(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // In a QDialog an auto-default button would take Enter, which here belongs to the grid or to
    // moving the focus.
    b->setAutoDefault(false);
    return b;
}

// The current row in the inactive-caption colour when PRS_GSCL is "S", the focused cell in the
// active-caption colour, marked rows in the font colour PRS_CSE.
class LinhaCancelaDelegate : public QStyledItemDelegate {
public:
    LinhaCancelaDelegate(QTableView *grid, TClientDataSet &lista, bool destaca, std::optional<QColor> corMarcada)
        : QStyledItemDelegate(grid), m_grid(grid), m_lista(lista), m_destaca(destaca), m_corMarcada(corMarcada)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Works on a copy because the option arrives const; initStyleOption fills in the cell's
        // text and palette, so the changes below must come after it.
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const bool atual = m_grid->currentIndex().row() == index.row();
        if (m_destaca && atual)
            painter->fillRect(o.rect, QColor(0xd7, 0xe4, 0xf2));
        // Painted after the row colour, so the focused cell stands out on top of it. This one does
        // not depend on PRS_GSCL.
        if (atual && m_grid->currentIndex().column() == index.column() && m_grid->hasFocus())
            painter->fillRect(o.rect, QColor(0xb9, 0xd1, 0xea));
        // Grid row n is read as record n of the list, without moving the dataset's cursor during
        // painting. A negative index means there is no MARCA field, and no row is then coloured.
        const int marca = m_lista.fieldIndex(QStringLiteral("MARCA"));
        if (m_corMarcada && marca >= 0 && m_lista.valueAt(index.row(), marca).toInt() > 0)
            o.palette.setColor(QPalette::Text, *m_corMarcada);
        // The base paint would draw its own selection and background over the fills made above.
        // Without the selected state the style also takes the Text colour, so a marked row keeps
        // its colour while it is current.
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        o.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, o, index);
    }

private:
    QTableView *m_grid;
    TClientDataSet &m_lista;
    bool m_destaca;
    // Empty when PRS_CSE is not a number; marked rows then keep the normal text colour.
    std::optional<QColor> m_corMarcada;
};

} // namespace

// Loads the list before the grid is wired to it. Parametro carries the sale code as text; the last
// two parameters are ignored.
TFrmMovVendaCancela::TFrmMovVendaCancela(QWidget *aOwner, TMovVendaCancelaRules &rules, const QString &parametro,
                                         const QString &, int)
    : TFrmlibFormZelto(aOwner), Parametro(parametro), m_rules(rules)
{
    setObjectName(QStringLiteral("FrmMovVendaCancela"));
    setWindowTitle(QStringLiteral("Cancela item"));
    resize(760, 420);
    GrdCadastro = new QTableView(this);
    GrdCadastro->setObjectName(QStringLiteral("GrdCadastro"));
    GrdCadastro->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdCadastro->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdCadastro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdCadastro->verticalHeader()->hide();
    BtnMarca = botaoCancela(this, QStringLiteral("BtnMarca"), QStringLiteral("F6-Seleciona"));
    BtnRFID = botaoCancela(this, QStringLiteral("BtnRFID"), QStringLiteral("F7-Lê RFID"));
    BtnGrava = botaoCancela(this, QStringLiteral("BtnGrava"), QStringLiteral("F8-Confirma"));
    BtnFecha = botaoCancela(this, QStringLiteral("BtnFecha"), QStringLiteral("Fecha"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnMarca);
    botoes->addWidget(BtnRFID);
    botoes->addStretch();
    botoes->addWidget(BtnGrava);
    botoes->addWidget(BtnFecha);
    auto *l = new QVBoxLayout(this);
    l->addWidget(GrdCadastro, 1);
    l->addLayout(botoes);

    // The list of the sale; a failure to open it closes the dialog.
    bool ok = false;
    // An error is shown here instead of leaving the constructor, so the caller still gets a
    // complete dialog, which then closes itself through the last lines.
    try {
        m_rules.CarregaLista(Parametro.toInt());
        ok = true;
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    const bool rfid =
        Propriedades(m_rules.Dm().QryPropriedade()).texto(QStringLiteral("PRS_RFID")).trimmed() == QLatin1String("S");
    BtnRFID->setVisible(rfid);
    TClientDataSet &lista = m_rules.Lista();
    // The tag column follows the same setting as the RFID button, so installations without RFID
    // see neither.
    lista.FieldByName(QStringLiteral("MOE_CEC"))->SetVisible(rfid);
    // MARCA is a number shown as a check box: 0 gives the empty box, 1 or more the ticked one.
    lista.FieldByName(QStringLiteral("MARCA"))->OnGetText = [](const TField &f, bool) {
        return f.AsInteger() > 0 ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
    };
    m_modelo = new TDataSetModel(&lista, this);
    GrdCadastro->setModel(m_modelo);
    m_modelo->bindSelection(GrdCadastro->selectionModel());
    {
        const Propriedades prop(m_rules.Dm().QryPropriedade());
        std::optional<QColor> cor;
        // This ok tells only whether the colour was a number; the outer one still holds the
        // outcome of loading the list.
        bool ok = false;
        const qint64 cse = prop.texto(QStringLiteral("PRS_CSE")).trimmed().toLongLong(&ok);
        if (ok)
            cor = TFrmlibFormZelto::CorDelphi(cse);
        GrdCadastro->setItemDelegate(new LinhaCancelaDelegate(
            GrdCadastro, lista, prop.texto(QStringLiteral("PRS_GSCL")).trimmed() == QLatin1String("S"), cor));
    }
    // Any post on the list re-evaluates the confirm button. The lambda keeps this dialog's
    // pointer, while the list belongs to the rules.
    lista.AfterPost = [this](TClientDataSet &) { habilita(); };

    connect(BtnMarca, &QPushButton::clicked, this, &TFrmMovVendaCancela::BtnMarcaClick);
    connect(BtnRFID, &QPushButton::clicked, this, &TFrmMovVendaCancela::BtnRFIDClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmMovVendaCancela::BtnGravaClick);
    connect(BtnFecha, &QPushButton::clicked, this, &QDialog::reject);
    // A click on a row does the same as F6, so a second click on it toggles again.
    connect(GrdCadastro, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            BtnMarcaClick();
    });
    // With Retorna set, activating a row closes the dialog without passing through BtnGravaClick;
    // an empty list answers Rejected.
    connect(GrdCadastro, &QTableView::activated, this, [this](const QModelIndex &) {
        if (Retorna)
            done(m_rules.Lista().IsEmpty() ? QDialog::Rejected : QDialog::Accepted);
    });
    habilita();
    // A direct reject would be lost, as the dialog is not running yet. Queued, it is delivered
    // once the event loop of the modal run starts.
    if (!ok)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

TFrmMovVendaCancela::~TFrmMovVendaCancela()
{
    // The rules and their list serve the next dialog too; a handler left behind would call into a
    // destroyed one.
    m_rules.Lista().AfterPost = nullptr;
}

void TFrmMovVendaCancela::showEvent(QShowEvent *event)
{
    TFrmlibFormZelto::showEvent(event);
    // A dialog can be shown more than once, for instance after being hidden; the filter and the
    // initial focus are applied only the first time.
    if (m_mostrado)
        return;
    m_mostrado = true;
    m_rules.FiltraVendidos();
    m_modelo->refreshColumns();
    habilita();
    GrdCadastro->setFocus();
}

void TFrmMovVendaCancela::habilita()
{
    // The rules alone decide whether there is something to confirm, so every path that changes
    // marks ends up here.
    BtnGrava->setEnabled(m_rules.PodeConfirmar());
}

void TFrmMovVendaCancela::BtnMarcaClick()
{
    m_rules.AlternaMarca();
    habilita();
}

void TFrmMovVendaCancela::BtnRFIDClick()
{
    TFrmLeitorRFID leitor(this, m_rules.Dm().Conexao(), m_rules.Dm().QryPropriedade(), m_rules.Servicos(), true,
                          QStringLiteral("X"), &m_rules.Venda().CDSEpc(), nullptr, false, QString(), QString());
    if (Messages::execModal(&leitor) != QDialog::Accepted)
        return;
    // The codes are gathered into a plain list while the reader, which owns the dataset, is still
    // alive, and are then marked in one call.
    QStringList epcs;
    TClientDataSet &lidas = leitor.Rules().CDSValidas();
    for (lidas.First(); !lidas.Eof(); lidas.Next())
        epcs << lidas.FieldByName(QStringLiteral("EPC"))->AsString();
    m_rules.MarcaEpcs(epcs);
    habilita();
}

void TFrmMovVendaCancela::BtnGravaClick()
{
    // Answering No leaves the dialog open with its marks, so the operator can change them and
    // confirm again.
    setResult(QDialog::Rejected);
    if (!Messages::confirm(QStringLiteral("Deseja cancelar o(s) item(ns) selecionado(s)?")))
        return;
    int cancelados = 0;
    try {
        cancelados = m_rules.Confirma();
    } catch (const std::exception &) {
        // Input is released before the message, since a failure midway could leave it blocked and
        // the box could not be answered.
        BloqueiaEntradaUsuario(false);
        Messages::caughtError();
    }
    // The items cancelled before a refusal are committed: the sale screen reloads for them too.
    done(cancelados > 0 ? QDialog::Accepted : QDialog::Rejected);
}

void TFrmMovVendaCancela::keyPressEvent(QKeyEvent *event)
{
    // The key counts as handled even when its button is disabled or hidden, so F7 without RFID
    // does nothing and goes no further. Going through click keeps keyboard and mouse on the same
    // path.
    const auto aciona = [event](QPushButton *b) {
        event->accept();
        if (b->isEnabled() && b->isVisible())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_F6: aciona(BtnMarca); return;
    case Qt::Key_F7: aciona(BtnRFID); return;
    case Qt::Key_F8: aciona(BtnGrava); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Outside the grid Enter walks to the next control; with the grid focused it is left to
        // the base class.
        if (!GrdCadastro->hasFocus()) {
            focusNextChild();
            return;
        }
        break;
    default: break;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

TMovVendaCancela::TMovVendaCancela(TFrmMovVenda &tela, TMovVendaItens &itens, PafAuxiliaryFile &auxiliar)
    : QObject(&tela), m_tela(tela), m_itens(itens)
{
    setObjectName(QStringLiteral("MovVendaCancela"));
    // One rules object for the life of the sale screen, shared by the list dialog and the
    // unique-code road.
    m_rules = std::make_unique<TMovVendaCancelaRules>(tela.Dm(), tela.Estacao(), auxiliar, tela.Rules(), itens,
                                                      tela.Servicos());

    PMNExclui = new QMenu(&tela);
    PMNExclui->setObjectName(QStringLiteral("PMNExclui"));
    MenExclui = PMNExclui->addAction(QStringLiteral("Selecionar item"));
    MenExclui->setObjectName(QStringLiteral("MenExclui"));
    MenExcluiCUni = PMNExclui->addAction(QStringLiteral("Leitura código único"));
    MenExcluiCUni->setObjectName(QStringLiteral("MenExcluiCUni"));
    connect(tela.BtnCancelaItem, &QPushButton::clicked, this, &TMovVendaCancela::BtnExcluiClick);
    connect(MenExclui, &QAction::triggered, this, &TMovVendaCancela::MenExcluiClick);
    connect(MenExcluiCUni, &QAction::triggered, this, &TMovVendaCancela::MenExcluiCUniClick);
}

// Defined here because deleting through the unique_ptr needs the full rules class, which this
// source includes.
TMovVendaCancela::~TMovVendaCancela() = default;

void TMovVendaCancela::BtnExcluiClick()
{
    // The menu only when the sale holds unique-piece codes.
    const TClientDataSet &unico = m_tela.Rules().CDSUnico();
    if (unico.Active() && !unico.IsEmpty())
        ExibePopupMenu(PMNExclui, m_tela.BtnCancelaItem, 0, true);
    else
        MenExcluiClick();
}

// Shows the outcome of a cancellation. The coupon total is written after AtualizaTotais, so the
// value from the rules replaces anything that call puts in the panel.
void TMovVendaCancela::mostra(const TPaineisCancelamento &p)
{
    m_tela.LblStatusCupom->setText(p.estado);
    m_tela.LblDescricao->setText(p.descricao);
    m_tela.LblUnidade->setText(p.unidade);
    m_tela.PnlQtde->setText(p.quantidade);
    m_tela.PnlUnitario->setText(p.unitario);
    m_tela.PnlPrecoTotal->setText(p.total);
    m_tela.AtualizaTotais();
    m_tela.PnlTotalCupom->setText(p.totalCupom);
    m_tela.LblGrade->clear();
    m_tela.HabilitaBotao(p.estado);
    m_tela.LblQtdVenda->setText(m_itens.AtualizaQtdVenda());
}

void TMovVendaCancela::MenExcluiClick()
{
    // The wait cursor covers the loading done in the dialog's constructor and is taken off before
    // the dialog runs, or it would stay over it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString mov = m_tela.Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsString();
    {
        TFrmMovVendaCancela dialogo(&m_tela, *m_rules, mov);
        QApplication::restoreOverrideCursor();
        if (Messages::execModal(&dialogo) == QDialog::Accepted) {
            try {
                mostra(m_rules->AtualizaAposDialogo());
            } catch (const std::exception &) {
                BloqueiaEntradaUsuario(false);
                Messages::caughtError();
            }
        }
    }
    // Runs however the dialog ended, and after the block above has destroyed it.
    m_tela.AtualizaTotais();
    // Only the pieces still sold count.
    m_tela.LblQtdVenda->setText(m_itens.AtualizaQtdVenda());
}

void TMovVendaCancela::MenExcluiCUniClick()
{
    // The lambda is called with a code that was read; the panels change only when the rules report
    // it as cancelled. Without a reading nothing on the screen is touched.
    const bool lido = excluiCodigoUnico([this](const QString &codigo) {
        TPaineisCancelamento p;
        if (m_rules->CancelaCodigoUnico(codigo, p))
            mostra(p);
    });
    if (!lido)
        return;
    m_tela.AtualizaTotais();
    m_tela.LblQtdVenda->setText(m_itens.AtualizaQtdVenda());
}

void LigaCancelaItens(TFrmMovVenda &tela, TMovVendaItens &itens, PafAuxiliaryFile &auxiliar)
{
    // The constructor gives the object this name and the screen as parent, so a second call finds
    // it and does nothing. A second object would connect the button again and open two dialogs per
    // click. The screen deletes it as its child.
    if (!tela.findChild<TMovVendaCancela *>(QStringLiteral("MovVendaCancela"), Qt::FindDirectChildrenOnly))
        new TMovVendaCancela(tela, itens, auxiliar);
}
