/*
 * Shows one customer's consignment shipments with pieces out and flips the release flag of the
 * current one. The constructor turns the generic register screen into a read-only list, bound to
 * the customer taken from the parameter. Each scroll of the list refreshes the release button,
 * whose caption follows the row's MOV_STC. A click on it asks, writes through the rules object,
 * then marks the same rows in the open list, so no new query runs. F5 or a double click on the
 * shipment number opens that shipment in another screen.
 */
#include <sale/ferstatusconsignado.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <core/textutils.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

TFrmFerStatusConsignado::TFrmFerStatusConsignado(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro)
{
    // Needed for the write alone; the other rules used here are static and take no connection.
    m_regras = std::make_unique<TFerStatusConsignadoRules>(dm.Conexao());
    setObjectName(QStringLiteral("FrmFerStatusConsignado"));
    setWindowTitle(QStringLiteral("Status remessa consignado"));
    resize(900, 480);
    for (QWidget *w :
         {static_cast<QWidget *>(BtnInclui), static_cast<QWidget *>(BtnAltera), static_cast<QWidget *>(BtnExclui),
          static_cast<QWidget *>(BtnGrava), static_cast<QWidget *>(BtnCancela), PnlConsulta})
        w->setVisible(false);

    // The customer instead of filter inputs.
    GRBSelecao->setVisible(true);
    GRBSelecao->setTitle(QString());
    auto *cliente = new QWidget(GRBSelecao);
    cliente->setObjectName(QStringLiteral("PnlCliente"));
    auto *lc = new QHBoxLayout(cliente);
    lc->setContentsMargins(0, 0, 0, 0);
    // The customer comes in the parameter, read before the list opens.
    const QString tipo = parametro ? parametro->Parametro.trimmed() : QString();
    const QString numero = parametro ? parametro->Parametro2.trimmed() : QString();
    const QString nome = parametro ? parametro->Parametro3.trimmed() : QString();
    lc->addWidget(new QLabel(QStringLiteral("Cliente"), cliente));
    LblTipo = new QLabel(tipo, cliente);
    LblTipo->setObjectName(QStringLiteral("LblTipo"));
    // The label shows the masked number, while the query further down is bound to the plain
    // trimmed one.
    LblInscricao = new QLabel(MascaraCPFCNPJ(numero, tipo), cliente);
    LblInscricao->setObjectName(QStringLiteral("LblInscricao"));
    LblRazao = new QLabel(nome, cliente);
    LblRazao->setObjectName(QStringLiteral("LblRazao"));
    for (QLabel *l : {LblTipo, LblInscricao, LblRazao})
        lc->addWidget(l);
    lc->addStretch();
    // The cast is unchecked and relies on GRBSelecao having a horizontal box layout. The customer
    // goes in first and takes the spare width.
    static_cast<QHBoxLayout *>(GRBSelecao->layout())->insertWidget(0, cliente, 1);

    BtnLibera = new QPushButton(QStringLiteral("F3-Libera"), PnlBotao);
    BtnLibera->setObjectName(QStringLiteral("BtnLibera"));
    BtnLibera->setAutoDefault(false);
    BtnFecha = new QPushButton(QStringLiteral("Fecha"), PnlBotao);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));
    BtnFecha->setAutoDefault(false);
    PnlBotao->layout()->addWidget(BtnLibera);
    PnlBotao->layout()->addWidget(BtnFecha);
    connect(BtnLibera, &QPushButton::clicked, this, &TFrmFerStatusConsignado::BtnLiberaClick);
    connect(BtnFecha, &QPushButton::clicked, this, &TFrmFerStatusConsignado::close);

    // Fields, statement and both parameters are in place before CriaTela runs. Without a parameter
    // both values are empty strings.
    TFerStatusConsignadoRules::DefineLista(*CDSCadastro);
    SQLCadastro = TFerStatusConsignadoRules::Sql();
    CDSCadastro->SetParam(QStringLiteral("TPC"), tipo);
    CDSCadastro->SetParam(QStringLiteral("INC"), numero);
    // The shipment column reads as a link to the shipment.
    DBGPesquisa->CorTextoCelula = [](const TClientDataSet &, int, const TField *f) {
        // The other columns get an invalid QColor, which names no colour.
        return f && f->FieldName() == QLatin1String("MOV_COD") ? QColor(Qt::blue) : QColor();
    };
    // Keeps the button in step with the row: moving from a released shipment to a pending one
    // turns "F3-Estorna" into "F3-Libera".
    CDSCadastro->AfterScroll = [this](TClientDataSet &) { DSCadastroDataChange(); };
    CriaTela();
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabCadastro), false);
    // Sets the button's first state directly, so that it is right even when no scroll has
    // happened, as on an empty list.
    DSCadastroDataChange();
}

