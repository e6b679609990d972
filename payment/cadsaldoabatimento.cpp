/*
 * Shows the customer's credits in a grid and passes the user's actions to the rules object, which
 * does the calculations and writes the marks into the shared list. The grid reads that list
 * through two models: a dataset model over the rows and an identity proxy that adds the check box,
 * icon and colours. A mark goes through Selecao, which may change several rows, so the totals and
 * the grid are refreshed afterwards. Saving closes the dialog when the rules accept it.
 */
#include <payment/cadsaldoabatimento.h>

#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/messages.h>

#include <QtCore/QIdentityProxyModel>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace {

// A colour setting is a Delphi colour number (0x00BBGGRR); empty keeps the grid's own.
QColor corPropriedade_abt(const TClientDataSet &propriedade, const char *campo)
{
    bool ok = false;
    // The low byte is red and the third byte blue: 255 gives pure red and 16711680 (0xFF0000) pure
    // blue. Empty or non-numeric text leaves ok false, and like a negative number it yields an
    // invalid colour, which the callers test with isValid.
    const qlonglong n = Propriedades(propriedade).texto(QLatin1String(campo)).trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        return {};
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// The credit grid: "S" as a check box, marked rows in the PRS_CSE colour, the sale's balance
// right-aligned in PRS_CVN below zero and PRS_CVP otherwise.
class TSaldoAbatimentoModelo : public QIdentityProxyModel {
public:
    // The settings row is held by reference, so it has to outlive the model and the dialog that
    // shows it.
    TSaldoAbatimentoModelo(const TClientDataSet &propriedade, QObject *pai)
        : QIdentityProxyModel(pai), m_propriedade(propriedade)
    {
    }

    // Columns are recognised by field name rather than by position, so the special drawing follows
    // a field when the columns are reordered.
    QString nomeCampo(int coluna) const
    {
        return headerData(coluna, Qt::Horizontal, TDataSetModel::FieldNameRole).toString();
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int role) const override
    {
        // The titles keep the view's own height.
        if (role == Qt::SizeHintRole)
            return {};
        return QIdentityProxyModel::headerData(secao, orientacao, role);
    }
    QVariant data(const QModelIndex &indice, int role) const override
    {
        const QString campo = nomeCampo(indice.column());
        // The mark is read from the row's NMARCA cell whatever column is being drawn, because it
        // decides the colour of the whole row.
        const bool marcado = QIdentityProxyModel::data(index(indice.row(), colunaMarca()), Qt::EditRole).toInt() == 1;
        if (campo == QLatin1String("NMARCA")) {
            if (role == Qt::CheckStateRole)
                return marcado ? Qt::Checked : Qt::Unchecked;
            // Without this the number 0 or 1 would be drawn beside the check box.
            if (role == Qt::DisplayRole)
                return {};
        }
        // A credit read online carries a picture instead of its number.
        if (campo == QLatin1String("ONLINE")) {
            if (role == Qt::DisplayRole)
                return {};
            if (role == Qt::DecorationRole) {
                // Rows with a value other than 1 show neither number nor icon.
                if (QIdentityProxyModel::data(indice, Qt::EditRole).toInt() != 1)
                    return {};
                return QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon);
            }
        }
        if (role == Qt::ForegroundRole) {
            if (campo == QLatin1String("SALDO_VED")) {
                if (!marcado)
                    return QColor(Qt::black);
                // Zero counts as not negative: -0.01 takes PRS_CVN, while 0.00 takes PRS_CVP. When
                // the setting holds no usable colour, the code falls through to the source model's
                // own answer.
                const Currency saldo = Currency::fromVariant(QIdentityProxyModel::data(indice, Qt::EditRole));
                const QColor c = corPropriedade_abt(m_propriedade, saldo < Currency() ? "PRS_CVN" : "PRS_CVP");
                if (c.isValid())
                    return c;
            } else if (marcado) {
                const QColor c = corPropriedade_abt(m_propriedade, "PRS_CSE");
                if (c.isValid())
                    return c;
            }
        }
        if (role == Qt::TextAlignmentRole && campo == QLatin1String("SALDO_VED"))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QIdentityProxyModel::data(indice, role);
    }

private:
    // Searched again on each call, so it stays right after the columns change. DefineCampos puts
    // NMARCA first, which matches the fallback of 0.
    int colunaMarca() const
    {
        for (int c = 0; c < columnCount(); ++c)
            if (nomeCampo(c) == QLatin1String("NMARCA"))
                return c;
        return 0;
    }
    const TClientDataSet &m_propriedade;
};

