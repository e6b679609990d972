/*
 * Lets the operator name a customer by document type and number and have the customer's blocking
 * re-evaluated on the spot. The number field is masked after a type choice or a pick and plain
 * once it gains focus; m_mascara records which, and Selecao relies on it to return the bare
 * number. Leaving the field recognises the type, looks the name up and opens the customer picker
 * when there is none. The decisions and the update itself are delegated to m_rules.
 */
#include <queries/feratualizalistanegra.h>
#include <widgets/screenwidgets.h>

#include <core/conexaomatriz.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <registrations/cadcliente.h>
#include <platform/pdverror.h>

#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmFerAtualizaListaNegra::TFrmFerAtualizaListaNegra(QWidget *aOwner, TFrmDM &dm)
    : TFrmRelatorio(aOwner, &dm), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmFerAtualizaListaNegra"));
    setWindowTitle(QStringLiteral("Atualiza situação cliente (Bloqueio)"));
    resize(460, 150);
    // The head office connection is not opened here: the rules receive a function that makes it
    // when called. The function holds dm by reference, so dm must outlive this form.
    m_rules = std::make_unique<TFerAtualizaListaNegraRules>(
        dm.Conexao(), dm.QryPesGeral(),
        [&dm]() -> std::unique_ptr<FbDatabase> { return ConectaMatriz(dm.Sistema(), dm.Conexao(), true); });

    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grupo = new QGroupBox(QStringLiteral("Seleção"), ClientArea());
    grupo->setObjectName(QStringLiteral("GRBSelecao"));
    auto *linha = new QHBoxLayout(grupo);
    linha->addWidget(new QLabel(QStringLiteral("Cliente"), grupo));
    CBTipo = new QComboBox(grupo);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    CBTipo->addItems(TFerAtualizaListaNegraRules::Tipos());
    CBTipo->setCurrentIndex(0);
    linha->addWidget(CBTipo);
    EdtSelecao = new QLineEdit(grupo);
    EdtSelecao->setObjectName(QStringLiteral("EdtSelecao"));
    EdtSelecao->setMaxLength(20);
    EdtSelecao->setFixedWidth(140);
    // Routes the field's focus changes to eventFilter, which runs EdtSelecaoEnter and
    // EdtSelecaoExit.
    EdtSelecao->installEventFilter(this);
    linha->addWidget(EdtSelecao);
    BtnProcuraSelecao = new QPushButton(QStringLiteral("..."), grupo);
    BtnProcuraSelecao->setObjectName(QStringLiteral("BtnProcuraSelecao"));
    BtnProcuraSelecao->setAutoDefault(false);
    BtnProcuraSelecao->setFixedSize(24, 22);
    // Without focus of its own, the button can be clicked while the cursor stays in the number
    // field. Otherwise the click would first leave the field and run EdtSelecaoExit, which may
    // open the same picker.
    BtnProcuraSelecao->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(BtnProcuraSelecao);
    LblSelecao = new QLabel(grupo);
    LblSelecao->setObjectName(QStringLiteral("LblSelecao"));
    LblSelecao->setMinimumWidth(160);
    linha->addWidget(LblSelecao, 1);
    layout->addWidget(grupo);
    layout->addStretch();
    BtnGrava->setFixedSize(85, 24);
    poeMascara(CBTipo->currentText());

    // activated fires for the operator's choice only, not for setCurrentIndex. Code that sets the
    // type can therefore keep the number, or call CBTipoSelect itself to clear it.
    connect(CBTipo, &QComboBox::activated, this, [this] { CBTipoSelect(); });
    connect(BtnProcuraSelecao, &QPushButton::clicked, this, &TFrmFerAtualizaListaNegra::BtnProcuraSelecaoClick);
}

TFrmFerAtualizaListaNegra::~TFrmFerAtualizaListaNegra() = default;

void TFrmFerAtualizaListaNegra::poeMascara(const QString &tipo)
{
    // m_mascara and the widget's input mask must change together, because Selecao strips literals
    // according to m_mascara. A type without a mask leaves the field free.
    m_mascara = TFerAtualizaListaNegraRules::Mascara(tipo);
    EdtSelecao->setInputMask(m_mascara.isEmpty() ? QString() : MaskToQtInputMask(m_mascara));
}

QString TFrmFerAtualizaListaNegra::Selecao() const
{
    const QString t = EdtSelecao->text();
    return (m_mascara.isEmpty() ? t : MaskStrip(m_mascara, t)).trimmed();
}

