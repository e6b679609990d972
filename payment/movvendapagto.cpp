/*
 * Runs the payment screen of a sale on the caller's own header (CDSCadastro) and instalments
 * (CDSParcelas). The constructor builds the panels one group at a time and wires the signals last.
 * From then on a focus change calls the exit method of the field left; that method asks a rules
 * object, shows a refusal as a message and sends the focus back. The instalment grid reaches its
 * dataset through a proxy model and a delegate. F8 runs the confirmation steps in a fixed order
 * and closes the form only when they have all succeeded.
 */
#include <payment/movvendapagto.h>
#include <payment/movvendapix.h>
#include <payment/indicadorescliente.h>
#include <payment/cadcontacanal.h>
#include <payment/cadformapagto.h>
#include <payment/movvendadocfiscal.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtocheque.h>
#include <payment/movvendapagtocartaofidelidade.h>
#include <payment/movvendapagtocredito_rules.h>
#include <payment/movvendapagtoconfirma_rules.h>
#include <payment/movvendapagtopartes_rules.h>

#include <access/escolheguia.h>
#include <access/informaoperador_rules.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/dm.h>
#include <widgets/screenwidgets.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <sale/movvenda.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvenda_rules.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_fechamento.h>
#include <sale/servicosvenda.h>

#include <QtCore/QPointer>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// The answer "Ignore" of a dialog: the sale finishes without the fiscal printer's document.
constexpr int kIgnora = 5;

// These names decide which dataset columns the grid lets through. headerData looks up its title by
// position in this list, so both lists must keep the same order: MOP_DTV is at index 2 and takes
// the third title, "Vencimento". The order on the screen does not come from here.
const QStringList kColunasGrade{QStringLiteral("MOP_NRO"), QStringLiteral("CALCDIAS"), QStringLiteral("MOP_DTV"),
                                QStringLiteral("MOP_VLR"), QStringLiteral("MOP_FPA")};

