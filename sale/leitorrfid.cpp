/*
 * Puts a reading session on screen: two grids over the rules' valid and invalid lists, with
 * buttons that start, stop, release and confirm. The handlers pass each action to
 * TLeitorRFIDRules, show the message it returns and call atualiza, which derives the counts and
 * two of the button states from the lists. Starting and finishing enable each other's button in
 * turn. The rules object owns the data, so it is created before the grid models and outlives them.
 */
#include <sale/leitorrfid.h>
#include <sale/servicosvenda.h>
#include <sale/conextratoepc.h>

#include <core/datasetmodel.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/screenhelpers.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>
#include <QtCore/QThread>

namespace {

// The EPC column reads as a link to the tag's statement: blue and underlined.
class EpcDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model first; set before it, the font and colour
    // could be overwritten.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setUnderline(true);
        option->palette.setColor(QPalette::Text, Qt::blue);
    }
};

} // namespace

TFrmLeitorRFID::TFrmLeitorRFID(QWidget *AOwner, FbDatabase &conexao, const TClientDataSet &propriedade,
                               PortaoVenda &Portao, bool Inicia, const QString &Situacao, const TClientDataSet *CDSEPC,
                               const TClientDataSet *CDSBAL, bool DevolucaoVenda, const QString &TipoInscricao,
                               const QString &Cliente)
    : TFrmlibFormZelto(AOwner),
      m_conexao(conexao),
      m_propriedade(propriedade),
      m_portao(Portao),
      m_inicia(Inicia),
      m_situacao(Situacao)
{
    setObjectName(QStringLiteral("FrmLeitorRFID"));
    setWindowTitle(Situacao == QLatin1String("X") ? QStringLiteral("Leitor RFID - Exclusão") : QStringLiteral("Leitor RFID"));
    // Created in the body because m_rules is declared ahead of the references it is given, which
    // are bound only by now.
    m_rules = std::make_unique<TLeitorRFIDRules>(m_conexao, m_propriedade, Situacao, CDSEPC, CDSBAL, DevolucaoVenda,
                                                 TipoInscricao, Cliente);
    // The wait for the monitor's list keeps the window painted.
    m_rules->aguarda = [] {
        // Ten rounds of 100 ms make about one second for each call. User input is held back
        // meanwhile, so no button can be clicked again while Finaliza is still running.
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(100);
        }
    };
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // Keeps Enter from pressing one of these buttons just because it has the focus or comes
        // first in the dialog.
        b->setAutoDefault(false);
        return b;
    };
    BtnInicia = botao("BtnInicia", QStringLiteral("F2-Inicia"));
    BtnFinaliza = botao("BtnFinaliza", QStringLiteral("F4-Finaliza"));
    BtnLibera = botao("BtnLibera", QStringLiteral("F6-Libera"));
    BtnConfirma = botao("BtnConfirma", QStringLiteral("F8-Confirma"));
    BtnCancela = botao("BtnCancela", QStringLiteral("Cancela"));
    BtnArquivo = botao("BtnArquivo", QStringLiteral("Arquivo"));
    // Only situation "B" can take its tags from a file.
    BtnArquivo->setVisible(Situacao == QLatin1String("B"));
    BtnFinaliza->setEnabled(false);

    GrdValidas = new QTableView(this);
    GrdValidas->setObjectName(QStringLiteral("GrdValidas"));
    GrdInvalidas = new QTableView(this);
    GrdInvalidas->setObjectName(QStringLiteral("GrdInvalidas"));
    // The models keep the address of the two datasets. That holds because the rules create them
    // once and afterwards only empty and refill them.
    m_modelValidas = std::make_unique<TDataSetModel>(&m_rules->CDSValidas());
    m_modelInvalidas = std::make_unique<TDataSetModel>(&m_rules->CDSInvalidas());
    GrdValidas->setModel(m_modelValidas.get());
    GrdInvalidas->setModel(m_modelInvalidas.get());
    LblQtdValidas = new QLabel(this);
    LblQtdInvalidas = new QLabel(this);

    auto *grades = new QHBoxLayout;
    for (auto [grd, lbl] : {std::pair{GrdValidas, LblQtdValidas}, std::pair{GrdInvalidas, LblQtdInvalidas}}) {
        auto *c = new QVBoxLayout;
        c->addWidget(grd, 1);
        c->addWidget(lbl);
        grades->addLayout(c);
    }
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnInicia, BtnFinaliza, BtnLibera, BtnArquivo})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(grades, 1);
    raiz->addLayout(botoes);

    connect(BtnInicia, &QPushButton::clicked, this, &TFrmLeitorRFID::BtnIniciaClick);
    connect(BtnFinaliza, &QPushButton::clicked, this, &TFrmLeitorRFID::BtnFinalizaClick);
    connect(BtnLibera, &QPushButton::clicked, this, &TFrmLeitorRFID::BtnLiberaClick);
    connect(BtnArquivo, &QPushButton::clicked, this, &TFrmLeitorRFID::BtnArquivoClick);
    // Confirming only closes the dialog with OK; the caller reads the valid list afterwards, while
    // the dialog object still exists.
    connect(BtnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // A click in the selection column toggles a releasable tag.
    connect(GrdInvalidas, &QTableView::clicked, this, [this](const QModelIndex &i) {
        TClientDataSet &inv = m_rules->CDSInvalidas();
        // The column is recognised by its title "S", the display label the rules give to SELECAO;
        // changing that label stops the toggling.
        if (inv.IsEmpty() || m_modelInvalidas->headerData(i.column(), Qt::Horizontal).toString() != QLatin1String("S"))
            return;
        // Grid rows count from 0 and record numbers from 1, so a click on row 0 selects record 1.
        // AlternaSelecao works on the current record and needs this first.
        inv.SetRecNo(i.row() + 1);
        const QString recusa = m_rules->AlternaSelecao();
        if (!recusa.isEmpty())
            Messages::information(recusa);
        atualiza();
    });
    // PRS_GSCL "S": the current row of each list is highlighted.
    if (Propriedades(m_propriedade).texto(QStringLiteral("PRS_GSCL")).trimmed() == QLatin1String("S"))
        for (QTableView *grd : {GrdValidas, GrdInvalidas}) {
            grd->setSelectionBehavior(QAbstractItemView::SelectRows);
            grd->setSelectionMode(QAbstractItemView::SingleSelection);
        }
    // The EPC column of either list opens that tag's statement.
    for (auto [grd, modelo] : {std::pair{GrdValidas, m_modelValidas.get()}, std::pair{GrdInvalidas, m_modelInvalidas.get()}}) {
        // A negative index means that the model has no such column, and the grid then keeps its
        // usual delegate.
        if (const int coluna = modelo->columnOf(QStringLiteral("EPC")); coluna >= 0)
            grd->setItemDelegateForColumn(coluna, new EpcDelegate(grd));
        connect(grd, &QTableView::doubleClicked, this, [this, modelo](const QModelIndex &i) {
            TField *f = modelo->fieldAt(i.column());
            // Tested by field name, because the title of this column differs between the two
            // grids.
            if (!f || f->FieldName() != QLatin1String("EPC"))
                return;
            const QString epc = modelo->data(i, Qt::DisplayRole).toString().trimmed();
            if (epc.isEmpty())
                return;
            // Lives on the stack: the statement is gone once its modal run ends.
            TFrmConExtratoEPC extrato(this, m_conexao, epc);
            Messages::execModal(&extrato);
        });
    }
    atualiza();
}

