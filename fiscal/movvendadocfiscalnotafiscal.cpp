/*
 * Builds the dialog that gathers the fiscal data for closing a sale: document, customer, carrier,
 * volumes, export place and freight. The constructor does nearly all the work, creating the
 * widgets and filling the document list from the database. Each entry of that list carries its
 * code and model as hidden data; a change of selection copies the model to mDofMod, and DocFiscal
 * reads the code on demand. The fields are not written to the database here.
 */
#include <fiscal/movvendadocfiscalnotafiscal.h>

#include <access/escolhetransportadora.h>
#include <core/fbdatabase.h>

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Makes a number field that cannot go below zero. The Brazilian locale makes the comma the decimal
// sign, so with two places 1234.5 shows its cents as ",50". The object name matches the member's
// name, and the parent owns the widget.
QDoubleSpinBox *numeroNota(QWidget *pai, const char *nome, int casas)
{
    auto *e = new QDoubleSpinBox(pai);
    e->setObjectName(QLatin1String(nome));
    e->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setDecimals(casas);
    e->setRange(0, 999999999.0);
    return e;
}

// A size of 0 sets no limit, which leaves QLineEdit's own maximum in force.
QLineEdit *textoNota(QWidget *pai, const char *nome, int tamanho = 0)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    return e;
}

} // namespace

