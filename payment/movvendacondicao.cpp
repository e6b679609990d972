/*
 * Shows the payment conditions in a sortable grid beside a preview of the highlighted one's
 * instalments. The datasets and the choice belong to the rules object, and the form only binds
 * grids to them and passes on keys and clicks. Moving the highlight makes the rules rebuild the
 * preview. On showing, the form fills the screen, sorts the list and then places the cursor on the
 * sale's condition.
 */
#include <payment/movvendacondicao.h>
#include <payment/movvendacondicao_rules.h>

#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/messages.h>
#include <widgets/screenwidgets.h>

#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

TFrmMovVendaCondicao::TFrmMovVendaCondicao(QWidget *aOwner, TMovVendaCondicaoRules &rules)
    : TFrmlibFormZelto(aOwner), m_rules(rules)
{
    setObjectName(QStringLiteral("FrmMovVendaCondicao"));
    setWindowTitle(QStringLiteral("Condição de Pagto"));

    DBGCadastro = new QTableView(this);
    DBGCadastro->setObjectName(QStringLiteral("DBGCadastro"));
    m_modelo = new TDataSetModel(&rules.CDSCadastro(), this);
    DBGCadastro->setModel(m_modelo);
    // Ties the highlighted row to the dataset's current record, which is the one the rules read
    // for the preview and for the choice.
    m_modelo->bindSelection(DBGCadastro->selectionModel());
    DBGCadastro->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGCadastro->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGCadastro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sees Enter before the grid handles the key itself.
    DBGCadastro->installEventFilter(this);
    // Grid titles in bold Arial 9.
    QFont titulo(QStringLiteral("Arial"));
    // 12 pixels are 9 points at 96 dpi: 9 * 96 / 72 = 12.
    titulo.setPixelSize(12);
    titulo.setBold(true);
    DBGCadastro->horizontalHeader()->setFont(titulo);
    DBGCadastro->horizontalHeader()->setSectionsClickable(true);

    DBGParcela = new QTableView(this);
    DBGParcela->setObjectName(QStringLiteral("DBGParcela"));
    m_modeloParcela = new TDataSetModel(&rules.CDSParcela(), this);
    DBGParcela->setModel(m_modeloParcela);
    DBGParcela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The preview takes no focus, so the arrow keys and Enter stay with the list of conditions.
    DBGParcela->setFocusPolicy(Qt::NoFocus);
    DBGParcela->horizontalHeader()->setFont(titulo);

    BtnLibera = new QPushButton(QStringLiteral("F5-Libera"), this);
    BtnLibera->setObjectName(QStringLiteral("BtnLibera"));
    BtnLibera->setFocusPolicy(Qt::NoFocus);

    auto *grades = new QHBoxLayout;
    grades->addWidget(DBGCadastro, 3);
    grades->addWidget(DBGParcela, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnLibera);
    botoes->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addLayout(grades);
    l->addLayout(botoes);

    connect(BtnLibera, &QPushButton::clicked, this, &TFrmMovVendaCondicao::BtnLiberaClick);
    connect(DBGCadastro->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmMovVendaCondicao::DBGCadastroTitleClick);
    connect(DBGCadastro, &QTableView::doubleClicked, this, [this](const QModelIndex &) { confirma(); });
    // The preview follows the highlighted condition.
    connect(m_modelo, &TDataSetModel::currentRowChanged, this, [this](int) { m_rules.MostraParcelas(); });
}

TFrmMovVendaCondicao::~TFrmMovVendaCondicao() = default;

void TFrmMovVendaCondicao::FormShow()
{
    TFrmlibFormZelto::FormShow();
    // The whole screen from the top left corner, window frame included.
    if (const QScreen *tela = screen()) {
        const QRect area = tela->geometry();
        // resize() counts the area inside the frame, so the frame's thickness is taken off. On a
        // 1920 x 1080 screen with a frame of 16 x 39 the inside becomes 1903 x 1040.
        const QSize moldura = frameGeometry().size() - size();
        move(area.left() + 1, area.top() + 1);
        resize(area.width() - 1 - moldura.width(), area.height() - 1 - moldura.height());
        MantemMolduraNaTela(this, area);
    }
    // A column is never narrower than its bold title: "Condição de pagamento" read cut short.
    QHeaderView *titulos = DBGCadastro->horizontalHeader();
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        titulos->resizeSection(c, std::max(titulos->sectionSize(c), titulos->sectionSizeHint(c)));
    // Guards the starting column against a model with fewer columns.
    if (m_indiceOrdem >= m_modelo->columnCount())
        m_indiceOrdem = 0;
    // The sort comes before Posiciona(), so the cursor is placed in the final order of the rows.
    DBGCadastroTitleClick(m_indiceOrdem);
    m_rules.Posiciona();
    DBGCadastro->setFocus();
}

void TFrmMovVendaCondicao::DBGCadastroTitleClick(int coluna)
{
    const TField *campo = m_modelo->fieldAt(coluna);
    if (!campo)
        return;
    // The comparison respects case: the index set at creation, "parcela;total", does not end with
    // "Total", so it does not count as already sorted by this column. Once the index does,
    // clickTitle() handles further clicks.
    TClientDataSet &c = m_rules.CDSCadastro();
    // The first sort of Total shows the dearest first.
    if (campo->FieldName() == QLatin1String("Total") && !c.IndexName().endsWith(QLatin1String("Total")))
        m_modelo->sortByField(campo->FieldName(), true);
    else
        m_modelo->clickTitle(coluna);
    // RecNo counts from 1 and model rows from 0, so record 5 is row 4; the lower bound covers a
    // RecNo of 0.
    DBGCadastro->setCurrentIndex(m_modelo->index(qMax(0, c.RecNo() - 1), coluna));
}

void TFrmMovVendaCondicao::BtnLiberaClick()
{
    // The caption names what the next press will do. Libera() returns false when the password is
    // not given, and the caption then stays.
    try {
        if (m_rules.Libera())
            BtnLibera->setText(m_rules.Liberado() ? QStringLiteral("F5-Bloqueia") : QStringLiteral("F5-Libera"));
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    DBGCadastro->setFocus();
}

void TFrmMovVendaCondicao::confirma()
{
    // The choice is read from the current record, so OK is given only when there is one.
    if (m_rules.CDSCadastro().IsEmpty())
        reject();
    else
        accept();
}

bool TFrmMovVendaCondicao::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGCadastro && event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        // Qt has separate codes for the main Enter key and the keypad's. Returning true keeps the
        // key from the grid.
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            confirma();
            return true;
        }
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}

void TFrmMovVendaCondicao::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        BtnLibera->click();
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}
