/*
 * Sends one new table entry at a time to the fiscal printer, from dialogs that stay open between
 * entries. The confirm handler of the base dialog holds the whole sequence and calls the steps the
 * derived dialogs supply: the input widget, the empty test, the two texts, the command and the
 * clearing. Three of the dialogs share one text field and differ in their texts and printer call,
 * while the tax rate dialog builds its own input. The printer is held by reference and must
 * outlive the dialogs, which the factories at the end create by class name.
 */
#include <fiscal/ecf/ecfcarga.h>

#include <core/dm.h>
#include <core/formats.h>
#include <framework/formulario.h>
#include <core/messages.h>
#include <platform/ecf/pdvecf.h>
#include <widgets/currencyedit.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Two in a row leave a blank line between the question's first line and its warning.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// Sets texts and window flags only. The input widgets come from the derived constructors, because
// a virtual such as Entrada() would not reach the derived class from here.
TFrmEcfCarga::TFrmEcfCarga(QWidget *aOwner, TPdvECF &ecf, const QString &caption)
    : TFrmRelatorio(aOwner, nullptr), m_ecf(ecf)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    BtnGrava->setText(QStringLiteral("F8-Confirma"));
    BtnGrava->setToolTip(QStringLiteral("Salva e Fecha a janela"));
    BtnCancela->setText(QStringLiteral("Fecha"));
    BtnCancela->setToolTip(QStringLiteral("Cancela e Fecha a janela"));
}

void TFrmEcfCarga::FormShow()
{
    TFrmRelatorio::FormShow();
    // The derived constructor has finished by the time the form shows, so Entrada() can return its
    // widget.
    Entrada()->setFocus();
}

void TFrmEcfCarga::BtnGravaClick()
{
    // Has to run before Confirmacao() and Envia(): in the rate dialog this test also turns the
    // typed text into the value those two read.
    if (Vazia()) {
        Messages::warning(Aviso());
        Entrada()->setFocus();
        return;
    }
    if (Messages::ask(Confirmacao(), MessageButtons::YesNoCancel) != MessageReply::Yes)
        return;
    // Disabled before the command goes out, so a second click cannot send the same irreversible
    // entry while the first is still running.
    BtnGrava->setEnabled(false);
    try {
        Envia();
    } catch (const std::exception &) {
        // The input stays as typed and the button disabled, as after any failed programming.
        Messages::caughtError();
        return;
    }
    // Reached only when Envia() returned without throwing. With the input emptied, another confirm
    // stops at the empty test instead of programming the entry twice.
    Limpa();
    BtnGrava->setEnabled(true);
    Entrada()->setFocus();
}

TFrmEcfCargaDescricao::TFrmEcfCargaDescricao(QWidget *aOwner, TPdvECF &ecf, const QString &caption,
                                             const QString &rotulo)
    : TFrmEcfCarga(aOwner, ecf, caption)
{
    // This layout becomes the one of ClientArea(), and a derived dialog may append its own widgets
    // to it.
    auto *layout = new QVBoxLayout(ClientArea());
    layout->addWidget(new QLabel(rotulo, ClientArea()));
    EdtDescricao = new QLineEdit(ClientArea());
    EdtDescricao->setObjectName(QStringLiteral("EdtDescricao"));
    layout->addWidget(EdtDescricao);
}

QWidget *TFrmEcfCargaDescricao::Entrada() const { return EdtDescricao; }

// As typed: a description of blanks passes.
bool TFrmEcfCargaDescricao::Vazia() const { return EdtDescricao->text().isEmpty(); }

void TFrmEcfCargaDescricao::Limpa() { EdtDescricao->clear(); }

TFrmEcfCargaFormas::TFrmEcfCargaFormas(QWidget *aOwner, TPdvECF &ecf)
    : TFrmEcfCargaDescricao(aOwner, ecf, QStringLiteral("Formas"), QStringLiteral("Forma de Pagamento"))
{
    setObjectName(QStringLiteral("FrmEcfCargaFormas"));
    ChkVinculado = new QCheckBox(QStringLiteral("Permite Vinculado"), ClientArea());
    ChkVinculado->setObjectName(QStringLiteral("ChkVinculado"));
    // Relies on the layout the description constructor installed, so the box lands below the text
    // field.
    ClientArea()->layout()->addWidget(ChkVinculado);
}