bool TFrmFerAtualizaListaNegra::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtSelecao && event->type() == QEvent::FocusIn)
        EdtSelecaoEnter();
    // A box or pop-up taking the window's focus is no leaving of the field.
    if (watched == EdtSelecao && event->type() == QEvent::FocusOut) {
        if (FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event)))
            EdtSelecaoExit();
    }
    // The event is passed on in both cases, so the line edit still handles its own focus change.
    return TFrmRelatorio::eventFilter(watched, event);
}

void TFrmFerAtualizaListaNegra::FormShow()
{
    TFrmRelatorio::FormShow();
    EdtSelecao->setFocus();
}

void TFrmFerAtualizaListaNegra::CBTipoSelect()
{
    // Emptied before the new mask is set, so the old number is not squeezed into another type's
    // pattern.
    EdtSelecao->clear();
    LblSelecao->clear();
    poeMascara(CBTipo->currentText());
}

// The operator types digits only.
void TFrmFerAtualizaListaNegra::EdtSelecaoEnter()
{
    if (m_mascara.isEmpty())
        return;
    // The number is read while m_mascara is still set; cleared first, the dots and dashes would
    // remain in the text. The input mask then goes before the bare number is written back.
    const QString valor = Selecao();
    m_mascara.clear();
    EdtSelecao->setInputMask(QString());
    EdtSelecao->setText(valor);
}

void TFrmFerAtualizaListaNegra::EdtSelecaoExit()
{
    // Cleared first, so an empty number or a failed look-up does not leave the previous customer's
    // name beside it.
    LblSelecao->clear();
    const QString texto = Selecao();
    if (texto.isEmpty())
        return;
    const DocumentoListaNegra d = TFerAtualizaListaNegraRules::Reconhece(texto, CBTipo->currentText());
    // The type follows the number without clearing it.
    CBTipo->setCurrentIndex(qMax(0, CBTipo->findText(d.tipo)));
    // Both texts are already trimmed, so they differ only when a foreign code was rewritten, as
    // "123" to "000123". The mask is dropped first so that it cannot alter the new text.
    if (d.inscricao != texto) {
        m_mascara.clear();
        EdtSelecao->setInputMask(QString());
        EdtSelecao->setText(d.inscricao);
    }
    std::optional<QString> nome;
    try {
        nome = m_rules->NomeCliente(d);
    } catch (const PdvError &) {
        // A failed look-up is not the same as an unregistered customer, so the picker is not
        // opened here.
        Messages::caughtError();
        return;
    }
    if (nome)
        LblSelecao->setText(*nome);
    else
        BtnProcuraSelecao->click();
}

void TFrmFerAtualizaListaNegra::BtnProcuraSelecaoClick()
{
    ClienteEscolhidoCadastro c;
    if (!EscolheCliente(this, m_dm, Selecao(), c)) {
        EdtSelecao->setFocus();
        return;
    }
    CBTipo->setCurrentIndex(qMax(0, CBTipo->findText(c.CLI_TIP)));
    // Has to run between setting the type and writing the number: it clears both number and name
    // and sets the mask of the new type.
    CBTipoSelect();
    EdtSelecao->setText(c.CLI_INF);
    LblSelecao->setText(c.CLI_RAZ);
    BtnGrava->setFocus();
}

void TFrmFerAtualizaListaNegra::BtnGravaClick()
{
    // Read from the screen at the click, masked or not, so the update does not depend on the name
    // having been found.
    const DocumentoListaNegra d{CBTipo->currentText(), Selecao()};
    bool mudou = false;
    try {
        mudou = m_rules->Atualiza(d);
    } catch (const std::exception &) {
        // Nothing was written: the cashier must not read a success.
        Messages::caughtError();
        return;
    }
    // Not blocked, the head office out of reach or the list already right: said so, not a success.
    Messages::information(mudou ? QStringLiteral("Atualização realizada com sucesso!")
                                : QStringLiteral("Nenhuma alteração realizada na situação do cliente!"));
    // The inherited handler runs whether or not something changed; only an error skips it.
    TFrmRelatorio::BtnGravaClick();
}

void RegistraTelaFerAtualizaListaNegra(TFrmDM &dm)
{
    // The factory keeps a reference to dm, which must outlive the registration, and ignores the
    // TParametro it is given.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmFerAtualizaListaNegra"),
                                  &TFrmFerAtualizaListaNegra::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *) -> QWidget * {
                                      return new TFrmFerAtualizaListaNegra(owner, dm);
                                  });
}