// Handlers test this before they write header or instalment fields, or before they post or cancel,
// so that a dataset in browse state is left alone.
bool editandoPagto(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// A missing field reads the same as an empty one. The trim keeps padding from looking like a typed
// value when an entry value is compared later.
QString textoCampo(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

} // namespace

// The instalment grid's five columns over the dataset model: number "F6", days, due date,
// value and the method by name. A row is typed only from number 1 up and never on a TEF card
// line (10); the method column follows the header method's pick list.
class TParcelasPagtoModelo : public QSortFilterProxyModel {
public:
    TParcelasPagtoModelo(TDataSetModel *fonte, TMovVendaPagtoRules &rules, QObject *dono)
        : QSortFilterProxyModel(dono), m_fonte(fonte), m_rules(rules)
    {
        // Only columns are filtered and nothing is sorted, so a proxy row has the same number as
        // its source row. valor and the row handling in ligaSinais rely on that.
        setDynamicSortFilter(false);
        setSourceModel(fonte);
    }

    // The new list changes what flags and the delegate answer, so the whole grid is told to
    // refresh. With no rows there is no valid bottom corner for the signal, hence the test.
    void SetFormas(const TFormasParcela &formas)
    {
        m_formas = formas;
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    const TFormasParcela &Formas() const { return m_formas; }
    // Gives the proxy column of a field, or -1. An invalid index has column -1, so a field that
    // the filter hides gives the same answer as one that the dataset lacks.
    int Coluna(const QString &campo) const
    {
        const int c = m_fonte->columnOf(campo);
        return c < 0 ? -1 : mapFromSource(m_fonte->index(0, c)).column();
    }
    // Columns are recognised by field name, not by position, because they come back on each
    // rebuild. The call goes through the headerData below, but with FieldNameRole, which falls
    // through to the base and so does not loop.
    QString Campo(int coluna) const
    {
        return headerData(coluna, Qt::Horizontal, TDataSetModel::FieldNameRole).toString();
    }
    // Reads straight from the source model, so it also reaches fields that the grid does not show.
    // A missing field gives an empty QVariant, which toInt() turns into 0.
    QVariant valor(int linha, const QString &campo) const
    {
        const int c = m_fonte->columnOf(campo);
        return c < 0 ? QVariant() : m_fonte->index(linha, c).data(TDataSetModel::ValueRole);
    }

    QVariant data(const QModelIndex &indice, int role) const override
    {
        // The method column has two faces: the display role gives the name and the edit role the
        // bare code. The delegate needs the code to find the entry in its list, and setModelData
        // writes a code back.
        if (Campo(indice.column()) == QLatin1String("MOP_FPA")) {
            const int codigo = valor(indice.row(), QStringLiteral("MOP_FPA")).toInt();
            if (role == Qt::DisplayRole)
                return m_rules.NomeForma(codigo);
            if (role == Qt::EditRole)
                return codigo;
            if (role == Qt::TextAlignmentRole)
                return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (role == Qt::DisplayRole && Campo(indice.column()) == QLatin1String("MOP_VLR")) {
            // A null value stays blank, so an instalment without a value can be told from one of
            // 0,00.
            const QVariant v = valor(indice.row(), QStringLiteral("MOP_VLR"));
            return v.isNull() ? QString() : FormatFloat(QStringLiteral(",0.00"), v.value<Currency>());
        }
        return QSortFilterProxyModel::data(indice, role);
    }
    QVariant headerData(int secao, Qt::Orientation o, int role) const override
    {
        // The grid's titles are one line of the application font, whatever the dataset model asks.
        if (o == Qt::Horizontal && role == Qt::SizeHintRole)
            return QVariant();
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            // The titles pair up with kColunasGrade by index. A column that is not in that list
            // keeps the title of the dataset model.
            static const QStringList titulos{QStringLiteral("F6"), QStringLiteral("Dias"), QStringLiteral("Vencimento"),
                                             QStringLiteral("Valor"), QStringLiteral("Forma pagamento")};
            const int k = kColunasGrade.indexOf(Campo(secao));
            if (k >= 0)
                return titulos.at(k);
        }
        return QSortFilterProxyModel::headerData(secao, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex &indice) const override
    {
        Qt::ItemFlags f = QSortFilterProxyModel::flags(indice);
        const QString campo = Campo(indice.column());
        // An instalment numbered 0 is closed for typing as a whole. Row 2 with method 3 is open
        // except for its number; the same row with method 10 is closed in every column.
        const bool linhaLivre = valor(indice.row(), QStringLiteral("MOP_NRO")).toInt() >= 1
                             && valor(indice.row(), QStringLiteral("MOP_FPA")).toInt() != 10;
        // Taking the flag away is enough to lock a cell, since the view opens no editor without
        // it. The method column has one more lock, somenteLeitura, set through SetFormas.
        if (!linhaLivre || campo == QLatin1String("MOP_NRO")
            || (campo == QLatin1String("MOP_FPA") && m_formas.somenteLeitura))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

protected:
    bool filterAcceptsColumn(int coluna, const QModelIndex &) const override
    {
        // A column without a field behind it is dropped, as is any field outside kColunasGrade.
        const TField *f = m_fonte->fieldAt(coluna);
        return f && kColunasGrade.contains(f->FieldName());
    }

private:
    TDataSetModel *m_fonte;
    TMovVendaPagtoRules &m_rules;
    // Holds its default until AtualizaFormasPagamento first calls SetFormas, and changes with the
    // header method after that.
    TFormasParcela m_formas;
};

namespace {

// The grid's editors: a typed "." is the decimal comma, a "-" is ignored; the method column
// picks from the header method's list.
class TParcelasPagtoDelegate : public QStyledItemDelegate {
public:
    TParcelasPagtoDelegate(TParcelasPagtoModelo &modelo, TMovVendaPagtoRules &rules, QObject *dono)
        : QStyledItemDelegate(dono), m_modelo(modelo), m_rules(rules)
    {
    }

    // Only the method column gets a list; the other columns keep Qt's standard editor. Each entry
    // shows the name and carries the code as item data, and the code is what setModelData writes.
    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
    {
        if (m_modelo.Campo(indice.column()) != QLatin1String("MOP_FPA"))
            return QStyledItemDelegate::createEditor(pai, opcao, indice);
        auto *lista = new QComboBox(pai);
        lista->setObjectName(QStringLiteral("CBFormaParcela"));
        const TFormasParcela &formas = m_modelo.Formas();
        QList<int> codigos = formas.codigos;
        // A filtered list is offered exactly as given. Otherwise the codes from -5 to 11 are tried
        // in turn and those that have a name are added after the given ones.
        if (!formas.filtrada) {
            for (int k = -5; k <= 11; ++k)
                if (!m_rules.NomeForma(k).isEmpty())
                    codigos << k;
        }
        // A code without a name is shown as its number, so that no entry is blank.
        for (int codigo : std::as_const(codigos))
            lista->addItem(m_rules.NomeForma(codigo).isEmpty() ? QString::number(codigo) : m_rules.NomeForma(codigo),
                           codigo);
        return lista;
    }
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override
    {
        if (auto *lista = qobject_cast<QComboBox *>(editor)) {
            // findData gives -1 for a code that is not in the list, and std::max turns this into
            // 0, so the list opens on its first entry.
            lista->setCurrentIndex(std::max(0, lista->findData(indice.data(Qt::EditRole).toInt())));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, indice);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &indice) const override
    {
        if (auto *lista = qobject_cast<QComboBox *>(editor)) {
            // An empty list has index -1, and then the cell keeps its value.
            if (lista->currentIndex() >= 0)
                modelo->setData(indice, lista->currentData().toInt(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, modelo, indice);
    }

protected:
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(event);
            // Returning true eats the key before the editor sees it. The base filter must still
            // get the other keys, for it turns Enter, Tab and Esc into commit or cancel and so
            // leads to closeEditor.
            if (tecla->text() == QLatin1String("-"))
                return true;
            if (tecla->text() == QLatin1String(".")) {
                // The comma goes in at the cursor of a line edit. In the method list the point is
                // dropped without effect.
                if (auto *linha = qobject_cast<QLineEdit *>(editor))
                    linha->insert(QStringLiteral(","));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    TParcelasPagtoModelo &m_modelo;
    TMovVendaPagtoRules &m_rules;
};

// A header field shown and never typed, money as ",0.00".
class TDBTextoPagto : public QLineEdit {
public:
    // Follows the dataset by itself: a new row, a changed value, another current row or another
    // state each lead to Mostra. The widget is the context of the connections, so they end with
    // it.
    TDBTextoPagto(QWidget *pai, TClientDataSet &ds, const QString &campo) : QLineEdit(pai), m_ds(ds), m_campo(campo)
    {
        setReadOnly(true);
        // Without focus the field is skipped by Tab and never takes part in the exit handling of
        // focusChanged. montaTotais undoes this for DBCVenda.
        setFocusPolicy(Qt::NoFocus);
        QPalette p = palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        setPalette(p);
        const auto mostra = [this] { Mostra(); };
        connect(&ds, &TClientDataSet::dataSetChanged, this, mostra);
        connect(&ds, &TClientDataSet::rowChanged, this, mostra);
        connect(&ds, &TClientDataSet::currentChanged, this, mostra);
        connect(&ds, &TClientDataSet::stateChanged, this, mostra);
        Mostra();
    }
    void Mostra()
    {
        // A closed dataset, a missing field and a null value all show as empty text.
        const TField *f = m_ds.Active() ? m_ds.FindField(m_campo) : nullptr;
        QString texto;
        if (f && !f->IsNull())
            texto = f->DataType() == ftCurrency ? FormatFloat(QStringLiteral(",0.00"), f->AsCurrency()) : f->AsString();
        // The text is set only when it differs, so that the frequent signals do not move the
        // cursor or drop a selection.
        if (text() != texto)
            setText(texto);
    }

private:
    TClientDataSet &m_ds;
    QString m_campo;
};

// Creates a typed field bound to one dataset column. The object name matters: the rules name the
// control to focus as a string, and recusaParte, saiValor and focaRecusa look it up with
// findChild. Renaming a field here without the rules breaks the return of the focus.
TDBEdit *campoPagto(QWidget *pai, const char *nome, TClientDataSet &ds, const char *campo)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(&ds);
    e->SetDataField(QLatin1String(campo));
    return e;
}

// The result is always a TDBTextoPagto behind a QLineEdit pointer. saiValor and
// BtnCartaoFidelidadeClick cast DBCVenda and CECartaoFidelidade back to call Mostra, so those two
// must keep being made here.
QLineEdit *textoPagto(QWidget *pai, const char *nome, TClientDataSet &ds, const char *campo)
{
    auto *e = new TDBTextoPagto(pai, ds, QLatin1String(campo));
    e->setObjectName(QLatin1String(nome));
    return e;
}

QLabel *rotulo(QWidget *pai, const QString &texto, QWidget *para = nullptr)
{
    auto *l = new QLabel(texto, pai);
    if (para)
        l->setBuddy(para);
    return l;
}

// The sale screen's "Cheque de Terceiros", on the screen the form was opened from.
bool chequeTerceiroTela(QObject *tela)
{
    if (auto *balcao = qobject_cast<TFrmMovVenda *>(tela))
        return balcao->MenChequeTerceiro->isChecked();
    if (auto *notaFiscal = qobject_cast<TFrmMovVendaNotaFiscal *>(tela))
        return notaFiscal->MenChequeTerceiro->isChecked();
    // Reached for any other opener and for a form without a parent, since qobject_cast gives null
    // for null.
    return false;
}

} // namespace

// The public way in: it requires the confirmation and the card dialog as references. The
// constructor below takes them as pointers, and a null confirma makes F8 do nothing.
TFrmMovVendaPagto::TFrmMovVendaPagto(QWidget *aOwner, TMovVendaPagtoRules &rules, TMovVendaPagtoConfirmaRules &confirma,
                                     VendaEmCurso &venda, TDialogoMultiCartao &multiCartao)
    : TFrmMovVendaPagto(aOwner, rules, &confirma, venda, &multiCartao)
{
}

TFrmMovVendaPagto::TFrmMovVendaPagto(QWidget *aOwner, TMovVendaPagtoRules &rules, TMovVendaPagtoConfirmaRules *confirma,
                                     VendaEmCurso &venda, TDialogoMultiCartao *multiCartao)
    : TFrmlibFormZelto(aOwner),
      m_rules(rules),
      m_partes(std::make_unique<TMovVendaPagtoPartesRules>(rules.Dm(), venda, rules.Servicos(), rules)),
      m_confirma(confirma),
      m_multiCartao(multiCartao),
      m_venda(venda)
{
    setObjectName(QStringLiteral("FrmMovVendaPagto"));
    setWindowTitle(QStringLiteral("Pagamento"));
    m_dialogoPix =
        std::make_unique<TDialogoPixVenda>(this, rules.Dm(), RuzevSpeedConfig::daInstalacao(rules.Dm().Sistema()));
    TClientDataSet &cab = venda.CDSCadastro();

    // The order of these calls matters. montaOutros returns its empty layout for montaDisposicao
    // to fill, montaTotais returns the large font that montaTroco uses, and montaParcelas returns
    // the delegate whose closeEditor ligaSinais connects. montaCredito must come before
    // montaDisposicao, which places the credit panel and the cheque page. ligaSinais comes last
    // because it connects widgets from all the groups.
    montaCondicao(cab);
    montaVendedor(cab);
    montaCliente(cab);
    QVBoxLayout *lo = montaOutros(cab);
    const QFont grande = montaTotais(cab);
    QAbstractItemDelegate *delegate = montaParcelas(rules, venda);
    montaTroco(cab, grande);
    montaBotoes();
    montaCredito(rules, venda);
    montaDisposicao(lo);
    ligaSinais(venda, cab, delegate);

    // The form's creation: the base, the methods and the instalments, then the customer's credit.
    m_rules.Cria();
    PnlCredito->GetSaldoAbatimento();
    PnlBaseProduto->setVisible(m_rules.BaseRestrita());
    LblBaseProduto->setText(m_rules.TextoBaseProduto());
    DBCTipoTroco->setVisible(m_rules.TipoTrocoVisivel());
    // The party rows follow the sale screen's "Cheque de Terceiros" and the settings; the form
    // grows and shrinks with them.
    {
        // Paineis turns the opener's cheque tick and two settings into one answer: which rows show
        // and how high the panel and the form must be for them.
        const Propriedades prop(m_rules.Dm().QryPropriedade());
        const PaineisPartes p = TMovVendaPagtoRules::Paineis(
            chequeTerceiroTela(parent()), prop.texto(QStringLiteral("PRS_GUI")), prop.texto(QStringLiteral("PRS_HOV")));
        PagCheque->PnlEmitente->setVisible(p.emitente);
        PnlGuia->setVisible(p.guia);
        PnlObs->setVisible(p.obs);
        PnlOutros->setFixedHeight(p.alturaOutros);
        // The width stays the 860 set by montaDisposicao; only the height follows the number of
        // rows shown.
        resize(width(), p.alturaFormulario);
    }
    // With a single sales channel there is nothing to choose, so the label, code, button and name
    // all go. BtnVendedorClick later checks whether DBECanalVenda is visible to decide where the
    // focus goes next.
    if (m_rules.CanalVendaUnico()) {
        for (QWidget *w : {static_cast<QWidget *>(LblCanalVenda), static_cast<QWidget *>(DBECanalVenda),
                           static_cast<QWidget *>(BtnCanalVenda), static_cast<QWidget *>(DBTCanalVenda)})
            w->hide();
    }
    // The grid starts on the value of the first instalment, provided that there is a row and the
    // column exists.
    if (const int valor = m_grade->Coluna(QStringLiteral("MOP_VLR")); valor >= 0 && m_grade->rowCount() > 0)
        DBGParcelas->setCurrentIndex(m_grade->index(0, valor));
    // The label and the change type otherwise follow only signals of the header, and none needs to
    // come before the form is shown.
    mostraTroco();
}

void TFrmMovVendaPagto::montaCondicao(TClientDataSet &cab)
{
    // Condition and method.
    PnlCondicao = new QGroupBox(QStringLiteral("Condição"), this);
    PnlCondicao->setObjectName(QStringLiteral("PnlCondicao"));
    DBTCondicao = textoPagto(PnlCondicao, "DBTCondicao", cab, "CDP_NOM");
    DBTPauta = textoPagto(PnlCondicao, "DBTPauta", cab, "PAUTA");
    auto *lc = new QHBoxLayout(PnlCondicao);
    lc->addWidget(DBTCondicao, 3);
    lc->addWidget(DBTPauta, 1);

    PnlForma = new QGroupBox(QStringLiteral("Forma"), this);
    PnlForma->setObjectName(QStringLiteral("PnlForma"));
    DBEForma = campoPagto(PnlForma, "DBEForma", cab, "MOV_FPA");
    DBEForma->setMaximumWidth(60);
    BtnForma = new QPushButton(QStringLiteral("..."), PnlForma);
    BtnForma->setObjectName(QStringLiteral("BtnForma"));
    // The "..." buttons take no focus, so a click leaves the cursor in the field. Otherwise the
    // click itself would count as leaving the field, and its exit method could open the same list
    // before the button's own handler ran.
    BtnForma->setFocusPolicy(Qt::NoFocus);
    BtnForma->setMaximumWidth(30);
    DBTForma = textoPagto(PnlForma, "DBTForma", cab, "FPA_NOM");
    auto *lf = new QHBoxLayout(PnlForma);
    lf->addWidget(DBEForma);
    lf->addWidget(BtnForma);
    lf->addWidget(DBTForma, 1);
}

void TFrmMovVendaPagto::montaVendedor(TClientDataSet &cab)
{
    // Seller and sales channel.
    PnlVendedor = new QGroupBox(QStringLiteral("Vendedor"), this);
    PnlVendedor->setObjectName(QStringLiteral("PnlVendedor"));
    DBEVendedor = campoPagto(PnlVendedor, "DBEVendedor", cab, "MOV_FUN");
    DBEVendedor->setMaximumWidth(60);
    // Code and name are separate header fields. The exit and list methods fill the name field, and
    // this display picks it up from the dataset.
    DBTVendedor = textoPagto(PnlVendedor, "DBTVendedor", cab, "FUN_NOM");
    LblCanalVenda = rotulo(PnlVendedor, QStringLiteral("Canal venda"));
    LblCanalVenda->setObjectName(QStringLiteral("LblCanalVenda"));
    DBECanalVenda = campoPagto(PnlVendedor, "DBECanalVenda", cab, "MOV_CNV");
    DBECanalVenda->setMaxLength(5);
    DBECanalVenda->setMaximumWidth(60);
    BtnCanalVenda = new QPushButton(QStringLiteral("..."), PnlVendedor);
    BtnCanalVenda->setObjectName(QStringLiteral("BtnCanalVenda"));
    BtnCanalVenda->setFocusPolicy(Qt::NoFocus);
    BtnCanalVenda->setMaximumWidth(30);
    DBTCanalVenda = textoPagto(PnlVendedor, "DBTCanalVenda", cab, "CNV_DES");
    BtnVendedor = new QPushButton(QStringLiteral("..."), PnlVendedor);
    BtnVendedor->setObjectName(QStringLiteral("BtnVendedor"));
    BtnVendedor->setFocusPolicy(Qt::NoFocus);
    BtnVendedor->setMaximumWidth(30);
    auto *lv = new QHBoxLayout(PnlVendedor);
    lv->addWidget(DBEVendedor);
    lv->addWidget(BtnVendedor);
    lv->addWidget(DBTVendedor, 2);
    lv->addWidget(LblCanalVenda);
    lv->addWidget(DBECanalVenda);
    lv->addWidget(BtnCanalVenda);
    lv->addWidget(DBTCanalVenda, 1);
}

void TFrmMovVendaPagto::montaCliente(TClientDataSet &cab)
{
    // Customer.
    PnlCliente = new QGroupBox(QStringLiteral("Cliente"), this);
    PnlCliente->setObjectName(QStringLiteral("PnlCliente"));
    DBEColaborador = campoPagto(PnlCliente, "DBEColaborador", cab, "MOV_INC");
    DBEColaborador->setMaxLength(14);
    // Documents and foreign codes are typed in upper case.
    DigitaMaiusculas(DBEColaborador);
    DBCTipoColaborador = textoPagto(PnlCliente, "DBCTipoColaborador", cab, "MOV_TPC");
    DBCTipoColaborador->setMaximumWidth(60);
    DBENomeCliente = textoPagto(PnlCliente, "DBENomeCliente", cab, "COL_RAZ");
    BtnCartaoFidelidade = new QPushButton(QStringLiteral("F4-Cartão Fidelidade"), PnlCliente);
    BtnCartaoFidelidade->setObjectName(QStringLiteral("BtnCartaoFidelidade"));
    BtnCartaoFidelidade->setFocusPolicy(Qt::NoFocus);
    BtnCartaoFidelidade->setAutoDefault(false);
    CECartaoFidelidade = textoPagto(PnlCliente, "CECartaoFidelidade", cab, "MOV_CCF");
    CECartaoFidelidade->setToolTip(QStringLiteral("(-) Desconto do cartão"));
    CECartaoFidelidade->setMaximumWidth(90);
    auto *lcl = new QHBoxLayout(PnlCliente);
    lcl->addWidget(DBEColaborador, 1);
    lcl->addWidget(DBCTipoColaborador);
    lcl->addWidget(DBENomeCliente, 3);
    lcl->addWidget(BtnCartaoFidelidade);
    lcl->addWidget(CECartaoFidelidade);
}

// Builds the guide and observation rows but adds none of them to the layout, which it returns
// empty. montaDisposicao fills it, because the issuer row comes from the cheque page, which does
// not exist yet, and must stand first.
QVBoxLayout *TFrmMovVendaPagto::montaOutros(TClientDataSet &cab)
{
    // The other parties: the cheque issuer, the guide and the observation, one row each.
    PnlOutros = new QWidget(this);
    PnlOutros->setObjectName(QStringLiteral("PnlOutros"));
    auto *lo = new QVBoxLayout(PnlOutros);
    // No margins and no spacing, so that rows of the fixed height stack without gaps inside the
    // panel height given by Paineis.
    lo->setContentsMargins(0, 0, 0, 0);
    lo->setSpacing(0);
    const auto linhaOutros = [this](const char *nome, const QString &titulo) {
        auto *w = new QWidget(PnlOutros);
        w->setObjectName(QLatin1String(nome));
        w->setFixedHeight(TMovVendaPagtoRules::kAlturaLinhaPartes);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(6, 1, 6, 1);
        auto *r = new QLabel(titulo, w);
        r->setMinimumWidth(70);
        l->addWidget(r);
        return w;
    };
    PnlGuia = linhaOutros("PnlGuia", QStringLiteral("Guia"));
    DBEGuia = campoPagto(PnlGuia, "DBEGuia", cab, "MOV_ING");
    DBEGuia->setMaxLength(14);
    DBCTipoGuia = textoPagto(PnlGuia, "DBCTipoGuia", cab, "MOV_TPG");
    DBCTipoGuia->setMaximumWidth(60);
    BtnGuia = new QPushButton(QStringLiteral("..."), PnlGuia);
    BtnGuia->setObjectName(QStringLiteral("BtnGuia"));
    BtnGuia->setFocusPolicy(Qt::NoFocus);
    BtnGuia->setMaximumWidth(30);
    DBTGuia = textoPagto(PnlGuia, "DBTGuia", cab, "GUI_RAZ");
    DBTCodGuia = textoPagto(PnlGuia, "DBTCodGuia", cab, "GUI_CTD");
    DBTCodGuia->setMaximumWidth(80);
    // The cast holds because linhaOutros gives each row a QHBoxLayout; a change of layout there
    // has to be followed here and for PnlObs.
    auto *lg = static_cast<QHBoxLayout *>(PnlGuia->layout());
    lg->addWidget(DBEGuia, 1);
    lg->addWidget(DBCTipoGuia);
    lg->addWidget(BtnGuia);
    lg->addWidget(DBTGuia, 3);
    lg->addWidget(DBTCodGuia);
    PnlObs = linhaOutros("PnlObs", QStringLiteral("Observação"));
    DBEObs = campoPagto(PnlObs, "DBEObs", cab, "MOV_OB2");
    static_cast<QHBoxLayout *>(PnlObs->layout())->addWidget(DBEObs, 1);
    // Hidden only until the end of the constructor, which sets the visibility of the row from the
    // settings.
    PnlObs->hide();
    return lo;
}

QFont TFrmMovVendaPagto::montaTotais(TClientDataSet &cab)
{
    // Totals.
    PnlTotais = new QGroupBox(this);
    PnlTotais->setObjectName(QStringLiteral("PnlTotais"));
    DBCProduto = textoPagto(PnlTotais, "DBCProduto", cab, "LIQUIDO");
    DBEAcrescimo = campoPagto(PnlTotais, "DBEAcrescimo", cab, "MOV_ACR");
    DBEPerAcrescimo = campoPagto(PnlTotais, "DBEPerAcrescimo", cab, "CDP_ACR");
    DBEDesconto = campoPagto(PnlTotais, "DBEDesconto", cab, "MOV_DES");
    DBEPerDesconto = campoPagto(PnlTotais, "DBEPerDesconto", cab, "CDP_DES");
    DBEFrete = campoPagto(PnlTotais, "DBEFrete", cab, "MOV_VFR");
    DBCVenda = textoPagto(PnlTotais, "DBCVenda", cab, "TOTALPAGAR");
    // The total starts as a display field and is opened for typing here: editable, reachable by
    // Tab and coloured like the discount field. It still does not write to the dataset; saiValor
    // reads its text and hands the amount to the rules.
    DBCVenda->setReadOnly(false);
    DBCVenda->setFocusPolicy(Qt::StrongFocus);
    DBCVenda->setPalette(DBEDesconto->palette());
    for (TDBEdit *e : {DBEAcrescimo, DBEPerAcrescimo, DBEDesconto, DBEPerDesconto, DBEFrete})
        e->setAlignment(Qt::AlignRight);
    for (QLineEdit *e : {DBCProduto, DBCVenda})
        e->setAlignment(Qt::AlignRight);
    QFont grande = DBCVenda->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    DBCVenda->setFont(grande);
    PnlBaseProduto = new QWidget(PnlTotais);
    PnlBaseProduto->setObjectName(QStringLiteral("PnlBaseProduto"));
    LblBaseProduto = new QLabel(PnlBaseProduto);
    LblBaseProduto->setObjectName(QStringLiteral("LblBaseProduto"));
    auto *lb = new QHBoxLayout(PnlBaseProduto);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->addWidget(LblBaseProduto);
    auto *lt = new QGridLayout(PnlTotais);
    lt->addWidget(rotulo(PnlTotais, QStringLiteral("Total dos produtos"), DBCProduto), 0, 0);
    lt->addWidget(DBCProduto, 0, 1);
    lt->addWidget(rotulo(PnlTotais, QStringLiteral("(+) Acréscimo"), DBEAcrescimo), 1, 0);
    lt->addWidget(DBEAcrescimo, 1, 1);
    lt->addWidget(DBEPerAcrescimo, 1, 2);
    lt->addWidget(rotulo(PnlTotais, QStringLiteral("(-) Desconto"), DBEDesconto), 2, 0);
    lt->addWidget(DBEDesconto, 2, 1);
    lt->addWidget(DBEPerDesconto, 2, 2);
    // Spans all three columns. The constructor shows the row only when BaseRestrita() says so.
    lt->addWidget(PnlBaseProduto, 3, 0, 1, 3);
    lt->addWidget(rotulo(PnlTotais, QStringLiteral("(+) Frete nota"), DBEFrete), 4, 0);
    lt->addWidget(DBEFrete, 4, 1);
    lt->addWidget(rotulo(PnlTotais, QStringLiteral("Total a pagar"), DBCVenda), 5, 0);
    lt->addWidget(DBCVenda, 5, 1, 1, 2);
    // The empty row 6 takes the spare height, so rows 0 to 5 stay together at the top.
    lt->setRowStretch(6, 1);
    return grande;
}

// Chains the instalments to the view: dataset, TDataSetModel, TParcelasPagtoModelo, table. The
// delegate is returned because ligaSinais has to connect its closeEditor signal.
QAbstractItemDelegate *TFrmMovVendaPagto::montaParcelas(TMovVendaPagtoRules &rules, VendaEmCurso &venda)
{
    // Instalments.
    PnlParcela = new QGroupBox(this);
    PnlParcela->setObjectName(QStringLiteral("PnlParcela"));
    DBGParcelas = new QTableView(PnlParcela);
    DBGParcelas->setObjectName(QStringLiteral("DBGParcelas"));
    m_modeloParcelas = new TDataSetModel(&venda.CDSParcelas(), this);
    // The dataset model has to allow editing as a whole; the proxy's flags then lock single rows
    // and columns.
    m_modeloParcelas->setEditable(true);
    m_grade = new TParcelasPagtoModelo(m_modeloParcelas, rules, this);
    DBGParcelas->setModel(m_grade);
    auto *delegate = new TParcelasPagtoDelegate(*m_grade, rules, this);
    DBGParcelas->setItemDelegate(delegate);
    DBGParcelas->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGParcelas->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGParcelas->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    DBGParcelas->verticalHeader()->hide();
    DBGParcelas->horizontalHeader()->setStretchLastSection(true);
    // "Dias" follows the number, as the cashier reads the grid; the columns come back on every
    // rebuild of the instalments.
    const auto ordena = [this] {
        QHeaderView *h = DBGParcelas->horizontalHeader();
        h->setVisible(true);
        // Moves only the visual position; the logical column numbers of the model stay. If the
        // fields arrive as number, due date, days, the days go from visual place 2 to 1 and the
        // grid reads F6, Dias, Vencimento. This is why proximaColuna steps through visual indexes.
        if (const int dias = m_grade->Coluna(QStringLiteral("CALCDIAS")); dias >= 0 && h->visualIndex(dias) != 1)
            h->moveSection(h->visualIndex(dias), 1);
        // The method column has no width here because the last section stretches over what is
        // left.
        for (const auto &[campo, largura] : std::initializer_list<std::pair<const char *, int>>{
                 {"MOP_NRO", 40}, {"CALCDIAS", 50}, {"MOP_DTV", 95}, {"MOP_VLR", 95}})
            if (const int c = m_grade->Coluna(QLatin1String(campo)); c >= 0)
                h->resizeSection(c, largura);
    };
    connect(m_grade, &QAbstractItemModel::modelReset, this, ordena);
    connect(m_grade, &QAbstractItemModel::columnsInserted, this, ordena);
    // Called once by hand, since the model was filled before the two signals above were connected.
    ordena();
    // Lets the form's eventFilter see Enter, Tab and "-" before the table acts on them.
    DBGParcelas->installEventFilter(this);
    auto *lp = new QVBoxLayout(PnlParcela);
    lp->addWidget(DBGParcelas);

    // The deposit or PIX account of the current instalment.
    PnlDepositoConta = new QWidget(PnlParcela);
    PnlDepositoConta->setObjectName(QStringLiteral("PnlDepositoConta"));
    // Bound to the instalments and not to the header, so it shows and edits the account of
    // whichever instalment is current. mostraDivide shows the panel for methods 8 and 9 only.
    DBEContaDeposito = campoPagto(PnlDepositoConta, "DBEContaDeposito", venda.CDSParcelas(), "MOP_CTA");
    DBEContaDeposito->setMaximumWidth(80);
    BtnContaDeposito = new QPushButton(QStringLiteral("..."), PnlDepositoConta);
    BtnContaDeposito->setObjectName(QStringLiteral("BtnContaDeposito"));
    BtnContaDeposito->setFocusPolicy(Qt::NoFocus);
    BtnContaDeposito->setMaximumWidth(30);
    DBTContaDeposito = textoPagto(PnlDepositoConta, "DBTContaDeposito", venda.CDSParcelas(), "CTA_NOM");
    auto *lcd = new QHBoxLayout(PnlDepositoConta);
    lcd->setContentsMargins(0, 0, 0, 0);
    lcd->addWidget(new QLabel(QStringLiteral("Conta"), PnlDepositoConta));
    lcd->addWidget(DBEContaDeposito);
    lcd->addWidget(BtnContaDeposito);
    lcd->addWidget(DBTContaDeposito, 1);
    lp->addWidget(PnlDepositoConta);
    connect(BtnContaDeposito, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnContaDepositoClick);
    return delegate;
}

void TFrmMovVendaPagto::montaTroco(TClientDataSet &cab, const QFont &grande)
{
    // Change.
    PnlTroco = new QWidget(this);
    PnlTroco->setObjectName(QStringLiteral("PnlTroco"));
    LblTroco = new QLabel(QStringLiteral("Troco"), PnlTroco);
    LblTroco->setObjectName(QStringLiteral("LblTroco"));
    DBCTroco = textoPagto(PnlTroco, "DBCTroco", cab, "Troco");
    DBCTroco->setAlignment(Qt::AlignRight);
    DBCTroco->setFont(grande);
    DBCTipoTroco = new QComboBox(PnlTroco);
    DBCTipoTroco->setObjectName(QStringLiteral("DBCTipoTroco"));
    // The position of each entry is the code kept in MOV_TTC: the activated handler stores the
    // index and mostraTroco selects by it. Entries must stay in the order of their numbers,
    // without gaps.
    DBCTipoTroco->addItems({QStringLiteral("0-Não Definido"), QStringLiteral("1-Dinheiro (Caixa)"),
                            QStringLiteral("2-Crédito")});
    auto *ltr = new QHBoxLayout(PnlTroco);
    ltr->setContentsMargins(0, 0, 0, 0);
    ltr->addWidget(LblTroco);
    ltr->addWidget(DBCTroco, 1);
    ltr->addWidget(DBCTipoTroco);
}

void TFrmMovVendaPagto::montaBotoes()
{
    // Buttons.
    PnlBotoes = new QWidget(this);
    PnlBotoes->setObjectName(QStringLiteral("PnlBotoes"));
    BtnDivide = new QPushButton(QStringLiteral("F2-Divide entrada"), PnlBotoes);
    BtnDivide->setObjectName(QStringLiteral("BtnDivide"));
    BtnConfirma = new QPushButton(QStringLiteral("F8-Confirma"), PnlBotoes);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnRetorna = new QPushButton(QStringLiteral("Esc-Retorna"), PnlBotoes);
    BtnRetorna->setObjectName(QStringLiteral("BtnRetorna"));
    // These buttons never take the focus, so a click leaves an open grid editor open;
    // BtnConfirmaClick therefore brings its value in first. Without auto-default, Enter in a field
    // does not press them either.
    for (QPushButton *b : {BtnDivide, BtnConfirma, BtnRetorna}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto *lbt = new QHBoxLayout(PnlBotoes);
    lbt->setContentsMargins(0, 0, 0, 0);
    lbt->addWidget(BtnDivide);
    lbt->addStretch();
    lbt->addWidget(BtnConfirma);
    lbt->addWidget(BtnRetorna);
}

void TFrmMovVendaPagto::montaCredito(TMovVendaPagtoRules &rules, VendaEmCurso &venda)
{
    // The customer's credit and the cheque page.
    m_credito = std::make_unique<TMovVendaPagtoCreditoRules>(rules.Dm(), venda, rules, rules.Servicos());
    PnlCredito = new TPnlCreditoPagto(this, *m_credito);
    PagCheque =
        new TPagChequePagto(this, rules.Dm(), venda, rules.Servicos(), TOpcoesCheque::Estacao(rules.Dm().Sistema()));
    // Stays hidden until mostraDivide finds a current instalment of method 2.
    PagCheque->hide();
    // A changed credit deduction affects what is left to pay, so the split button and the change
    // are brought up to date at once.
    connect(PnlCredito, &TPnlCreditoPagto::abatimentoAlterado, this, [this] {
        mostraDivide();
        mostraTroco();
    });
}

// Places panels that already exist. The left side holds totals, credit and balances; the right
// side holds instalments, cheque page and change, with widths in the ratio 2 to 3.
void TFrmMovVendaPagto::montaDisposicao(QVBoxLayout *lo)
{
    auto *direita = new QVBoxLayout;
    direita->addWidget(PnlParcela, 1);
    direita->addWidget(PagCheque);
    direita->addWidget(PnlTroco);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(PnlTotais, 1);
    esquerda->addWidget(PnlCredito);
    esquerda->addWidget(montaSaldos());
    auto *meio = new QHBoxLayout;
    meio->addLayout(esquerda, 2);
    meio->addLayout(direita, 3);
    auto *l = new QVBoxLayout(this);
    l->addWidget(PnlCondicao);
    l->addWidget(PnlForma);
    l->addWidget(PnlVendedor);
    l->addWidget(PnlCliente);
    l->addWidget(PnlOutros);
    l->addLayout(meio, 1);
    l->addWidget(PnlBotoes);
    // The sale's issuer is a party of the sale, typed under the customer.
    PagCheque->PnlEmitente->setParent(PnlOutros);
    // Title and frame are removed, and a label of the same width as in the other rows is put in
    // front, so the group box looks like one more row.
    if (auto *g = qobject_cast<QGroupBox *>(PagCheque->PnlEmitente)) {
        g->setTitle(QString());
        g->setFlat(true);
        g->setStyleSheet(QStringLiteral("QGroupBox#PnlEmitente { border: 0; margin: 0; padding: 0; }"));
        if (auto *le = qobject_cast<QHBoxLayout *>(g->layout())) {
            le->setContentsMargins(6, 1, 6, 1);
            auto *r = new QLabel(QStringLiteral("Emitente"), g);
            r->setMinimumWidth(70);
            le->insertWidget(0, r);
        }
    }
    PagCheque->PnlEmitente->setFixedHeight(TMovVendaPagtoRules::kAlturaLinhaPartes);
    // The rows go in from top to bottom as issuer, guide, observation, the same order as the tab
    // order set below.
    lo->addWidget(PagCheque->PnlEmitente);
    lo->addWidget(PnlGuia);
    lo->addWidget(PnlObs);
    // Enter and Tab go through the parties in the rows' order.
    setTabOrder(DBEColaborador, PnlCredito->BtnCredito);
    setTabOrder(PnlCredito->BtnCredito, PagCheque->DBEEmitente);
    setTabOrder(PagCheque->DBEEmitente, DBEGuia);
    resize(860, TMovVendaPagtoRules::kAlturaFormulario);
}

// Ties the finished widgets to their handlers: buttons, function keys, focus changes, grid editor,
// and the current row in both directions.
void TFrmMovVendaPagto::ligaSinais(VendaEmCurso &venda, TClientDataSet &cab, QAbstractItemDelegate *delegate)
{
    connect(BtnForma, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnFormaClick);
    connect(BtnDivide, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnDivideClick);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnConfirmaClick);
    connect(BtnCartaoFidelidade, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnCartaoFidelidadeClick);
    connect(BtnCanalVenda, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnCanalVendaClick);
    connect(BtnVendedor, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnVendedorClick);
    connect(BtnGuia, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnGuiaClick);
    connect(BtnRetorna, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnRetornaClick);
    // activated comes only from the user's choice, not from setCurrentIndex, so mostraTroco can
    // update the list without writing the value back.
    connect(DBCTipoTroco, &QComboBox::activated, this, [this](int tipo) {
        TClientDataSet &c = m_venda.CDSCadastro();
        if (editandoPagto(c))
            c.FieldByName(QStringLiteral("MOV_TTC"))->SetAsInteger(tipo);
    });
    // The shortcut belongs to the window, so a function key works from any field of the form. The
    // handlers below check the button or panel first, so a key does nothing where its control is
    // hidden or disabled.
    const auto atalho = [this](Qt::Key tecla, auto acao) {
        auto *s = new QShortcut(QKeySequence(tecla), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, acao);
    };
    atalho(Qt::Key_F2, [this] {
        if (BtnDivide->isEnabled() && BtnDivide->isVisible())
            BtnDivide->click();
    });
    atalho(Qt::Key_F6, [this] {
        if (DBGParcelas->isEnabled() && DBGParcelas->isVisible() && PnlParcela->isVisible())
            DBGParcelas->setFocus();
    });
    atalho(Qt::Key_F8, [this] {
        if (BtnConfirma->isEnabled() && BtnConfirma->isVisible())
            BtnConfirma->click();
    });
    // The cheque page of a cheque instalment: F3 enters it, F7 reads the cheque, F9 prints it.
    atalho(Qt::Key_F3, [this] {
        if (!PagCheque->isVisible())
            return;
        // Page 0 has to be in front before one of its fields can take the focus: the reader's
        // capture field when its panel shows, else the bank.
        PagCheque->setCurrentIndex(0);
        if (PagCheque->PnlLeitora->isVisible())
            PagCheque->DBECaptura->setFocus();
        else
            PagCheque->DBEBanco->setFocus();
    });
    atalho(Qt::Key_F7, [this] {
        if (PagCheque->isVisible() && PagCheque->BtnLeitura->isEnabled())
            PagCheque->BtnLeituraClick();
    });
    atalho(Qt::Key_F9, [this] {
        if (PagCheque->isVisible() && PagCheque->BtnImprime->isEnabled())
            PagCheque->BtnImprimeClick();
    });
    // Leaving a typed field acts on its value, as the cashier expects from Enter or Tab.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        // The signal covers the whole application. Nothing is done when the focus goes to another
        // window or to none, so opening a message or a list does not count as leaving the field.
        if (!agora || agora->window() != this)
            return;
        // Editors opened inside the table count as the grid, so going from a cell to its editor
        // and back is neither an exit nor an entry.
        const auto naGrade = [this](QWidget *w) { return w && (w == DBGParcelas || DBGParcelas->isAncestorOf(w)); };
        // The grid is checked first. If its rules refuse, DBGParcelasExit has already put the
        // focus back, and the remaining steps must not run for a field that was not really
        // entered.
        if (naGrade(antes) && !naGrade(agora)) {
            if (!DBGParcelasExit())
                return;
        }
        // The field left acts before the grid is entered, so its instalments are the
        // condition's again when the cashier starts typing in them.
        if (antes == DBEForma)
            DBEFormaExit();
        else if (antes == DBEVendedor)
            DBEVendedorExit();
        else if (antes == DBEColaborador)
            DBEColaboradorExit();
        else if (antes == DBEGuia)
            DBEGuiaExit();
        else if (antes == DBEContaDeposito)
            DBEContaDepositoExit();
        else if (antes == DBECanalVenda)
            DBECanalVendaExit();
        else if (antes == DBEFrete)
            RecalculaTotalPagamento();
        else if (antes == DBEAcrescimo || antes == DBEPerAcrescimo || antes == DBEDesconto || antes == DBEPerDesconto
                 || antes == DBCVenda)
            saiValor(antes);
        // An exit method may have moved the focus by a refusal or a list. The entry value is taken
        // only if the field is still the focused one; otherwise the value of the wrong field would
        // be remembered.
        if (agora == QApplication::focusWidget())
            entraValor(agora);
        // Asks for the present focus and not for agora, for the same reason: the exit just run may
        // have sent the cashier elsewhere.
        if (!naGrade(antes) && naGrade(QApplication::focusWidget()))
            DBGParcelasEnter();
        // The grid or a field left on the way into the cheque page posts the instalments after
        // the page put them into edit: without this the bank typed there went nowhere.
        if (PagCheque && !(antes && PagCheque->isAncestorOf(antes)) && PagCheque->isAncestorOf(agora))
            PagCheque->PagChequeEnter();
    });
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint dica) {
                TClientDataSet &p = m_venda.CDSParcelas();
                // Esc in an editor undoes the whole row's edit. Every other way of closing posts
                // the row, so the rules of the dataset see the value at once.
                if (dica == QAbstractItemDelegate::RevertModelCache) {
                    if (editandoPagto(p))
                        p.Cancel();
                    return;
                }
                // A row that cannot be posted is reported and the cell stays current; the step to
                // the next column below is skipped.
                try {
                    if (editandoPagto(p))
                        p.Post();
                } catch (const std::exception &) {
                    Messages::caughtError();
                    return;
                }
                // Enter in an editor is Tab, as anywhere in the grid.
                if (dica == QAbstractItemDelegate::SubmitModelCache)
                    QTimer::singleShot(0, this, [this] { proximaColuna(); });
            });
    // The column entered is the one the instalment rules re-spread after its edit: without it a
    // changed value never reached the following instalments.
    connect(DBGParcelas->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &antes) {
                // Selecting the same cell again is not a new entry, so the value remembered for it
                // is not overwritten.
                if (!atual.isValid()
                    || (antes.isValid() && antes.column() == atual.column() && antes.row() == atual.row()))
                    return;
                m_venda.mEntradaGrid = m_grade->Campo(atual.column());
                // For the value column the amount found on entry is kept too, before the cashier
                // changes it. A null amount is kept as zero.
                if (m_venda.mEntradaGrid == QLatin1String("MOP_VLR")) {
                    const QVariant v = m_grade->valor(atual.row(), QStringLiteral("MOP_VLR"));
                    m_venda.mEntradaGridVlr = v.isNull() ? Currency() : v.value<Currency>();
                }
            });
    // The grid's current row is the dataset's current instalment, both ways.
    connect(DBGParcelas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                TClientDataSet &p = m_venda.CDSParcelas();
                // The comparison stops an echo: moving the dataset makes it signal a new current
                // row, and the handler below would otherwise move the grid again.
                if (atual.isValid() && p.Active() && p.currentViewRow() != atual.row())
                    p.moveToViewRow(atual.row());
                mostraDivide();
            });
    connect(&venda.CDSParcelas(), &TClientDataSet::currentChanged, this, [this](int linha) {
        // When the dataset moves by itself, the grid follows to that row and keeps its column.
        // Without a current cell it lands on the value column.
        const QModelIndex atual = DBGParcelas->currentIndex();
        if (linha >= 0 && (!atual.isValid() || atual.row() != linha))
            DBGParcelas->setCurrentIndex(
                m_grade->index(linha, atual.isValid() ? atual.column() : m_grade->Coluna(QStringLiteral("MOP_VLR"))));
        mostraDivide();
    });
    // The split button depends on the state as well as on the row: it is off while an instalment
    // is being edited.
    connect(&venda.CDSParcelas(), &TClientDataSet::stateChanged, this, [this](int) { mostraDivide(); });
    for (auto sinal : {&TClientDataSet::dataSetChanged})
        connect(&cab, sinal, this, &TFrmMovVendaPagto::mostraTroco);
    connect(&cab, &TClientDataSet::rowChanged, this, [this](int) { mostraTroco(); });
}