// The models are members and go before the base class deletes the child grids, so the grids let go
// of them first. Members are destroyed in reverse order, which also removes the models before the
// datasets in m_rules.
TFrmLeitorRFID::~TFrmLeitorRFID()
{
    GrdValidas->setModel(nullptr);
    GrdInvalidas->setModel(nullptr);
}

void TFrmLeitorRFID::showEvent(QShowEvent *event)
{
    TFrmlibFormZelto::showEvent(event);
    // A dialog can be shown more than once in its life, for example after being hidden; the flag
    // lets the automatic start happen a single time. Waiting for the show also means that an error
    // message appears over a visible dialog.
    if (m_inicia && !m_iniciou) {
        m_iniciou = true;
        BtnIniciaClick();
    }
}

void TFrmLeitorRFID::keyPressEvent(QKeyEvent *event)
{
    QPushButton *b = nullptr;
    switch (event->key()) {
    case Qt::Key_F2: b = BtnInicia; break;
    case Qt::Key_F4: b = BtnFinaliza; break;
    case Qt::Key_F6: b = BtnLibera; break;
    case Qt::Key_F8: b = BtnConfirma; break;
    default: break;
    }
    if (b) {
        // A key whose button is disabled or hidden does nothing, but it is still used up and does
        // not reach the base class.
        if (b->isEnabled() && !b->isHidden())
            b->click();
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}

// Must run after each change to the lists, since nothing else updates the counts or these two
// buttons.
void TFrmLeitorRFID::atualiza()
{
    const TClientDataSet &inv = m_rules->CDSInvalidas();
    LblQtdValidas->setText(QStringLiteral("Quantidade: ") + QString::number(m_rules->CDSValidas().RecordCount()));
    LblQtdInvalidas->setText(QStringLiteral("Quantidade: ") + QString::number(inv.RecordCount()));
    // The sum of SELECAO counts the ticked tags, as each holds 0 or 1. A null sum counts as none.
    const QVariant sel = inv.AggregateValue(QStringLiteral("QTDSELECAO"));
    BtnLibera->setEnabled(!sel.isNull() && sel.toInt() > 0);
    // There is nothing to hand to the caller without at least one valid tag.
    BtnConfirma->setEnabled(!m_rules->CDSValidas().IsEmpty());
}

void TFrmLeitorRFID::BtnIniciaClick()
{
    // A live reading and a file fill the same two lists, so the file button goes off before the
    // start is tried.
    BtnArquivo->setEnabled(false);
    const QString erro = m_rules->Inicia();
    // Refreshes before the error check, because Inicia may have emptied the lists although it
    // failed. On an error the start button stays enabled for another try.
    atualiza();
    if (!erro.isEmpty()) {
        Messages::information(erro);
        return;
    }
    BtnInicia->setEnabled(false);
    BtnFinaliza->setEnabled(true);
}

void TFrmLeitorRFID::BtnFinalizaClick()
{
    // Finaliza can wait for many seconds. The cursor is restored before a message may open, so the
    // message box does not show the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString erro = m_rules->Finaliza();
    QApplication::restoreOverrideCursor();
    atualiza();
    // After an error F4 stays available and the stop can be repeated. A tag list that did not come
    // in time is no error here: the buttons switch and the counts stay as they were.
    if (!erro.isEmpty()) {
        Messages::information(erro);
        return;
    }
    BtnInicia->setEnabled(true);
    BtnFinaliza->setEnabled(false);
}

void TFrmLeitorRFID::BtnLiberaClick()
{
    // The result is not needed: a refused password leaves both lists untouched, and the refresh
    // then shows the same values.
    m_rules->Libera([this](const QString &titulo) { return m_portao.pedeSenhaGerente(titulo); });
    atualiza();
}

void TFrmLeitorRFID::BtnArquivoClick()
{
    // Cleared before the file is chosen, so cancelling the choice leaves both lists empty.
    // LeArquivo itself only adds.
    m_rules->CDSValidas().EmptyDataSet();
    m_rules->CDSInvalidas().EmptyDataSet();
    const QString arquivo = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Arquivos TXT (*.txt)"));
    if (!arquivo.isEmpty())
        m_rules->LeArquivo(arquivo);
    atualiza();
}