// The database is used only while the list is filled. Widgets are created with a parent, so Qt
// deletes them with the dialog.
TFrmMovVendaDocFiscalNotaFiscal::TFrmMovVendaDocFiscalNotaFiscal(QWidget *owner, TTipoMovimento tipo, FbDatabase &db)
    : QDialog(owner), m_tipo(tipo)
{
    setObjectName(QStringLiteral("FrmMovVendaDocFiscalNotaFiscal"));
    setWindowTitle(QStringLiteral("Finaliza venda"));
    auto *raiz = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    raiz->addLayout(form);

    DBEDocFiscal = new QComboBox(this);
    DBEDocFiscal->setObjectName(QStringLiteral("DBEDocFiscal"));
    // The blank entry comes first and so starts selected, which makes "no document" the initial
    // choice. Its data has the same two places as the others: code 0 and an empty model.
    DBEDocFiscal->addItem(QString(), QVariantList{0, QString()});
    {
        // The inner block ends the statement as soon as the list is filled, so it does not stay
        // open while the dialog is on screen.
        FbStatement st(db.readTransaction(),
                       QStringLiteral("select DOF_COD, DOF_INF, DOF_MOD, DOF_SER from DOCUMENTOFISCAL order by DOF_COD"));
        st.execute();
        while (st.next()) {
            const QString modelo = st.value(2).toString().trimmed();
            // Code 3 with model 65 and series 1 ends in "(modelo 65, série 1)" and carries the
            // data {3, "65"}. The three texts go in with a single arg call, so a percent sign
            // inside one of them is not taken for a placeholder.
            DBEDocFiscal->addItem(QStringLiteral("%1 - %2 (modelo %3, série %4)")
                                      .arg(st.value(0).toInt())
                                      .arg(st.value(1).toString().trimmed(), modelo, st.value(3).toString().trimmed()),
                                  QVariantList{st.value(0).toInt(), modelo});
        }
        st.close();
    }
    // Connected after the filling, so adding the entries does not trigger it. The position in the
    // data list matters: 0 is the code, 1 the model.
    connect(DBEDocFiscal, &QComboBox::currentIndexChanged, this,
            [this] { mDofMod = DBEDocFiscal->currentData().toList().value(1).toString(); });
    form->addRow(QStringLiteral("Documento fiscal"), DBEDocFiscal);
    DBENumeroNF = textoNota(this, "DBENumeroNF", 9);
    // The validator lets only digits through and accepts an empty field; with the limit of 9
    // characters, the largest number is 999999999.
    DBENumeroNF->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), DBENumeroNF));
    form->addRow(QStringLiteral("Número da nota"), DBENumeroNF);
    // 18 characters hold a CNPJ with its punctuation (14 digits and 4 signs); a formatted CPF
    // needs 14.
    EdtINF = textoNota(this, "EdtINF", 18);
    form->addRow(QStringLiteral("CPF/CNPJ na nota"), EdtINF);

    CBTipo = new QComboBox(this);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    CBTipo->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("EX")});
    EdtCliente = textoNota(this, "EdtCliente", 20);
    LblCliente = new QLabel(this);
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(CBTipo);
    cliente->addWidget(EdtCliente);
    cliente->addWidget(LblCliente, 1);
    form->addRow(QStringLiteral("Cliente"), cliente);

    EdtTransportador = textoNota(this, "EdtTransportador", 9);
    LblTransportador = new QLabel(this);
    LblTransportador->setObjectName(QStringLiteral("LblTransportador"));
    BtnTransportador = new QToolButton(this);
    BtnTransportador->setObjectName(QStringLiteral("BtnTransportador"));
    BtnTransportador->setText(QStringLiteral("..."));
    // Without a focus policy the button is skipped by Tab, and a click leaves the focus in the
    // field being edited.
    BtnTransportador->setFocusPolicy(Qt::NoFocus);
    connect(BtnTransportador, &QToolButton::clicked, this, [this] {
        // Code and name are set together from the same choice; when the choice is cancelled, both
        // keep what they had.
        TransportadoraEscolhida escolhida;
        if (!escolheTransportadora(this, QString(), escolhida))
            return;
        EdtTransportador->setText(QString::number(escolhida.TSP_COD));
        LblTransportador->setText(escolhida.TSP_RAZ);
    });
    auto *transportador = new QHBoxLayout;
    transportador->addWidget(EdtTransportador);
    transportador->addWidget(BtnTransportador);
    transportador->addWidget(LblTransportador, 1);
    form->addRow(QStringLiteral("Transportador"), transportador);

    auto *volumes = new QGroupBox(QStringLiteral("Volumes"), this);
    auto *lv = new QFormLayout(volumes);
    EdtQuantidade = numeroNota(volumes, "EdtQuantidade", 3);
    EdtEspecie = textoNota(volumes, "EdtEspecie", 60);
    EdtMarca = textoNota(volumes, "EdtMarca", 60);
    EdtPlaca = textoNota(volumes, "EdtPlaca", 8);
    EdtPlacaUF = textoNota(volumes, "EdtPlacaUF", 2);
    lv->addRow(QStringLiteral("Quantidade"), EdtQuantidade);
    lv->addRow(QStringLiteral("Espécie"), EdtEspecie);
    lv->addRow(QStringLiteral("Marca"), EdtMarca);
    lv->addRow(QStringLiteral("Placa"), EdtPlaca);
    lv->addRow(QStringLiteral("UF da placa"), EdtPlacaUF);
    raiz->addWidget(volumes);

    // Only a customer abroad has a shipping place.
    PnlEstrangeiro = new QGroupBox(QStringLiteral("Exportação"), this);
    PnlEstrangeiro->setObjectName(QStringLiteral("PnlEstrangeiro"));
    auto *le = new QFormLayout(PnlEstrangeiro);
    EdtLocalEmbarque = textoNota(PnlEstrangeiro, "EdtLocalEmbarque", 60);
    EdtUFLocalEmbarque = textoNota(PnlEstrangeiro, "EdtUFLocalEmbarque", 2);
    le->addRow(QStringLiteral("Local de embarque"), EdtLocalEmbarque);
    le->addRow(QStringLiteral("UF de embarque"), EdtUFLocalEmbarque);
    // Hidden from the start. Hiding the group hides both of its fields, which stay empty until
    // something fills them.
    PnlEstrangeiro->setVisible(false);
    raiz->addWidget(PnlEstrangeiro);

    auto *frete = new QFormLayout;
    CBFrete = new QComboBox(this);
    CBFrete->setObjectName(QStringLiteral("CBFrete"));
    // A combo box selects its first entry when filled, so freight starts as "Por conta do
    // emitente" (index 0), and "Sem frete" (index 5) has to be picked. Changing the order changes
    // the indexes.
    CBFrete->addItems({QStringLiteral("Por conta do emitente"), QStringLiteral("Por conta do destinatário"),
                       QStringLiteral("Por conta de terceiros"), QStringLiteral("Transporte próprio do remetente"),
                       QStringLiteral("Transporte próprio do destinatário"), QStringLiteral("Sem frete")});
    CEValorFrete = numeroNota(this, "CEValorFrete", 2);
    CEPesoBruto = numeroNota(this, "CEPesoBruto", 3);
    CEPesoLiquido = numeroNota(this, "CEPesoLiquido", 3);
    CBIndicador = new QComboBox(this);
    CBIndicador->setObjectName(QStringLiteral("CBIndicador"));
    CBIndicador->addItems({QStringLiteral("Presencial"), QStringLiteral("Internet"), QStringLiteral("Telefone"),
                           QStringLiteral("Outros")});
    frete->addRow(QStringLiteral("Frete"), CBFrete);
    frete->addRow(QStringLiteral("Valor do frete"), CEValorFrete);
    frete->addRow(QStringLiteral("Peso bruto"), CEPesoBruto);
    frete->addRow(QStringLiteral("Peso líquido"), CEPesoLiquido);
    frete->addRow(QStringLiteral("Indicador de presença"), CBIndicador);
    raiz->addLayout(frete);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    // As the default button, it answers the Enter key in the dialog's text fields.
    ok->setDefault(true);
    auto *cancela = new QPushButton(QStringLiteral("Cancela"), this);
    cancela->setObjectName(QStringLiteral("BtnCancela"));
    botoes->addWidget(ok);
    botoes->addWidget(cancela);
    raiz->addLayout(botoes);
    // Both buttons close the dialog with its result, and the widgets keep their contents, so the
    // values can still be read afterwards.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives 0 for the blank entry. With nothing selected the data is an empty list, and value(0) then
// also yields 0 instead of reading out of range.
int TFrmMovVendaDocFiscalNotaFiscal::DocFiscal() const { return DBEDocFiscal->currentData().toList().value(0).toInt(); }