TFrmMovVendaPagto::~TFrmMovVendaPagto() = default;

void TFrmMovVendaPagto::FormShow()
{
    // A till's small screen takes the whole form: smaller, and kept inside the screen.
    if (const QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        // The frame is what the window adds around the form. On a free area of 800 by 600 with a
        // frame of 16 by 39, the form may have at most 784 by 561, so a width of 860 shrinks to
        // 784.
        const QSize moldura = frameGeometry().size() - size();
        resize(std::min(width(), area.width() - moldura.width()), std::min(height(), area.height() - moldura.height()));
    }
    TFrmlibFormZelto::FormShow();
    if (const QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        const QRect f = frameGeometry();
        // QRect::right() is left plus width minus 1, hence the + 1. With an area from 0 to 1023
        // and a frame 860 wide, the left edge may go up to 164. The inner std::max keeps the upper
        // limit from falling below the lower one, which std::clamp requires.
        move(std::clamp(f.left(), area.left(), std::max(area.left(), area.right() + 1 - f.width())),
             std::clamp(f.top(), area.top(), std::max(area.top(), area.bottom() + 1 - f.height())));
        MantemMolduraNaTela(this, area);
    }
    const bool desconto = m_rules.DescontoHabilitado();
    DBEDesconto->setEnabled(desconto);
    DBEPerDesconto->setEnabled(desconto);
    DBEForma->setEnabled(true);
    // The grid gets the pick list of the current method before anything below validates that
    // method or moves the focus.
    AtualizaFormasPagamento();
    TClientDataSet &cab = m_venda.CDSCadastro();
    // A method already in the sale is checked as if it had just been typed. An empty one sends the
    // cashier to the field and opens the list.
    if (!textoCampo(cab, "MOV_FPA").isEmpty()) {
        DBEFormaExit();
        // A value above 0 in MOV_FLJ fixes the method: field and button are both disabled, and the
        // cursor starts at the seller.
        if (cab.FieldByName(QStringLiteral("MOV_FLJ"))->AsInteger() > 0) {
            DBEForma->setEnabled(false);
            BtnForma->setEnabled(false);
            DBEVendedor->setFocus();
        } else {
            DBEForma->setFocus();
        }
    } else {
        DBEForma->setFocus();
        // The method list opens once the form is on the screen.
        QTimer::singleShot(0, this, [this] {
            // The timer fires later, when the form may already have been closed.
            if (isVisible())
                BtnForma->click();
        });
    }
    // Comes after the method, because taking over the buyer runs the full customer exit, with its
    // recalculation and possible messages.
    assumeDocumentoComprador();
    atualizaIndicadores(true);
}