QString TFrmEcfCargaFormas::Aviso() const { return QStringLiteral("Informe a Forma de Pagamento!"); }

QString TFrmEcfCargaFormas::Confirmacao() const
{
    // With Vale typed the question starts "A Forma de Pagamento: [Vale] será programada." The
    // brackets make blanks around the text visible, which matters because Envia() sends them too.
    return QStringLiteral("A Forma de Pagamento: [") + EdtDescricao->text() + QStringLiteral("] ") +
           QStringLiteral("será programada.") + kCrLf + kCrLf +
           QStringLiteral("Cuidado !! A programação de Formas de Pagamento é Irreversível") + kCrLf +
           QStringLiteral("Confirma a operação ?");
}

// Sends the description untrimmed, with the state of the box. Limpa() clears the text alone, so
// the box keeps its state for the next entry.
void TFrmEcfCargaFormas::Envia() { m_ecf.ProgramaFormaPagamento(EdtDescricao->text(), ChkVinculado->isChecked()); }

TFrmEcfCargaComprovanteNaoFiscal::TFrmEcfCargaComprovanteNaoFiscal(QWidget *aOwner, TPdvECF &ecf)
    : TFrmEcfCargaDescricao(aOwner, ecf, QStringLiteral("Não Fiscal"), QStringLiteral("Comprovante Não Fiscal"))
{
    setObjectName(QStringLiteral("FrmEcfCargaComprovanteNaoFiscal"));
}

QString TFrmEcfCargaComprovanteNaoFiscal::Aviso() const { return QStringLiteral("Informe o Comprovante Não Fiscal!"); }

QString TFrmEcfCargaComprovanteNaoFiscal::Confirmacao() const
{
    return QStringLiteral("O Comprovante Não Fiscal: [") + EdtDescricao->text() + QStringLiteral("] ") +
           QStringLiteral("será programado.") + kCrLf + kCrLf +
           QStringLiteral("Cuidado !! A programação de CNFs é Irreversível") + kCrLf +
           QStringLiteral("Confirma a operação?");
}

// Blanks around the text are dropped only at this point; the question before it still shows the
// text as typed.
void TFrmEcfCargaComprovanteNaoFiscal::Envia() { m_ecf.ProgramaComprovanteNaoFiscal(EdtDescricao->text().trimmed()); }

TFrmEcfCargaRelatorioGerencial::TFrmEcfCargaRelatorioGerencial(QWidget *aOwner, TPdvECF &ecf)
    : TFrmEcfCargaDescricao(aOwner, ecf, QStringLiteral("Programa Relatório Gerencial"),
                            QStringLiteral("Relatório Gerencial"))
{
    setObjectName(QStringLiteral("FrmEcfCargaRelatorioGerencial"));
}

QString TFrmEcfCargaRelatorioGerencial::Aviso() const { return QStringLiteral("Informe o Relatório Gerencial!"); }

QString TFrmEcfCargaRelatorioGerencial::Confirmacao() const
{
    return QStringLiteral("O Relatório Gerencial: [") + EdtDescricao->text() + QStringLiteral("] ") +
           QStringLiteral("será programado.") + kCrLf + kCrLf +
           QStringLiteral("Cuidado !! A programação de Relatório Gerencial é Irreversível") + kCrLf +
           QStringLiteral("Confirma a operação?");
}

void TFrmEcfCargaRelatorioGerencial::Envia() { m_ecf.ProgramaRelatoriosGerenciais(EdtDescricao->text().trimmed()); }

