/*
 * Shows the payment methods it is given in a two-column table and lets the user pick one. Table
 * row r is entry r of m_formas, and FPA_COD turns the current row back into a code through that
 * match. Enter, caught by the event filter, and a double click both end in confirma, which closes
 * the dialog.
 */
#include <payment/cadformapagto.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

TFrmCadFormaPagto::TFrmCadFormaPagto(QWidget *aOwner, const QList<QPair<int, QString>> &formas)
    : TFrmlibFormZelto(aOwner), m_formas(formas)
{
    setObjectName(QStringLiteral("FrmCadFormaPagto"));
    setWindowTitle(QStringLiteral("Formas de pagamento"));
    LblPergunta = new QLabel(QStringLiteral("Escolha a forma de pagamento da venda:"), this);
    LblPergunta->setObjectName(QStringLiteral("LblPergunta"));
    LblPergunta->setWordWrap(true);
    DBGCadastro = new QTableWidget(int(formas.size()), 2, this);
    DBGCadastro->setObjectName(QStringLiteral("DBGCadastro"));
    DBGCadastro->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    DBGCadastro->verticalHeader()->hide();
    DBGCadastro->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGCadastro->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGCadastro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGCadastro->horizontalHeader()->setStretchLastSection(true);
    // Rows are filled in the order of m_formas and the table is not sortable; sorting it would
    // make FPA_COD return another method's code.
    for (int r = 0; r < formas.size(); ++r) {
        auto *codigo = new QTableWidgetItem(QString::number(formas.at(r).first));
        codigo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGCadastro->setItem(r, 0, codigo);
        DBGCadastro->setItem(r, 1, new QTableWidgetItem(formas.at(r).second));
    }
    // The first method starts as the current one, so Enter works at once without moving the
    // cursor.
    if (!formas.isEmpty())
        DBGCadastro->setCurrentCell(0, 0);
    // The table has the focus and receives the keys first, so Enter has to be caught there before
    // the table handles it.
    DBGCadastro->installEventFilter(this);
    connect(DBGCadastro, &QTableWidget::cellDoubleClicked, this, [this](int, int) { confirma(); });
    auto *l = new QVBoxLayout(this);
    l->addWidget(LblPergunta);
    l->addWidget(DBGCadastro);
    resize(420, 300);
}

void TFrmCadFormaPagto::SetRecusada(const QString &forma)
{
    // A blank name leaves the plain question in place.
    if (forma.trimmed().isEmpty())
        return;
    LblPergunta->setText(QStringLiteral("A forma de pagamento %1 não é aceita nesta venda.\nEscolha a forma de pagamento "
                                        "da venda:")
                             .arg(forma.trimmed()));
}

int TFrmCadFormaPagto::FPA_COD() const
{
    const int r = DBGCadastro->currentRow();
    // currentRow is -1 when no cell is current; 0 is then returned instead of reading outside the
    // list.
    return r >= 0 && r < m_formas.size() ? m_formas.at(r).first : 0;
}

void TFrmCadFormaPagto::confirma()
{
    // An empty list has no code to hand back, so it closes as a cancel and the caller never gets
    // an OK for it.
    if (m_formas.isEmpty())
        reject();
    else
        accept();
}

bool TFrmCadFormaPagto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGCadastro && event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        // Key_Enter is the numeric keypad's key. Returning true ends the event here; other keys go
        // on to the base class and the table.
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            confirma();
            return true;
        }
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}