void TFrmMovVendaPagto::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Goes through the button so that Esc, the mouse and reject() all end in BtnRetornaClick.
        BtnRetorna->click();
        return;
    }
    TFrmlibFormZelto::FormKeyPress(event);
}

// QDialog calls this when the window is closed by its frame, so that way out is also subject to
// Retorna().
void TFrmMovVendaPagto::reject() { BtnRetornaClick(); }

void TFrmMovVendaPagto::BtnRetornaClick()
{
    // The rules may refuse to let the payment go; then the form stays open with their message. The
    // base's reject() is called by name below, because the override would lead straight back here.
    const Result<> r = m_rules.Retorna();
    if (!r) {
        Messages::information(r.message());
        return;
    }
    TFrmlibFormZelto::reject();
}

bool TFrmMovVendaPagto::eventFilter(QObject *watched, QEvent *event)
{
    // Catches the keys of the table itself. Returning true keeps the table's own handling of Enter
    // and Tab from running as well.
    if (watched == DBGParcelas && event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter || tecla->key() == Qt::Key_Tab) {
            // From an open editor the key only comes up here: the editor posts and moves on itself.
            if (QApplication::focusWidget() != DBGParcelas)
                return true;
            // Enter and Tab post the row and move on to the next column, never out of the grid.
            TClientDataSet &p = m_venda.CDSParcelas();
            try {
                if (editandoPagto(p))
                    p.Post();
            } catch (const std::exception &) {
                Messages::caughtError();
                return true;
            }
            proximaColuna();
            return true;
        }
        // Eaten before it can open an editor, since the grid starts editing on any key.
        if (tecla->text() == QLatin1String("-"))
            return true;
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}

