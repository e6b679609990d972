/*
 * Lists, adds and deletes the barcodes of one product, with a size for each when the product has
 * sizes. The screen is built on TFrmCadastro, which supplies the dataset and the basic buttons,
 * while CadProdutoCodBarraRules supplies the SQL, the sizes and the checks before saving. The
 * caller hands over the product's code and mask through MostraProduto, which also fills
 * m_tamanhos; the insert and save steps depend on that list and on the combo box built from it.
 */
#include <registrations/cadprodutocodbarra.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/parametro.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// The controls and dataset handlers are put in place by monta before CriaTela runs; both
// constructors keep that order.
TFrmCadProdutoCodBarra::TFrmCadProdutoCodBarra(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadProdutoCodBarra::TFrmCadProdutoCodBarra(QWidget *aOwner, TFrmDM &dm, const QString &produto, const QString &nome)
    : TFrmCadastro(aOwner, &dm, true, produto, nome), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadProdutoCodBarra::~TFrmCadProdutoCodBarra() = default;

void TFrmCadProdutoCodBarra::monta()
{
    setObjectName(QStringLiteral("FrmCadProdutoCodBarra"));
    setWindowTitle(QStringLiteral("Código de barras"));
    resize(640, 420);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CODIGOBARRAS"));
    // Barcodes are included and deleted, never altered.
    BtnAltera->setVisible(false);

    auto *cabecalho = new QWidget(GRBSelecao);
    auto *lc = new QFormLayout(cabecalho);
    EdtProduto = new QLineEdit(cabecalho);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    EdtProduto->setEnabled(false);
    LblNome = new QLabel(cabecalho);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    lc->addRow(QStringLiteral("Produto"), EdtProduto);
    lc->addRow(QString(), LblNome);
    GRBSelecao->setVisible(true);
    GRBSelecao->layout()->addWidget(cabecalho);

    auto *raiz = new QFormLayout(TabCadastro);
    EdtProduto2 = new QLineEdit(TabCadastro);
    EdtProduto2->setObjectName(QStringLiteral("EdtProduto2"));
    EdtProduto2->setEnabled(false);
    raiz->addRow(QStringLiteral("Produto"), EdtProduto2);
    DBECodigo = new TDBEdit(TabCadastro);
    DBECodigo->setObjectName(QStringLiteral("DBECodigo"));
    DBECodigo->SetDataSource(CDSCadastro);
    DBECodigo->SetDataField(QStringLiteral("CBA_COD"));
    DBECodigo->setMaxLength(20);
    // Replacing the text moves the cursor to the end, so its position is saved and restored to
    // allow typing in the middle. setText does not emit textEdited, so the handler does not call
    // itself.
    connect(DBECodigo, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Barcodes are kept in upper case.
        if (t != t.toUpper()) {
            const int pos = DBECodigo->cursorPosition();
            DBECodigo->setText(t.toUpper());
            DBECodigo->setCursorPosition(pos);
        }
    });
    raiz->addRow(QStringLiteral("Código de barras"), DBECodigo);
    LblTamanho = new QLabel(QStringLiteral("Tamanho"), TabCadastro);
    DBCTamanho = new QComboBox(TabCadastro);
    DBCTamanho->setObjectName(QStringLiteral("DBCTamanho"));
    raiz->addRow(LblTamanho, DBCTamanho);
    // Hidden until MostraProduto finds sizes for the product.
    LblTamanho->setVisible(false);
    DBCTamanho->setVisible(false);
    // The signal activated comes only from a choice by the user, not from setCurrentIndex, which
    // is why BtnIncluiClick writes CBA_TAM itself. Outside an insert the choice is not stored.
    connect(DBCTamanho, &QComboBox::activated, this, [this](int i) {
        if (CDSCadastro->State() == dsInsert)
            CDSCadastro->FieldByName(QStringLiteral("CBA_TAM"))->SetAsInteger(DBCTamanho->itemData(i).toInt());
    });

    // Ties each new barcode to the product the screen was opened for.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        ds.FieldByName(QStringLiteral("CBA_PRO"))->SetAsInteger(Parametro.toInt());
        ds.FieldByName(QStringLiteral("CBA_EAN"))->SetAsString(QStringLiteral("N"));
    };
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        // TAM is the size's label for display; the stored value is the position in CBA_TAM. Its
        // provider flags are cleared for that reason. The field may be absent, hence FindField.
        if (TField *f = ds.FindField(QStringLiteral("TAM"))) {
            f->SetProviderFlags(0);
            f->SetDisplayLabel(QStringLiteral("Tam"));
        }
        if (TField *f = ds.FindField(QStringLiteral("CBA_COD")))
            f->SetDisplayLabel(QStringLiteral("Código de barras"));
    };
}