QLineEdit *valor_abt(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

TFrmCadSaldoAbatimento::TFrmCadSaldoAbatimento(QWidget *aOwner, const TClientDataSet &propriedade,
                                               const TParametroSaldoAbatimento &parametro)
    : TFrmlibFormZelto(aOwner), m_rules(parametro)
{
    setObjectName(QStringLiteral("FrmCadSaldoAbatimento"));
    setWindowTitle(QStringLiteral("Saldo em créditos para abater"));
    DBGPesquisa = new QTableView(this);
    DBGPesquisa->setObjectName(QStringLiteral("DBGPesquisa"));
    // The model works directly on the caller's list, not on a copy; marks made here are seen by
    // whoever else holds that dataset.
    m_modelo = new TDataSetModel(&m_rules.Lista(), this);
    auto *grade = new TSaldoAbatimentoModelo(propriedade, this);
    grade->setSourceModel(m_modelo);
    DBGPesquisa->setModel(grade);
    // Has to follow setModel, which gives the view a new selection model. The proxy keeps the row
    // numbers, so a row selected in the grid is the same row in the dataset.
    m_modelo->bindSelection(DBGPesquisa->selectionModel());
    DBGPesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGPesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGPesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGPesquisa->verticalHeader()->hide();
    DBGPesquisa->horizontalHeader()->setStretchLastSection(true);
    // The titles come back with every reload of the list.
    const auto titulos = [this] {
        DBGPesquisa->horizontalHeader()->setVisible(true);
        // Columns 0 and 1 are NMARCA and ONLINE, the first two visible fields made by
        // DefineCampos. Changing the field order there means changing these widths too.
        DBGPesquisa->setColumnWidth(0, 30);
        DBGPesquisa->setColumnWidth(1, 24);
    };
    connect(grade, &QAbstractItemModel::modelReset, this, titulos);
    // Called once by hand because no model reset has happened yet.
    titulos();
    connect(DBGPesquisa, &QTableView::clicked, this, [this](const QModelIndex &i) { DBGPesquisaCellClick(i); });

    CETotalVenda = valor_abt(this, "CETotalVenda");
    CETotalSelecionado = valor_abt(this, "CETotalSelecionado");
    CETotalGeral = valor_abt(this, "CETotalGeral");
    auto *totais = new QFormLayout;
    totais->addRow(QStringLiteral("Total produtos"), CETotalVenda);
    totais->addRow(QStringLiteral("Total selecionado"), CETotalSelecionado);
    totais->addRow(QStringLiteral("Total geral"), CETotalGeral);

    const auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // In a dialog Qt makes push buttons auto-default, and Enter would then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    BtnFolhaDados = botao("BtnFolhaDados", QStringLiteral("F5-Mostra folha de dados"));
    BtnFolhaDados->setEnabled(false);
    BtnSelecao = botao("BtnSelecao", QStringLiteral("F6-Seleção"));
    BtnGrava = botao("BtnGrava", QStringLiteral("F8-Grava"));
    BtnCancela = botao("BtnCancela", QStringLiteral("Cancela"));
    connect(BtnSelecao, &QPushButton::clicked, this, &TFrmCadSaldoAbatimento::BtnSelecaoClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmCadSaldoAbatimento::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmCadSaldoAbatimento::BtnCancelaClick);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnFolhaDados, BtnSelecao, BtnGrava, BtnCancela})
        botoes->addWidget(b);

    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGPesquisa, 1);
    l->addLayout(totais);
    l->addLayout(botoes);
    resize(900, 420);

    // Written once: the amount to pay does not change while the dialog is open, unlike the two
    // totals in mostraTotais.
    CETotalVenda->setText(FormatFloat(QStringLiteral("#,##0.00"), m_rules.TotalProdutos()));
    mostraTotais();
    if (m_rules.Lista().Active() && !m_rules.Lista().IsEmpty())
        m_rules.Lista().First();
}

void TFrmCadSaldoAbatimento::mostraTotais()
{
    // Both values are read from the list's aggregates at the time of the call, so this has to run
    // after the rows were posted.
    CETotalSelecionado->setText(FormatFloat(QStringLiteral("#,##0.00"), m_rules.TotalSelecionado()));
    CETotalGeral->setText(FormatFloat(QStringLiteral("#,##0.00"), m_rules.TotalGeral()));
}

void TFrmCadSaldoAbatimento::BtnSelecaoClick()
{
    // Acts on the dataset's current row. A refusal is shown, and the refresh below runs in both
    // cases.
    const Result<> r = m_rules.Selecao();
    if (!r)
        Messages::information(r.message());
    mostraTotais();
    // One mark can change the amounts and marks of other rows, so the whole visible area is
    // repainted and not just the current row.
    DBGPesquisa->viewport()->update();
    DBGPesquisa->setFocus();
}

void TFrmCadSaldoAbatimento::DBGPesquisaCellClick(const QModelIndex &indice)
{
    // The cast holds because the constructor gives the view this proxy type; setting another model
    // would break it. The click has already moved the current row, which is the one Selecao marks.
    auto *grade = static_cast<TSaldoAbatimentoModelo *>(DBGPesquisa->model());
    if (indice.isValid() && BtnSelecao->isEnabled() && grade->nomeCampo(indice.column()) == QLatin1String("NMARCA"))
        BtnSelecaoClick();
}

void TFrmCadSaldoAbatimento::BtnGravaClick()
{
    const Result<> r = m_rules.Grava();
    // A refusal keeps the dialog open with the marks as they are, so the user can correct them.
    if (!r) {
        Messages::information(r.message());
        DBGPesquisa->setFocus();
        return;
    }
    accept();
}

void TFrmCadSaldoAbatimento::BtnCancelaClick() { reject(); }

void TFrmCadSaldoAbatimento::FormKeyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F6: BtnSelecaoClick(); return;
    // The shortcuts call the same methods as the buttons; they return without reaching the base
    // class, which gets the remaining keys.
    case Qt::Key_F8: BtnGravaClick(); return;
    default: TFrmlibFormZelto::FormKeyPress(event);
    }
}