// Steps in the order seen on the screen. With five columns, visual place 1 goes to 2; place 4 is
// the last, so the next row's first column follows. On the last cell of the last row nothing
// moves. Without a current cell visual is -1, and the step leads to the first cell.
void TFrmMovVendaPagto::proximaColuna()
{
    const QModelIndex atual = DBGParcelas->currentIndex();
    QHeaderView *h = DBGParcelas->horizontalHeader();
    const int visual = atual.isValid() ? h->visualIndex(atual.column()) : -1;
    if (visual + 1 < m_grade->columnCount())
        DBGParcelas->setCurrentIndex(m_grade->index(std::max(atual.row(), 0), h->logicalIndex(visual + 1)));
    else if (atual.row() + 1 < m_grade->rowCount())
        DBGParcelas->setCurrentIndex(m_grade->index(atual.row() + 1, h->logicalIndex(0)));
}

void TFrmMovVendaPagto::DBGParcelasEnter()
{
    // Rebuilt instalments lose the grid's cell: the value is where the cashier types.
    const QModelIndex atual = DBGParcelas->currentIndex();
    // The number column cannot be typed in, so an entry there is moved to the value column of the
    // same row.
    if (!atual.isValid() || m_grade->Campo(atual.column()) == QLatin1String("MOP_NRO"))
        DBGParcelas->setCurrentIndex(
            m_grade->index(atual.isValid() ? atual.row() : 0, m_grade->Coluna(QStringLiteral("MOP_VLR"))));
    // Pairs each EntraGrade with a SaiGrade: DBGParcelasExit does nothing unless this was set.
    m_naGrade = true;
    m_rules.EntraGrade();
}