// Call this before the screen is shown, because FormShow copies the code and mask from here to the
// second tab. If reading the sizes fails, the message is shown and the combo box is refilled from
// the sizes already held.
void TFrmCadProdutoCodBarra::MostraProduto(const QString &codigo, const QString &mascara)
{
    EdtProduto->setInputMask(mascara);
    EdtProduto->setText(codigo);
    if (!m_regras)
        m_regras = std::make_unique<CadProdutoCodBarraRules>(m_dm.Conexao(), Parametro.toInt());
    try {
        m_tamanhos = m_regras->Tamanhos();
    } catch (const PdvError &e) {
        Messages::error(e.message());
    }
    DBCTamanho->clear();
    // The label is what the user sees; the position travels as item data and is what CBA_TAM
    // receives.
    for (const auto &[rotulo, posicao] : m_tamanhos)
        DBCTamanho->addItem(rotulo, posicao);
    LblTamanho->setVisible(!m_tamanhos.isEmpty());
    DBCTamanho->setVisible(!m_tamanhos.isEmpty());
}

void TFrmCadProdutoCodBarra::FormCreate()
{
    // The product is the screen's first parameter, known once the parameters are taken.
    m_regras = std::make_unique<CadProdutoCodBarraRules>(m_dm.Conexao(), Parametro.toInt());
    SQLCadastro = m_regras->SQL();
    TFrmCadastro::FormCreate();
}

void TFrmCadProdutoCodBarra::FormShow()
{
    TFrmCadastro::FormShow();
    LblNome->setText(Parametro2);
    EdtProduto2->setInputMask(EdtProduto->inputMask());
    EdtProduto2->setText(EdtProduto->text());
}

// The size is proposed before the base class starts the insert, while the dataset still stands on
// the existing barcodes. It is written afterwards, once the new record exists.
void TFrmCadProdutoCodBarra::BtnIncluiClick()
{
    const int tamanho = CadProdutoCodBarraRules::TamanhoProposto(m_tamanhos, *CDSCadastro);
    TFrmCadastro::BtnIncluiClick();
    if (!m_tamanhos.isEmpty()) {
        CDSCadastro->FieldByName(QStringLiteral("CBA_TAM"))->SetAsInteger(tamanho);
        DBCTamanho->setCurrentIndex(DBCTamanho->findData(tamanho));
    }
    DBECodigo->setFocus();
}

// The state handler is called directly so that the controls are refreshed whatever the base class
// did.
void TFrmCadProdutoCodBarra::BtnExcluiClick()
{
    TFrmCadastro::BtnExcluiClick();
    DSCadastroStateChange();
}

// Checks the barcode, normalizes it and only then lets the base class save. A refusal or a
// database error returns early and leaves the record open for correction.
void TFrmCadProdutoCodBarra::BtnGravaClick()
{
    if (CDSCadastro->State() != dsEdit && CDSCadastro->State() != dsInsert)
        return;
    // Comes before the field is read, since the checks work on the dataset's value and not on the
    // text in the box.
    DBECodigo->ValidaEdicao();
    TField *codigo = CDSCadastro->FieldByName(QStringLiteral("CBA_COD"));
    try {
        if (const Recusa r = m_regras->VerificaGravacao(codigo->AsString(), CDSCadastro->State() == dsInsert)) {
            Messages::information(r->texto);
            DBECodigo->setFocus();
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    codigo->SetAsString(CadProdutoCodBarraRules::Normaliza(codigo->AsString()));
    // Copies the chosen size's label into TAM so the row shows it without being read again. It is
    // skipped when CBA_TAM matches no entry, as for a product without sizes.
    if (const int i = DBCTamanho->findData(CDSCadastro->FieldByName(QStringLiteral("CBA_TAM"))->AsInteger());
        i >= 0 && CDSCadastro->FindField(QStringLiteral("TAM")))
        CDSCadastro->FieldByName(QStringLiteral("TAM"))->SetAsString(DBCTamanho->itemText(i));
    TFrmCadastro::BtnGravaClick();
}

// The factory keeps a reference to dm, so dm must live as long as the screen can be opened by
// name.
void RegistraTelaCadProdutoCodBarra(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadProdutoCodBarra"), &TFrmCadProdutoCodBarra::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadProdutoCodBarra(owner, dm, parametro);
                                  });
}