TFrmEcfCargaAliquotas::TFrmEcfCargaAliquotas(QWidget *aOwner, TPdvECF &ecf)
    : TFrmEcfCarga(aOwner, ecf, QStringLiteral("Alíquotas"))
{
    setObjectName(QStringLiteral("FrmEcfCargaAliquotas"));
    BtnGrava->setText(QStringLiteral("F8 - Confirma"));
    auto *layout = new QVBoxLayout(ClientArea());
    auto *tipo = new QGroupBox(QStringLiteral("Tipo"), ClientArea());
    tipo->setObjectName(QStringLiteral("RGTipo"));
    auto *t = new QHBoxLayout(tipo);
    RGTipoICMS = new QRadioButton(QStringLiteral("ICMS"), tipo);
    RGTipoICMS->setObjectName(QStringLiteral("RGTipoICMS"));
    RGTipoISS = new QRadioButton(QStringLiteral("ISS"), tipo);
    RGTipoISS->setObjectName(QStringLiteral("RGTipoISS"));
    // Radio buttons under one parent exclude each other, so with this initial choice one of the
    // two is selected from the start.
    RGTipoICMS->setChecked(true);
    t->addWidget(RGTipoICMS);
    t->addWidget(RGTipoISS);
    layout->addWidget(tipo);
    layout->addWidget(new QLabel(QStringLiteral("Taxa"), ClientArea()));
    CETaxa = new TCurrencyEdit(ClientArea());
    CETaxa->setObjectName(QStringLiteral("CETaxa"));
    // Only the upper bound is given to the edit; the lower one comes from Vazia().
    CETaxa->setMaximum(99);
    layout->addWidget(CETaxa);
}

QWidget *TFrmEcfCargaAliquotas::Entrada() const { return CETaxa; }

bool TFrmEcfCargaAliquotas::Vazia() const
{
    // A confirm by key need not move the focus, so the text being typed is interpreted first.
    // Values at or below the default Currency, the one Limpa() writes back, count as empty.
    CETaxa->interpretText();
    return CETaxa->AsCurrency() <= Currency();
}

QString TFrmEcfCargaAliquotas::Aviso() const { return QStringLiteral("Informe a Taxa!"); }

QString TFrmEcfCargaAliquotas::Confirmacao() const
{
    // Tests the same button as Envia(), so the tax type the operator confirms is the type sent.
    const QString tipo = RGTipoISS->isChecked() ? RGTipoISS->text() : RGTipoICMS->text();
    return QStringLiteral("A alíquota: [") + FormatFloat(QStringLiteral(",0.00"), CETaxa->AsCurrency()) +
           QStringLiteral("] do Tipo: [") + tipo + QStringLiteral("] será programada.") + kCrLf + kCrLf +
           QStringLiteral("Cuidado !!! A programação de Alíquotas é irreversível") + kCrLf +
           QStringLiteral("Confirma a operação?");
}

void TFrmEcfCargaAliquotas::Envia()
{
    // ISS is sent as 'S' and ICMS as 'T'; a rate of 5 with ISS checked goes out as 5.0 and 'S'.
    m_ecf.ProgramaAliquota(CETaxa->AsCurrency().toDouble(), RGTipoISS->isChecked() ? u'S' : u'T');
}

// Resets the rate alone; the chosen tax type stays for the next entry.
void TFrmEcfCargaAliquotas::Limpa() { CETaxa->SetCurrency(Currency()); }

namespace {

// Serves the dialogs whose constructor takes just an owner and the printer. The factory keeps dm
// by reference, so the data module must live as long as the registration is used.
template <typename Tela>
void registraCarga(TFrmDM &dm, const char *classe)
{
    TFormulario::RegistrarFabrica(QLatin1String(classe), &Tela::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *) -> QWidget * {
                                      // Tested each time a dialog is asked for, not at
                                      // registration, so registering does not need a printer yet.
                                      // Without one the factory answers null.
                                      if (!dm.ECF())
                                          return nullptr;
                                      return new Tela(owner, *dm.ECF());
                                  });
}

} // namespace

void RegistraTelasCargaEcf(TFrmDM &dm)
{
    // Each string repeats its template argument by hand; the compiler does not check that the two
    // agree.
    registraCarga<TFrmEcfCargaFormas>(dm, "TFrmEcfCargaFormas");
    registraCarga<TFrmEcfCargaAliquotas>(dm, "TFrmEcfCargaAliquotas");
    registraCarga<TFrmEcfCargaComprovanteNaoFiscal>(dm, "TFrmEcfCargaComprovanteNaoFiscal");
    registraCarga<TFrmEcfCargaRelatorioGerencial>(dm, "TFrmEcfCargaRelatorioGerencial");
}