// Returns true when the grid may be left. On a refusal or an error it reports, takes the focus
// back and leaves m_naGrade set, so the next attempt to leave is checked again.
bool TFrmMovVendaPagto::DBGParcelasExit()
{
    if (!m_naGrade)
        return true;
    Result<> r;
    try {
        r = m_rules.SaiGrade();
    } catch (const std::exception &) {
        Messages::caughtError();
        DBGParcelas->setFocus();
        return false;
    }
    if (!r) {
        Messages::information(r.message());
        DBGParcelas->setFocus();
        return false;
    }
    m_naGrade = false;
    return true;
}

// Validates the typed method. An allowed code gets its name into the header before the rules run;
// a code that is not allowed opens the method list instead of showing an error.
void TFrmMovVendaPagto::DBEFormaExit()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editandoPagto(cab))
        return;
    const QString forma = DBEForma->text().trimmed();
    if (m_rules.FormaPermitida(forma)) {
        cab.FieldByName(QStringLiteral("FPA_NOM"))->SetAsString(m_rules.NomeForma(forma.toInt()));
        ValidaFormaPagamento();
        return;
    }
    BtnForma->click();
}

void TFrmMovVendaPagto::BtnFormaClick()
{
    DBEForma->setFocus();
    TFrmCadFormaPagto escolha(this, m_rules.FormasEscolha());
    // The condition's method (or the one typed) that this sale may not take.
    const QString pedida = DBEForma->text().trimmed();
    // The list shows which method was turned down, as code and name, for example "3 - Cartão" if 3
    // has that name. A code without a name is shown alone.
    if (!pedida.isEmpty() && !m_rules.FormaPermitida(pedida)) {
        const QString nome = m_rules.NomeForma(pedida.toInt()).trimmed();
        escolha.SetRecusada(nome.isEmpty() ? pedida : pedida + QStringLiteral(" - ") + nome);
    }
    // Closing the list without a choice writes nothing; the typed text is still in the field.
    if (Messages::execModal(&escolha) != QDialog::Accepted) {
        DBEForma->setFocus();
        return;
    }
    TClientDataSet &cab = m_venda.CDSCadastro();
    // Fields can be written only while the dataset is being edited, so a header in browse state is
    // put into edit first.
    if (cab.State() == dsBrowse)
        cab.Edit();
    const int codigo = escolha.FPA_COD();
    cab.FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(QString::number(codigo));
    cab.FieldByName(QStringLiteral("FPA_NOM"))->SetAsString(m_rules.NomeForma(codigo));
    DBEForma->Refresh();
    ValidaFormaPagamento();
    // Moving on to the grid also leaves DBEForma, so the chosen method passes through the same
    // exit handling as a typed one.
    DBGParcelas->setFocus();
}