TFrmFerStatusConsignado::~TFrmFerStatusConsignado() = default;

// With the list closed or empty the button is disabled and an empty flag is passed on, which gives
// the caption "F3-Libera".
void TFrmFerStatusConsignado::DSCadastroDataChange()
{
    const bool linha = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    BtnLibera->setEnabled(linha);
    BtnLibera->setText(TFerStatusConsignadoRules::Legenda(
        linha ? CDSCadastro->FieldByName(QStringLiteral("MOV_STC"))->AsString() : QString()));
}

void TFrmFerStatusConsignado::BtnLiberaClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // Flag and number are read before the question and the write, because MarcaLinhas later walks
    // the list and moves its current row.
    const QString stc = CDSCadastro->FieldByName(QStringLiteral("MOV_STC"))->AsString();
    const int mov = CDSCadastro->FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    // The action is the opposite of the present state: 'S' gives false and so writes 'N', while
    // 'N' or an empty flag gives true and writes 'S'. Pergunta makes the same test, so the
    // question matches what is written.
    const bool liberar = stc.trimmed().toUpper() != QLatin1String("S");
    if (Messages::confirm(TFerStatusConsignadoRules::Pergunta(stc))) {
        try {
            // The database comes first: when the write throws, MarcaLinhas is skipped and the list
            // still shows the old flag.
            m_regras->Grava(mov, liberar);
            TFerStatusConsignadoRules::MarcaLinhas(*CDSCadastro, mov, liberar);
            PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabCadastro), false);
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    // Runs after a refusal or an error too. After a write it is needed because the flag changed
    // under the button while the row may be the same.
    DSCadastroDataChange();
    DBGPesquisa->setFocus();
}

void TFrmFerStatusConsignado::FormKeyDown(QKeyEvent *event)
{
    // The key is accepted even while the button is disabled, so F3 never reaches the framework's
    // handler from here.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F3) {
        event->accept();
        if (BtnLibera->isVisible() && BtnLibera->isEnabled())
            BtnLibera->click();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    // The framework's other keys do not act here.
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_F2 || event->key() == Qt::Key_F4 || event->key() == Qt::Key_F8))
        return;
    // F5 comes through here, and so do F2, F4 and F8 when pressed with a modifier such as Ctrl.
    TFrmCadastro::FormKeyDown(event);
}

// "F5-Mostra folha de dados": the shipment of the current row in the movement look-up.
void TFrmFerStatusConsignado::BtnMostraClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const int mov = CDSCadastro->FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    // A null or zero number has no shipment to show.
    if (mov <= 0)
        return;
    TParametro p;
    p.Modal = true;
    p.AOwner = this;
    p.Parametro = QStringLiteral("1");
    p.Parametro2 = QStringLiteral("X");
    // The number goes in as converted integer text, so it needs no quoting: shipment 1234 gives "
    // where MOV_COD = 1234".
    p.WhereOrigem = QStringLiteral(" where MOV_COD = ") + QString::number(mov);
    // What Abre returns is owned here and destroyed at once; deleting a null pointer does nothing.
    delete TFormulario::Abre(QStringLiteral("TFrmPesVenda"), p);
}

void TFrmFerStatusConsignado::DBGPesquisaDblClick()
{
    // Goes by the selected column, not the mouse position; a column without a field is ignored.
    TField *campo = DBGPesquisa->ColumnField(DBGPesquisa->SelectedIndex());
    if (campo && campo->FieldName() == QLatin1String("MOV_COD"))
        BtnMostraClick();
}

// The factory keeps `dm` by reference, so it must outlive every opening of the screen. Call this
// before the first attempt to open it by name.
void RegistraTelaFerStatusConsignado(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmFerStatusConsignado"), &TFrmFerStatusConsignado::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmFerStatusConsignado(owner, dm, parametro);
                                  });
}