void TFrmMovVendaPagto::ValidaFormaPagamento()
{
    Result<> r;
    try {
        r = m_rules.ValidaFormaPagamento();
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // A refused method is wiped as code and name together, so no name stays beside an empty code,
    // and the cursor returns to the field. An empty message means that there is nothing to tell.
    if (!r) {
        if (!r.message().isEmpty())
            Messages::information(r.message());
        TClientDataSet &cab = m_venda.CDSCadastro();
        cab.FieldByName(QStringLiteral("MOV_FPA"))->Clear();
        cab.FieldByName(QStringLiteral("FPA_NOM"))->Clear();
        DBEForma->Refresh();
        DBEForma->setFocus();
        return;
    }
    AtualizaFormasPagamento();
}

// Brings everything that depends on the header method into line: the pick list of the grid, the
// issuer's controls, and the panels of the current instalment. Nothing happens while the header is
// not being edited.
void TFrmMovVendaPagto::AtualizaFormasPagamento()
{
    if (!editandoPagto(m_venda.CDSCadastro()))
        return;
    m_grade->SetFormas(m_rules.FormasParcela(DBEForma->text()));
    PnlParcela->setEnabled(true);
    // The issuer's three controls belong to the cheque page object although they are shown in the
    // party rows, so they are switched here one by one.
    const bool emitente = m_rules.EmitenteHabilitado(DBEForma->text());
    for (QWidget *w : std::initializer_list<QWidget *>{PagCheque->DBEEmitente, PagCheque->DBTEmitente, PagCheque->BtnEmitente})
        w->setEnabled(emitente);
    FormaConfigurada();
    mostraDivide();
}

// Has the rules work out the total again and then refreshes the change and the indicators. The
// refresh also runs after an error, so the screen shows what the dataset then holds.
void TFrmMovVendaPagto::RecalculaTotalPagamento()
{
    try {
        m_rules.RecalculaTotalPagamento();
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    mostraTroco();
    atualizaIndicadores(false);
}

// Remembers what a field held when it was entered, so that its exit can hand the rules the old
// value. One m_valorEnt serves several fields because only one has the focus at a time; the
// discount percentage has its own variable.
void TFrmMovVendaPagto::entraValor(QWidget *campo)
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const auto valor = [&cab](const char *c) { return cab.FieldByName(QLatin1String(c))->AsCurrency(); };
    if (campo == DBEColaborador)
        m_entCliente = textoCampo(cab, "MOV_INC");
    else if (campo == DBEVendedor)
        m_entVendedor = textoCampo(cab, "MOV_FUN");
    else if (campo == DBEAcrescimo)
        m_valorEnt = valor("MOV_ACR");
    else if (campo == DBEPerAcrescimo)
        m_valorEnt = valor("CDP_ACR");
    else if (campo == DBEDesconto)
        m_valorEnt = valor("MOV_DES");
    else if (campo == DBEPerDesconto)
        m_valorEntDesc = valor("CDP_DES");
    else if (campo == DBCVenda)
        m_valorEnt = valor("TOTALPAGAR");
}

void TFrmMovVendaPagto::saiValor(QWidget *campo)
{
    // m_voltaFoco is set while the code itself moves the focus. Without it, the field losing the
    // focus would be validated again and could repeat its message.
    if (m_voltaFoco)
        return;
    Result<> r;
    try {
        if (campo == DBEAcrescimo)
            r = m_rules.AcrescimoValor(m_valorEnt);
        else if (campo == DBEPerAcrescimo)
            r = m_rules.AcrescimoPercentual(m_valorEnt);
        else if (campo == DBEDesconto)
            r = m_rules.DescontoValor(m_valorEnt);
        else if (campo == DBEPerDesconto)
            r = m_rules.RecalculaDescontoCondicao(false, m_valorEntDesc);
        else if (campo == DBCVenda) {
            // The total is no bound field, so its text is parsed here. Text that is no amount
            // falls back to the value on entry: entered at 100,00 and left as "abc", the rules get
            // 100,00 twice, that is, no change.
            Currency total;
            if (!TryStrToCurr(DBCVenda->text().trimmed(), &total))
                total = m_valorEnt;
            r = m_rules.TotalPagar(total, m_valorEnt);
        }
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // Amount, percentage and total depend on each other, so a change in one redraws them all. This
    // happens before the refusal is shown, so the message stands beside current values.
    for (TDBEdit *e : {DBEAcrescimo, DBEPerAcrescimo, DBEDesconto, DBEPerDesconto})
        e->Refresh();
    static_cast<TDBTextoPagto *>(DBCVenda)->Mostra();
    mostraTroco();
    if (r)
        return;
    Messages::information(r.message());
    // The rules name the field to return to by its object name, and it may differ from the one
    // just left. A hidden or disabled field is not focused.
    if (auto *foco = findChild<QWidget *>(m_rules.Foco()); foco && foco->isEnabled() && foco->isVisible()) {
        // Set only around setFocus, because Qt delivers focusChanged within that call.
        m_voltaFoco = true;
        foco->setFocus();
        m_voltaFoco = false;
        // The next exit must start from what the dataset holds now, so the entry value is taken
        // again.
        entraValor(foco);
    }
}

// Common answer to a refusal by the party rules: tell the text if there is one, empty the field if
// Limpa() says so, and put the cursor where Foco() points.
void TFrmMovVendaPagto::recusaParte(const QString &texto)
{
    if (!texto.isEmpty())
        Messages::information(texto);
    QWidget *foco = findChild<QWidget *>(m_partes->Foco());
    if (auto *e = qobject_cast<TDBEdit *>(foco); e && m_partes->Limpa()) {
        e->clear();
        if (TField *f = m_venda.CDSCadastro().FindField(e == DBEColaborador ? QStringLiteral("MOV_INC") : QString()))
            f->Clear();
    }
    if (foco && foco->isEnabled() && foco->isVisible()) {
        // Keeps the exit method of the field that is losing the focus from running during this
        // move.
        m_voltaFoco = true;
        foco->setFocus();
        m_voltaFoco = false;
    }
}

// Hands the rules the seller on entry and a function that asks for the password. The rules decide
// whether it is called; the box itself stays on this side. A failure refuses the seller, while a
// value of true asks for the list.
void TFrmMovVendaPagto::DBEVendedorExit()
{
    if (m_voltaFoco)
        return;
    Result<bool> r = false;
    try {
        r = m_partes->SaiVendedor(m_entVendedor, [](QString &senha) {
            InputRequest pedido;
            pedido.caption = QStringLiteral("Senha");
            pedido.prompt = QStringLiteral("Digite a senha do vendedor: ");
            pedido.passwordChar = QLatin1Char('*');
            const InputReply resposta = Messages::input(pedido);
            senha = resposta.text;
            // False tells the rules that the cashier cancelled, which an empty password alone
            // would not show.
            return resposta.accepted;
        });
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    DBEVendedor->Refresh();
    if (!r) {
        recusaParte(r.message());
        return;
    }
    // An accepted seller becomes the value that the next exit is compared with.
    m_entVendedor = textoCampo(m_venda.CDSCadastro(), "MOV_FUN");
    // A code that is no seller's opens the salespeople list.
    if (r.value())
        BtnVendedorClick();
}

void TFrmMovVendaPagto::BtnVendedorClick()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    FuncionarioEscolhido escolhido;
    if (!escolheFuncionario(true, true, escolhido)) {
        // No seller is kept from a code that is none; the confirmation asks for one where the
        // shop wants it, so the cashier is not held in the field.
        const QString codigo = textoCampo(cab, "MOV_FUN");
        if (editandoPagto(cab) && !codigo.isEmpty() && m_rules.VendedorAtivo(codigo).isEmpty())
            for (const char *c : {"MOV_FUN", "FUN_NOM"})
                cab.FieldByName(QLatin1String(c))->Clear();
        DBEVendedor->Refresh();
        m_entVendedor = textoCampo(cab, "MOV_FUN");
        return;
    }
    // The choice is written like typed input, so the header has to be in edit first.
    if (cab.State() == dsBrowse)
        cab.Edit();
    cab.FieldByName(QStringLiteral("MOV_FUN"))->SetAsInteger(escolhido.FUN_COD);
    cab.FieldByName(QStringLiteral("FUN_NOM"))->SetAsString(escolhido.FUN_NOM);
    DBEVendedor->Refresh();
    // The chosen seller goes through the same checks and password as a typed one.
    Result<bool> r = false;
    try {
        r = m_partes->SaiVendedor(m_entVendedor, [](QString &senha) {
            InputRequest pedido;
            pedido.caption = QStringLiteral("Senha");
            pedido.prompt = QStringLiteral("Digite a senha do vendedor: ");
            pedido.passwordChar = QLatin1Char('*');
            const InputReply resposta = Messages::input(pedido);
            senha = resposta.text;
            return resposta.accepted;
        });
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    DBEVendedor->Refresh();
    if (!r) {
        recusaParte(r.message());
        return;
    }
    // The accepted choice is now the entry value, so leaving the field does not treat it as a
    // change.
    m_entVendedor = textoCampo(cab, "MOV_FUN");
    // The focus goes on to the channel, or to the customer where the channel is hidden. The flag
    // keeps the seller's exit from asking for the password again on the way.
    m_voltaFoco = true;
    if (DBECanalVenda->isVisible() && DBECanalVenda->isEnabled())
        DBECanalVenda->setFocus();
    else
        DBEColaborador->setFocus();
    m_voltaFoco = false;
}

// Takes over the buyer's document, if the rules find one to use, and runs the customer exit for
// it. Without one, nothing on the form changes.
void TFrmMovVendaPagto::assumeDocumentoComprador()
{
    bool assumido = false;
    try {
        assumido = m_partes->AssumeDocumentoComprador();
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!assumido)
        return;
    // The customer comes in as if typed in its field; the focus stays where the form put it.
    QPointer<QWidget> foco = focusWidget();
    DBEColaborador->Refresh();
    // An empty entry value makes the document count as new, so that the customer checks run.
    m_entCliente = QString();
    DBEColaboradorExit();
    if (foco && foco->isEnabled())
        foco->setFocus();
}

void TFrmMovVendaPagto::DBEColaboradorExit()
{
    if (m_voltaFoco)
        return;
    // Only what this customer's discount rebuilt is told below.
    m_rules.ParcelasRefeitas();
    Result<TListaParte> r = TListaParte::Nenhuma;
    try {
        // The answer has three forms: a refusal, a request for a list of customers or employees,
        // or acceptance. Only acceptance, or a list closed without a choice, reaches the
        // recalculation at the end.
        r = m_partes->SaiCliente(m_entCliente);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!r) {
        recusaParte(r.message());
        return;
    }
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (r.value() == TListaParte::Clientes) {
        TClienteEscolhido c;
        // The list starts from what was typed. The choice is written as type and document
        // together, and the method then calls itself with an empty entry value, so the chosen
        // customer gets the same checks as a typed one. The inner call also does the
        // recalculation, hence the return.
        if (m_rules.Servicos().selecionaCliente(textoCampo(cab, "MOV_INC"), c)) {
            cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(c.CLI_TIP.trimmed());
            cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(c.CLI_INF.trimmed());
            DBEColaborador->Refresh();
            m_entCliente = QString();
            DBEColaboradorExit();
            // A customer refused puts the focus back on its field; one taken moves on.
            if (QWidget *proximo = FocoAposCliente(); proximo && QApplication::focusWidget() != DBEColaborador) {
                m_voltaFoco = true;
                proximo->setFocus();
                m_voltaFoco = false;
            }
            return;
        }
        // Without a choice the cursor goes back to the customer, and the steps after this block
        // still run.
        DBEColaborador->setFocus();
    } else if (r.value() == TListaParte::Funcionarios) {
        // Payroll: the customer is one of the shop's employees ("Funcionários").
        FuncionarioEscolhido f;
        if (!escolheFuncionario(false, false, f)) {
            DBEColaborador->setFocus();
        } else {
            Result<> posto;
            try {
                // The rules write the employee into the sale as its customer and may refuse.
                posto = m_partes->PoeFuncionarioFolha(f.FUN_TIP, f.FUN_INF, f.FUN_NOM);
            } catch (const std::exception &) {
                Messages::caughtError();
                return;
            }
            DBEColaborador->Refresh();
            if (!posto) {
                recusaParte(posto.message());
                return;
            }
            // The customer's own checks, as for one typed.
            m_entCliente = QString();
            DBEColaboradorExit();
            // The next stop is the first of guide, observation and surcharge percentage that can
            // be used; if there is none, the focus stays.
            if (QWidget *proximo = PnlGuia->isVisible() ? static_cast<QWidget *>(DBEGuia)
                                   : PnlObs->isVisible() ? static_cast<QWidget *>(DBEObs)
                                   : DBEPerAcrescimo->isEnabled() ? static_cast<QWidget *>(DBEPerAcrescimo)
                                                                  : nullptr) {
                m_voltaFoco = true;
                proximo->setFocus();
                m_voltaFoco = false;
            }
            return;
        }
    }
    // From here on the customer stands: remember it, then bring the total, the credit balance and
    // the indicators up to date for it.
    m_entCliente = textoCampo(cab, "MOV_INC");
    RecalculaTotalPagamento();
    PnlCredito->GetSaldoAbatimento();
    atualizaIndicadores(true);
    // The customer's discount changed the total: the split the cashier made is gone.
    if (m_rules.ParcelasRefeitas())
        Messages::information(QStringLiteral("Parcelas refeitas para o novo total da venda, favor verificar!"));
    // The rules may ask for the customer's history; it opens through its button, and only when
    // that is enabled.
    if (m_partes->Historico() && BtnHistorico->isEnabled())
        BtnHistorico->click();
}

// Looks the guide up when its field is left. The rules ask for the guide list by answering Guias.
void TFrmMovVendaPagto::DBEGuiaExit()
{
    if (m_voltaFoco)
        return;
    Result<TListaParte> r = TListaParte::Nenhuma;
    try {
        r = m_partes->SaiGuia();
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    DBEGuia->Refresh();
    if (r && r.value() == TListaParte::Guias)
        BtnGuiaClick();
}

void TFrmMovVendaPagto::BtnGuiaClick()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    GuiaEscolhido guia;
    // The search begins with what is in the field. Leaving it without a choice clears document,
    // name and code together, so no part of an earlier guide remains, and keeps the cursor here.
    if (!escolheGuia(this, DBEGuia->text().trimmed(), guia)) {
        // A guide that is none is not kept.
        if (editandoPagto(cab))
            for (const char *c : {"MOV_ING", "GUI_RAZ", "GUI_CTD"})
                cab.FieldByName(QLatin1String(c))->Clear();
        DBEGuia->Refresh();
        m_voltaFoco = true;
        DBEGuia->setFocus();
        m_voltaFoco = false;
        return;
    }
    if (cab.State() == dsBrowse)
        cab.Edit();
    m_partes->PoeGuia(guia.GUI_TIP, guia.GUI_INF, guia.GUI_RAZ, guia.GUI_CTD);
    DBEGuia->Refresh();
    // One flag covers the move to the surcharge, so that leaving the guide field does not look the
    // guide up again.
    m_voltaFoco = true;
    if (DBEPerAcrescimo->isEnabled() && DBEPerAcrescimo->isVisible())
        DBEPerAcrescimo->setFocus();
    m_voltaFoco = false;
}

// Passes the typed account to the rules; a value of true asks for the account list.
void TFrmMovVendaPagto::DBEContaDepositoExit()
{
    if (m_voltaFoco)
        return;
    Result<bool> r = false;
    try {
        r = m_partes->SaiConta(DBEContaDeposito->text());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (r && r.value())
        BtnContaDepositoClick();
}

void TFrmMovVendaPagto::BtnContaDepositoClick()
{
    const TClientDataSet &p = m_venda.CDSParcelas();
    // The account belongs to an instalment, so without a current one there is nothing to choose
    // for.
    if (!p.Active() || p.IsEmpty())
        return;
    // The accounts the instalment's method may use.
    const QString condicao = p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == 9
                               ? QStringLiteral(" and coalesce(CTA_PPX, 'S') = 'S'")
                               : QStringLiteral(" and coalesce(CTA_DPT, 'S') = 'S'");
    // Method 9 filters on CTA_PPX and any other on CTA_DPT. The coalesce counts a null flag as
    // 'S', so accounts where it was never set are listed too.
    std::unique_ptr<TFrmCadConta> lista;
    try {
        lista = std::make_unique<TFrmCadConta>(this, m_rules.Dm(), true, condicao);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // Accepting an empty list counts as no choice, because there is no current row to read from.
    if (Messages::execModal(lista.get()) != QDialog::Accepted || !lista->CDSCadastro->Active()
        || lista->CDSCadastro->IsEmpty()) {
        DBEContaDeposito->setFocus();
        return;
    }
    try {
        m_partes->PoeConta(lista->CDSCadastro->FieldByName(QStringLiteral("CTA_COD"))->AsInteger(),
                           lista->CDSCadastro->FieldByName(QStringLiteral("CTA_NOM"))->AsString().trimmed());
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    DBEContaDeposito->Refresh();
}

// Opens the loyalty card dialog and stores its answer in the header. The result of
// CartaoFidelidade() is either a refusal, told like one of the parties, or the number that the
// dialog starts with.
void TFrmMovVendaPagto::BtnCartaoFidelidadeClick()
{
    Result<int> r = 0;
    try {
        r = m_partes->CartaoFidelidade();
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!r) {
        recusaParte(r.message());
        return;
    }
    TClientDataSet &cab = m_venda.CDSCadastro();
    const auto campo = [&cab](const char *c) { return cab.FieldByName(QLatin1String(c)); };
    if (!editandoPagto(cab))
        return;
    // The card's balance weighs the sale without the loyalty discount; at least a cent is left to pay.
    const Currency usado = campo("MOV_DSP")->AsCurrency();
    // fromRaw(100) is one cent, so with 50,00 to pay the dialog gets a limit of 49,99. The
    // discount already used is read before the fields are cleared and passed on separately.
    auto dialogo = std::make_unique<TFrmMovVendaPagtoCartaoFidelidade>(
        this, m_rules.Dm(), campo("MOV_TPC")->AsString().trimmed(), campo("MOV_INC")->AsString().trimmed(), r.value(),
        campo("TOTALPAGAR")->AsCurrency() - Currency::fromRaw(100), usado);
    // Card and discount are cleared before the dialog opens. Cancelling it therefore leaves the
    // sale without a card, and the recalculation below takes the old discount out of the total.
    campo("MOV_CTF")->SetAsInteger(0);
    campo("MOV_DSP")->SetAsCurrency(Currency());
    campo("MOV_CCF")->SetAsCurrency(Currency());
    try {
        if (Messages::execModal(dialogo.get()) == QDialog::Accepted) {
            // The card number is kept on OK even if the balance is not used; only RBUtiliza also
            // fills the two discount fields.
            campo("MOV_CTF")->SetAsInteger(dialogo->CENroCartao->value());
            if (dialogo->RBUtiliza->isChecked()) {
                const Currency utilizar = dialogo->Rules().Utilizar();
                campo("MOV_DSP")->SetAsCurrency(utilizar);
                campo("MOV_CCF")->SetAsCurrency(utilizar);
            }
            DBCVenda->setFocus();
        }
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    dialogo.reset();
    // Runs after OK, Cancel and an error alike, because the fields were changed before the dialog.
    RecalculaTotalPagamento();
    QFont fonte = BtnCartaoFidelidade->font();
    // Bold type on the button shows that the sale has a card.
    fonte.setBold(campo("MOV_CTF")->AsInteger() > 0);
    BtnCartaoFidelidade->setFont(fonte);
    static_cast<TDBTextoPagto *>(CECartaoFidelidade)->Mostra();
}

void TFrmMovVendaPagto::DBECanalVendaExit()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editandoPagto(cab))
        return;
    // An empty field is a valid answer: code and name are cleared and no list opens. An unknown
    // code is cleared as well, but then the channel list follows.
    const QString codigo = DBECanalVenda->text().trimmed();
    const QString descricao = codigo.isEmpty() ? QString() : m_rules.CanalVendaAtivo(codigo);
    if (descricao.isEmpty())
        cab.FieldByName(QStringLiteral("MOV_CNV"))->Clear();
    cab.FieldByName(QStringLiteral("CNV_DES"))->SetAsString(descricao);
    // A code that is no active channel's: the channel list.
    if (!codigo.isEmpty() && descricao.isEmpty())
        BtnCanalVendaClick();
}

void TFrmMovVendaPagto::BtnCanalVendaClick()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    std::unique_ptr<TFrmCadCanalVenda> lista;
    try {
        lista = std::make_unique<TFrmCadCanalVenda>(this, m_rules.Dm(), true, QStringLiteral("S"));
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // Without a choice, or with an empty list, the header is not touched.
    if (Messages::execModal(lista.get()) != QDialog::Accepted || !lista->CDSCadastro->Active()
        || lista->CDSCadastro->IsEmpty()) {
        DBECanalVenda->setFocus();
        return;
    }
    if (cab.State() == dsBrowse)
        cab.Edit();
    cab.FieldByName(QStringLiteral("MOV_CNV"))
        ->SetAsInteger(lista->CDSCadastro->FieldByName(QStringLiteral("CNV_COD"))->AsInteger());
    cab.FieldByName(QStringLiteral("CNV_DES"))
        ->SetAsString(lista->CDSCadastro->FieldByName(QStringLiteral("CNV_DES"))->AsString().trimmed());
    DBECanalVenda->Refresh();
    // The channel is the last field of its row, so the customer comes next.
    DBEColaborador->setFocus();
}

void TFrmMovVendaPagto::BtnDivideClick()
{
    // The rules are asked first, so the question does not appear where the entry cannot be
    // divided.
    if (!m_rules.PodeDividirEntrada()
        || !Messages::confirm(QStringLiteral("Deseja dividir a entrada?")))
        return;
    try {
        m_rules.DivideEntrada();
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    // The cursor goes to the method column, where the divided instalment gets its way of payment.
    focaColuna(QStringLiteral("MOP_FPA"));
}

// Confirms the payment in steps: general checks, cards, PIX, operator, final document. Each step
// runs only if the one before succeeded, so nothing is charged while the checks still refuse, and
// the sale is finished only after the charges.
void TFrmMovVendaPagto::BtnConfirmaClick()
{
    if (!m_confirma)
        return;
    // A value still in the grid's editor is the cashier's last word: it goes in first.
    if (QWidget *foco = QApplication::focusWidget(); foco && foco != DBGParcelas && DBGParcelas->isAncestorOf(foco))
        DBGParcelas->setFocus();
    Result<> r;
    try {
        r = m_confirma->Confirma();
        if (r)
            r = m_confirma->Cartoes(*m_multiCartao);
        if (r)
            r = m_confirma->Pix(*m_dialogoPix);
        if (r)
            r = m_confirma->Operador();
        if (r)
            r = finaliza();
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // A refusal keeps the form open. An empty message is a silent one, as when the cashier leaves
    // the "Finaliza" question.
    if (!r) {
        if (!r.message().isEmpty())
            Messages::information(r.message());
        // Cards were charged: what they paid for can no longer change.
        if (m_confirma->ValoresCongelados()) {
            for (QWidget *w : std::initializer_list<QWidget *>{PnlForma, DBEForma, PnlTotais, DBEPerAcrescimo, DBEAcrescimo,
                                                               DBEPerDesconto, DBEDesconto, DBCVenda})
                w->setEnabled(false);
        }
        focaRecusa(m_confirma->Foco());
        return;
    }
    // The only place where this form reports success to its caller.
    accept();
}

void TFrmMovVendaPagto::focaRecusa(const QString &nomes)
{
    // The first of the controls named that can take the focus; a cheque field shows its page.
    for (const QString &nome : nomes.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // nomes holds object names separated by "|", in order of preference. With
        // "DBEBanco|DBEForma" the method field gets the focus if the bank is missing, disabled or
        // hidden.
        auto *foco = findChild<QWidget *>(nome);
        if (!foco || !foco->isEnabled())
            continue;
        if (PagCheque && PagCheque->isVisible() && PagCheque->isAncestorOf(foco)) {
            // The page holding the field is brought to the front before visibility is tested,
            // since a field on a page behind is not visible and would be passed over.
            for (int k = 0; k < PagCheque->count(); ++k) {
                if (PagCheque->widget(k)->isAncestorOf(foco))
                    PagCheque->setCurrentIndex(k);
            }
        }
        if (!foco->isVisible())
            continue;
        foco->setFocus();
        return;
    }
}

// Asks the last question and passes the answer on. OK finishes with the document, and kIgnora
// finishes with false in its place.
Result<> TFrmMovVendaPagto::finaliza()
{
    TFrmMovVendaDocFiscal doc(this, m_confirma->OfereceAutenticacao());
    doc.MostraAviso(TMovVendaFechamento::AvisoClienteForaDoCupom(
        m_venda, TMovVendaFechamento::IdentificaConsumidorNoCupomPadrao()));
    const int resultado = Messages::execModal(&doc);
    // "Finaliza" left without an answer: the cashier stays on the payment.
    if (resultado != QDialog::Accepted && resultado != kIgnora)
        return Failure(QString());
    // The note number and the tick are read from the dialog while it still exists; it ends with
    // this method.
    return m_confirma->Finaliza(resultado == QDialog::Accepted, doc.EdtNF->text(), doc.ChkAutenticaVenda->isChecked());
}

void TFrmMovVendaPagto::mostraTroco()
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const TField *troco = cab.Active() ? cab.FindField(QStringLiteral("Troco")) : nullptr;
    // A negative change means money is missing: at -5,00 the label reads "Falta". Zero, or a
    // header that is not open, reads "Troco".
    LblTroco->setText(troco && troco->AsCurrency() < Currency() ? QStringLiteral("Falta") : QStringLiteral("Troco"));
    const TField *ttc = cab.Active() ? cab.FindField(QStringLiteral("MOV_TTC")) : nullptr;
    const int tipo = ttc ? ttc->AsInteger() : 0;
    // A code outside the list leaves the selection as it is, and an equal one is not set again.
    if (tipo >= 0 && tipo < DBCTipoTroco->count() && DBCTipoTroco->currentIndex() != tipo)
        DBCTipoTroco->setCurrentIndex(tipo);
}

// Fits the panels to the method of the current instalment. Method 9 in browse state enables the
// split, shows the account and hides the cheque page; method 2 shows the cheque page instead of
// the account. Without instalments the method counts as 0 and all three are off.
void TFrmMovVendaPagto::mostraDivide()
{
    const TClientDataSet &p = m_venda.CDSParcelas();
    const TField *fpa = p.Active() && !p.IsEmpty() ? p.FindField(QStringLiteral("MOP_FPA")) : nullptr;
    const int forma = fpa ? fpa->AsInteger() : 0;
    BtnDivide->setEnabled(p.State() == dsBrowse && forma >= 2 && forma <= 9);
    PnlDepositoConta->setVisible(forma == 8 || forma == 9);
    if (PagCheque)
        PagCheque->setVisible(forma == 2);
}

// Puts the cursor in the named column of the current row, or of the first row if there is none. An
// unknown column leaves the cell as it is, but the grid still gets the focus.
void TFrmMovVendaPagto::focaColuna(const QString &campo)
{
    const int coluna = m_grade->Coluna(campo);
    const QModelIndex atual = DBGParcelas->currentIndex();
    if (coluna >= 0)
        DBGParcelas->setCurrentIndex(m_grade->index(atual.isValid() ? atual.row() : 0, coluna));
    DBGParcelas->setFocus();
}
