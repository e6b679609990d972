/*
 * Collects what a sale still needs to become a fiscal note and closes only when the rules accept
 * it. Leaving a field runs its exit handler through eventFilter, which looks the value up in
 * m_rules and opens a list when a code or customer is unknown. The issuer found is held in
 * mDofMod, mDofEstado, mDofInf and mTipo, the customer's state in mCliEstado; AjustaTela turns
 * these into visible and enabled fields, so it must follow a change to them. BtnConfirmaClick
 * gathers everything for Confirma. m_saindo keeps focus changes made by handlers, or by closing,
 * from counting as a field being left.
 */
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>

#include <access/escolhetransportadora.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <framework/cadastro.h>

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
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

// Values start at 0, so no negative can be entered. The decimals are set before the range because
// Qt rounds the limits to the decimals in force.
QDoubleSpinBox *numeroNota(QWidget *pai, const char *nome, int casas, double maximo = 999999999.0)
{
    auto *e = new QDoubleSpinBox(pai);
    e->setObjectName(QLatin1String(nome));
    e->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setDecimals(casas);
    e->setRange(0, maximo);
    return e;
}

// A tamanho of 0 leaves Qt's own length limit in place.
QLineEdit *textoNota(QWidget *pai, const char *nome, int tamanho = 0)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    return e;
}

// What is typed shows in upper case.
void maiusculas(QLineEdit *e)
{
    // textEdited fires for typing but not for setText, so the call below does not come back here,
    // and text set by the program keeps its case.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString m = t.toUpper();
        if (m == t)
            return;
        // setText moves the cursor to the end. Typing "b" between the letters of "AC" gives "ABC"
        // with the cursor put back at 2, so typing can go on in the middle.
        const int pos = e->cursorPosition();
        e->setText(m);
        e->setCursorPosition(pos);
    });
}

// The pattern accepts an empty text, so the field can be cleared; with tamanho 6 a seventh digit
// or a letter is refused as it is typed.
void soDigitos(QLineEdit *e, int tamanho)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(tamanho)), e));
}

QToolButton *botaoBusca(QWidget *pai, const char *nome)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    // Without focus, a click leaves the cursor in the field beside the button. Otherwise the
    // field's exit handler would run first and could open the same list before the click did. Tab
    // skips the button too.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Reads from the list's current row, the one chosen. A field missing from the list gives an empty
// text instead of a null access.
QString campo(const TFrmCadastro &lista, const char *nome)
{
    TField *f = lista.CDSCadastro->FindField(QLatin1String(nome));
    return f ? f->AsString().trimmed() : QString();
}

} // namespace

// m_servicos refers to the object m_servicosModulo owns. Members are initialised in the order the
// class declares them, so m_servicosModulo has to be declared first.
TFrmMovVendaDocFiscalNotaFiscal::TFrmMovVendaDocFiscalNotaFiscal(QWidget *owner, TTipoMovimento tipo, TFrmDM &dm)
    : QDialog(owner),
      m_tipo(tipo),
      m_rules(dm.Conexao()),
      m_servicosModulo(ServicosDocFiscalNotaDoModulo(dm)),
      m_servicos(*m_servicosModulo),
      m_sistema(dm.Sistema()),
      m_propriedade(&dm.QryPropriedade())
{
    monta();
}

// Here the caller owns the services, the connection and the system settings, and must keep them
// alive as long as the dialog. m_propriedade is not set, and FormActivate tests it before reading
// it.
TFrmMovVendaDocFiscalNotaFiscal::TFrmMovVendaDocFiscalNotaFiscal(QWidget *owner, TTipoMovimento tipo, FbDatabase &db,
                                                                 const TSistema &sistema,
                                                                 ServicosDocFiscalNota &servicos)
    : QDialog(owner), m_tipo(tipo), m_rules(db), m_servicos(servicos), m_sistema(sistema)
{
    monta();
}

// Both constructors build the screen here. Widgets belong to the dialog or to their panel, which
// deletes them. The object names are set alongside the members and should stay the same as them.
void TFrmMovVendaDocFiscalNotaFiscal::monta()
{
    setObjectName(QStringLiteral("FrmMovVendaDocFiscalNotaFiscal"));
    setWindowTitle(QStringLiteral("Finaliza venda"));
    auto *raiz = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    raiz->addLayout(form);

    DBEDocFiscal = textoNota(this, "DBEDocFiscal", 6);
    soDigitos(DBEDocFiscal, 6);
    BtnDocFiscal = botaoBusca(this, "BtnDocFiscal");
    connect(BtnDocFiscal, &QToolButton::clicked, this, &TFrmMovVendaDocFiscalNotaFiscal::BtnDocFiscalClick);
    auto *documento = new QHBoxLayout;
    documento->addWidget(DBEDocFiscal);
    documento->addWidget(BtnDocFiscal);
    documento->addStretch();
    form->addRow(QStringLiteral("Documento fiscal"), documento);

    // Stays hidden until an issuer of model 02 is taken; numeroPeloModelo shows and fills it.
    PnlNumeroNF = new QWidget(this);
    PnlNumeroNF->setObjectName(QStringLiteral("PnlNumeroNF"));
    auto *numero = new QFormLayout(PnlNumeroNF);
    numero->setContentsMargins(0, 0, 0, 0);
    DBENumeroNF = textoNota(PnlNumeroNF, "DBENumeroNF", 15);
    soDigitos(DBENumeroNF, 15);
    numero->addRow(QStringLiteral("Número nota fiscal"), DBENumeroNF);
    PnlNumeroNF->setVisible(false);
    form->addRow(PnlNumeroNF);

    CBTipo = new QComboBox(this);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    // setCurrentText on this list ignores a text it does not hold, so these three must match the
    // types the handlers set.
    CBTipo->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("EX")});
    EdtCliente = textoNota(this, "EdtCliente", 20);
    maiusculas(EdtCliente);
    BtnCliente = botaoBusca(this, "BtnCliente");
    connect(BtnCliente, &QToolButton::clicked, this, &TFrmMovVendaDocFiscalNotaFiscal::BtnClienteClick);
    LblCliente = new QLabel(this);
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(CBTipo);
    cliente->addWidget(EdtCliente);
    cliente->addWidget(BtnCliente);
    cliente->addWidget(LblCliente, 1);
    form->addRow(QStringLiteral("Cliente"), cliente);

    // Only a customer abroad has a shipping place.
    PnlEstrangeiro = new QGroupBox(QStringLiteral("Exportação"), this);
    PnlEstrangeiro->setObjectName(QStringLiteral("PnlEstrangeiro"));
    auto *le = new QFormLayout(PnlEstrangeiro);
    EdtLocalEmbarque = textoNota(PnlEstrangeiro, "EdtLocalEmbarque", 60);
    maiusculas(EdtLocalEmbarque);
    EdtUFLocalEmbarque = textoNota(PnlEstrangeiro, "EdtUFLocalEmbarque", 2);
    maiusculas(EdtUFLocalEmbarque);
    le->addRow(QStringLiteral("Local embarque"), EdtLocalEmbarque);
    le->addRow(QStringLiteral("UF"), EdtUFLocalEmbarque);
    PnlEstrangeiro->setVisible(false);
    raiz->addWidget(PnlEstrangeiro);

    auto *transporte = new QGroupBox(QStringLiteral("Transporte"), this);
    m_pnlTransporte = transporte;
    auto *lt = new QFormLayout(transporte);
    EdtTransportador = textoNota(transporte, "EdtTransportador", 6);
    soDigitos(EdtTransportador, 6);
    LblTransportador = new QLabel(transporte);
    LblTransportador->setObjectName(QStringLiteral("LblTransportador"));
    BtnTransportador = botaoBusca(transporte, "BtnTransportador");
    connect(BtnTransportador, &QToolButton::clicked, this, &TFrmMovVendaDocFiscalNotaFiscal::BtnTransportadorClick);
    auto *transportador = new QHBoxLayout;
    transportador->addWidget(EdtTransportador);
    transportador->addWidget(BtnTransportador);
    transportador->addWidget(LblTransportador, 1);
    lt->addRow(QStringLiteral("Transportador"), transportador);
    CBFrete = new QComboBox(transporte);
    CBFrete->setObjectName(QStringLiteral("CBFrete"));
    // BtnConfirmaClick passes the position, not the text, so moving or inserting an entry changes
    // what the rules receive.
    CBFrete->addItems({QStringLiteral("0-Emitente (CIF)"), QStringLiteral("1-Dest/Rem (FOB)"),
                       QStringLiteral("2-Terceiros"), QStringLiteral("3-Próprio Remetente"),
                       QStringLiteral("4-Próprio Destinatário"), QStringLiteral("9-Sem Frete")});
    CBFrete->setCurrentIndex(1);
    lt->addRow(QStringLiteral("Frete"), CBFrete);
    CEValorFrete = numeroNota(transporte, "CEValorFrete", 2);
    lt->addRow(QStringLiteral("Valor do frete"), CEValorFrete);
    EdtQuantidade = numeroNota(transporte, "EdtQuantidade", 0, 999999);
    lt->addRow(QStringLiteral("Quantidade de volumes"), EdtQuantidade);
    EdtEspecie = textoNota(transporte, "EdtEspecie", 15);
    maiusculas(EdtEspecie);
    lt->addRow(QStringLiteral("Espécie"), EdtEspecie);
    EdtMarca = textoNota(transporte, "EdtMarca", 15);
    maiusculas(EdtMarca);
    lt->addRow(QStringLiteral("Marca"), EdtMarca);
    CEPesoBruto = numeroNota(transporte, "CEPesoBruto", 3);
    lt->addRow(QStringLiteral("Peso bruto (Kg)"), CEPesoBruto);
    CEPesoLiquido = numeroNota(transporte, "CEPesoLiquido", 3);
    lt->addRow(QStringLiteral("Peso líquido (Kg)"), CEPesoLiquido);
    EdtPlaca = textoNota(transporte, "EdtPlaca", 8);
    // Letters and digits only: no dash nor space in a plate.
    EdtPlaca->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), EdtPlaca));
    maiusculas(EdtPlaca);
    lt->addRow(QStringLiteral("Placa veículo"), EdtPlaca);
    EdtPlacaUF = textoNota(transporte, "EdtPlacaUF", 3);
    maiusculas(EdtPlacaUF);
    lt->addRow(QStringLiteral("UF placa"), EdtPlacaUF);
    raiz->addWidget(transporte);

    auto *presenca = new QFormLayout;
    CBIndicador = new QComboBox(this);
    CBIndicador->setObjectName(QStringLiteral("CBIndicador"));
    // The order is tied to the codes in IndicadorPresenca, and BtnConfirmaClick treats position 0
    // as a sale at the counter.
    CBIndicador->addItems({QStringLiteral("1-Operação presencial"),
                           QStringLiteral("2-Operação não presencial, pela Internet"),
                           QStringLiteral("3-Operação não presencial, Teleatendimento"),
                           QStringLiteral("9-Operação não presencial, outros")});
    presenca->addRow(QStringLiteral("Indicador de presença do comprador"), CBIndicador);
    raiz->addLayout(presenca);

    PnlINF = new QGroupBox(QStringLiteral("Identificação do destinatário"), this);
    PnlINF->setObjectName(QStringLiteral("PnlINF"));
    auto *li = new QFormLayout(PnlINF);
    EdtINF = textoNota(PnlINF, "EdtINF", 18);
    li->addRow(QStringLiteral("CPF/CNPJ"), EdtINF);
    raiz->addWidget(PnlINF);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConfirma = new QPushButton(QStringLiteral("F12-Finaliza"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    // Qt presses a focused auto-default button on Enter; with this off, Enter moves to the next
    // field here as it does elsewhere.
    BtnConfirma->setAutoDefault(false);
    BtnRetorna = new QPushButton(QStringLiteral("Esc-Retorna"), this);
    BtnRetorna->setObjectName(QStringLiteral("BtnRetorna"));
    BtnRetorna->setAutoDefault(false);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnRetorna);
    raiz->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmMovVendaDocFiscalNotaFiscal::BtnConfirmaClick);
    connect(BtnRetorna, &QPushButton::clicked, this, &QDialog::reject);

    // These are the fields with an exit handler. A new one needs both an entry here and a branch
    // in eventFilter, or leaving it does nothing.
    for (QLineEdit *e : {DBEDocFiscal, EdtCliente, EdtINF, EdtTransportador, EdtPlacaUF, EdtUFLocalEmbarque})
        e->installEventFilter(this);
    // Last, because it touches widgets from every panel above.
    AjustaTela();
}

TFrmMovVendaDocFiscalNotaFiscal::~TFrmMovVendaDocFiscalNotaFiscal() = default;

// Zero when the field is blank, since an empty text does not convert.
int TFrmMovVendaDocFiscalNotaFiscal::DocFiscal() const
{
    return DBEDocFiscal->text().trimmed().toInt();
}

int TFrmMovVendaDocFiscalNotaFiscal::ModalidadeFrete() const
{
    const int i = CBFrete->currentIndex();
    return i == CBFrete->count() - 1 ? 9 : i + 1;
}

QString TFrmMovVendaDocFiscalNotaFiscal::IndicadorPresenca() const
{
    // Indexed by the list's position: 0, 1 and 2 give "1", "2" and "3", while 3 gives "9". With
    // nothing selected the position is -1 and the result is empty.
    static const char *const codigos[] = {"1", "2", "3", "9"};
    const int i = CBIndicador->currentIndex();
    return i >= 0 && i < 4 ? QLatin1String(codigos[i]) : QString();
}

void TFrmMovVendaDocFiscalNotaFiscal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The issuer is proposed once, when the dialog first shows: proposing it again each time a
    // message or look-up closes would undo the issuer the operator had just chosen.
    if (!m_ativado) {
        m_ativado = true;
        FormActivate();
    }
}

// Leaves mTipo and the typed code alone; each caller sets mTipo itself right after.
void TFrmMovVendaDocFiscalNotaFiscal::limpaEmissor()
{
    mDofMod.clear();
    mDofEstado.clear();
    mDofInf.clear();
}

// Writes the code back to the field as well, because BtnConfirmaClick takes the code from the text
// and the rest from these members: both must speak of the same issuer. The screen does not follow
// until AjustaTela runs.
void TFrmMovVendaDocFiscalNotaFiscal::tomaEmissor(const EmissorNota &e)
{
    DBEDocFiscal->setText(QString::number(e.codigo));
    mDofMod = e.modelo;
    mDofEstado = e.estado;
    mDofInf = e.cnpj;
    mTipo = e.tipoCertificado;
}

// Only model 02 asks for a number by hand, and the next one is proposed: a current number of 41
// fills in 42. For other models the field is emptied so that a number from an earlier issuer does
// not reach Confirma.
void TFrmMovVendaDocFiscalNotaFiscal::numeroPeloModelo(const EmissorNota &e)
{
    const bool manual = e.modelo == QLatin1String("02");
    PnlNumeroNF->setVisible(manual);
    PnlNumeroNF->setEnabled(manual);
    if (manual)
        DBENumeroNF->setText(QString::number(e.numeroAtual + 1));
    else
        DBENumeroNF->clear();
}

// The state decides whether the shipping place is asked, so callers run AjustaTela afterwards.
void TFrmMovVendaDocFiscalNotaFiscal::tomaCliente(const ClienteNota &c)
{
    LblCliente->setText(c.nome);
    mCliEstado = c.estado;
    EdtCliente->setText(c.inscricao);
}

// Proposes the issuer first and the customer second, in that order because the generic customer
// depends on the issuer's model. CBTipo and EdtCliente are read as they stand, so values set
// before the dialog is shown count.
void TFrmMovVendaDocFiscalNotaFiscal::FormActivate()
{
    DBEDocFiscal->clear();
    limpaEmissor();
    mTipo = -1;
    DBENumeroNF->clear();
    PnlNumeroNF->setVisible(false);
    if (m_propriedade)
        if (const TField *especie = m_propriedade->FindField(QStringLiteral("PRS_ESP")))
            EdtEspecie->setText(especie->AsString().trimmed());
    // Worked out before the generic customer is filled in below, so it judges what was on the
    // screen at opening.
    const bool consumidor =
        m_tipo == TTipoMovimento::tmVenda
        && TMovVendaDocFiscalNotaFiscalRules::ConsumidorFinal(CBTipo->currentText(), EdtCliente->text());
    // Without a default issuer the fields stay cleared and the operator has to choose one.
    if (const std::optional<EmissorNota> e =
            m_rules.EmissorPadrao(TMovVendaDocFiscalNotaFiscalRules::EmissorLembrado(m_sistema), consumidor))
        tomaEmissor(*e);
    DBEDocFiscal->setFocus();
    // With no carrier registered, Tab skips the carrier and the freight.
    const Qt::FocusPolicy politica = m_rules.TemTransportadora() ? Qt::StrongFocus : Qt::NoFocus;
    EdtTransportador->setFocusPolicy(politica);
    CBFrete->setFocusPolicy(politica);
    // A customer already entered is only completed from the register, and one not found keeps its
    // text. With none entered, the generic customer is used unless the issuer is of model 65.
    const QString inscricao = EdtCliente->text().trimmed();
    if (!inscricao.isEmpty()) {
        if (const std::optional<ClienteNota> c = m_rules.Cliente(CBTipo->currentText(), inscricao))
            tomaCliente(*c);
    } else if (mDofMod != QLatin1String("65")) {
        if (const std::optional<ClienteNota> c = m_rules.ConsumidorGenerico()) {
            CBTipo->setCurrentText(c->tipo == QLatin1String("CNPJ") ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
            tomaCliente(*c);
        }
    }
    AjustaTela();
}

// Depends only on mCliEstado and mDofMod, so it can be called repeatedly. With model 65 the
// carrier, plate and volume fields are disabled and the recipient's CPF/CNPJ is enabled; with
// other models it is the reverse.
void TFrmMovVendaDocFiscalNotaFiscal::AjustaTela()
{
    // More than looks: BtnConfirmaClick reads this panel's visibility to tell whether a shipping
    // place was asked.
    PnlEstrangeiro->setVisible(mCliEstado == QLatin1String("EX"));
    const bool nfce = mDofMod == QLatin1String("65");
    for (QWidget *w :
         std::initializer_list<QWidget *>{EdtTransportador, BtnTransportador, CBFrete, EdtPlaca, EdtPlacaUF,
                                          EdtQuantidade, EdtEspecie, EdtMarca, CEPesoBruto, CEPesoLiquido})
        w->setEnabled(!nfce);
    // The freight value stays open for every model, unlike the rest of the transport fields.
    CEValorFrete->setEnabled(true);
    PnlINF->setEnabled(nfce);
}

// Clears the issuer before looking up, so that a code that is not found cannot leave the previous
// issuer's model and registration behind.
void TFrmMovVendaDocFiscalNotaFiscal::DBEDocFiscalExit()
{
    limpaEmissor();
    mTipo = 99;
    // With the check off there is no look-up, and the issuer's details stay empty.
    if (!ValidaNotaFiscal)
        return;
    const int codigo = DBEDocFiscal->text().trimmed().toInt();
    // A blank or zero code skips the query and goes straight to the list, as does a code with no
    // active issuer.
    if (const std::optional<EmissorNota> e = codigo > 0 ? m_rules.EmissorAtivo(codigo) : std::nullopt) {
        tomaEmissor(*e);
        numeroPeloModelo(*e);
        AjustaTela();
        return;
    }
    BtnDocFiscalClick();
}

// Serves the button and the exit of DBEDocFiscal. The issuer is cleared first, so closing the list
// without a choice leaves none taken, although the typed code stays in the field.
void TFrmMovVendaDocFiscalNotaFiscal::BtnDocFiscalClick()
{
    limpaEmissor();
    mTipo = 99;
    std::unique_ptr<TFrmCadastro> lista = EscolheNoCadastro(QStringLiteral("TFrmCadDocFiscal"), this, QString(),
                                                            "Finaliza venda: sem o cadastro de documentos fiscais");
    if (!lista) {
        DBEDocFiscal->setFocus();
        return;
    }
    const int codigo = campo(*lista, "DOF_COD").toInt();
    // The chosen row is looked up again because the list can offer an issuer that is not active.
    const std::optional<EmissorNota> e = m_rules.EmissorAtivo(codigo);
    if (!e) {
        Messages::information(QStringLiteral("Documento Fiscal Inativo, Favor Verificar!"));
        DBEDocFiscal->setFocus();
        return;
    }
    tomaEmissor(*e);
    numeroPeloModelo(*e);
    AjustaTela();
    // When this runs from eventFilter, m_saindo is set, so moving the focus does not start another
    // exit handler.
    BtnConfirma->setFocus();
}

void TFrmMovVendaDocFiscalNotaFiscal::EdtClienteExit()
{
    const QString inscricao = EdtCliente->text().trimmed();
    if (inscricao.isEmpty())
        return;
    // The type is worked out from the number before the look-up, since Cliente searches by both.
    CBTipo->setCurrentText(TMovVendaDocFiscalNotaFiscalRules::TipoPelaInscricao(inscricao));
    if (const std::optional<ClienteNota> c = m_rules.Cliente(CBTipo->currentText(), inscricao)) {
        tomaCliente(*c);
        PnlEstrangeiro->setEnabled(mCliEstado == QLatin1String("EX"));
        AjustaTela();
        return;
    }
    // The list opens with the typed text, which BtnClienteClick passes on.
    BtnClienteClick();
}

void TFrmMovVendaDocFiscalNotaFiscal::BtnClienteClick()
{
    std::unique_ptr<TFrmCadastro> lista =
        EscolheNoCadastro(QStringLiteral("TFrmCadCliente"), this, EdtCliente->text().trimmed(),
                          "Finaliza venda: sem o cadastro de clientes");
    if (!lista) {
        EdtCliente->setFocus();
        return;
    }
    const QString tipo = campo(*lista, "CLI_TIP");
    // Types other than CPF and CNPJ become "EX", the third entry of the combo box; the original
    // type is still the one used for the look-up below.
    CBTipo->setCurrentText(tipo == QLatin1String("CPF") || tipo == QLatin1String("CNPJ") ? tipo : QStringLiteral("EX"));
    ClienteNota c;
    c.inscricao = campo(*lista, "CLI_INF");
    c.nome = campo(*lista, "CLI_RAZ");
    // The list gives the number and name, and the state comes from the register. If it is not
    // found the state is empty, and AjustaTela then hides the shipping panel.
    if (const std::optional<ClienteNota> gravado = m_rules.Cliente(tipo, c.inscricao))
        c.estado = gravado->estado;
    tomaCliente(c);
    PnlEstrangeiro->setEnabled(mCliEstado == QLatin1String("EX"));
    AjustaTela();
    // Goes to the next field that can be filled: the shipping place for a customer abroad, else
    // the carrier, or the confirm button when model 65 has disabled the carrier. AjustaTela must
    // have run for these tests to hold.
    if (PnlEstrangeiro->isVisible())
        EdtLocalEmbarque->setFocus();
    else if (EdtTransportador->isEnabled())
        EdtTransportador->setFocus();
    else
        BtnConfirma->setFocus();
}

// Blank is accepted. A refused number is erased and the focus returns, so the operator can type
// another or leave the field empty.
void TFrmMovVendaDocFiscalNotaFiscal::EdtINFExit()
{
    if (EdtINF->text().trimmed().isEmpty())
        return;
    QString mensagem;
    const std::optional<QString> formatado =
        TMovVendaDocFiscalNotaFiscalRules::ConsumidorFormatado(EdtINF->text(), mensagem);
    if (!formatado) {
        Messages::information(mensagem);
        EdtINF->clear();
        EdtINF->setFocus();
        return;
    }
    EdtINF->setText(*formatado);
}

// A known code only shows the name; an unknown one opens the list. Emptying the field also removes
// the name, so no carrier seems chosen.
void TFrmMovVendaDocFiscalNotaFiscal::EdtTransportadorExit()
{
    const QString texto = EdtTransportador->text().trimmed();
    if (texto.isEmpty()) {
        LblTransportador->clear();
        return;
    }
    if (const std::optional<QString> razao = m_rules.Transportadora(texto.toInt())) {
        LblTransportador->setText(*razao);
        return;
    }
    BtnTransportadorClick();
}

void TFrmMovVendaDocFiscalNotaFiscal::BtnTransportadorClick()
{
    TransportadoraEscolhida escolhida;
    // Closing the list without a choice keeps the typed code and returns to it.
    if (!escolheTransportadora(this, QString(), escolhida)) {
        EdtTransportador->setFocus();
        return;
    }
    EdtTransportador->setText(QString::number(escolhida.TSP_COD));
    LblTransportador->setText(escolhida.TSP_RAZ);
    CBFrete->setFocus();
}

// Shared by the vehicle's plate and the shipping place. Blank is accepted; an unknown UF stays in
// the field, which takes the focus back. Inside this method the parameter hides the campo()
// helper.
void TFrmMovVendaDocFiscalNotaFiscal::UFExit(QLineEdit *campo)
{
    if (campo->text().trimmed().isEmpty())
        return;
    if (!m_rules.UfCadastrada(campo->text())) {
        Messages::information(QStringLiteral("UF Inválida, Favor Verificar!"));
        campo->setFocus();
    }
}

// Nenhum leaves the focus where it is.
void TFrmMovVendaDocFiscalNotaFiscal::foco(FocoFinalizaNota f)
{
    switch (f) {
    case FocoFinalizaNota::DocFiscal: DBEDocFiscal->setFocus(); break;
    case FocoFinalizaNota::Cliente: EdtCliente->setFocus(); break;
    case FocoFinalizaNota::LocalEmbarque: EdtLocalEmbarque->setFocus(); break;
    case FocoFinalizaNota::UFEmbarque: EdtUFLocalEmbarque->setFocus(); break;
    case FocoFinalizaNota::Frete: CBFrete->setFocus(); break;
    case FocoFinalizaNota::NumeroNF: DBENumeroNF->setFocus(); break;
    case FocoFinalizaNota::Nenhum: break;
    }
}

// Hands the rules a copy of the screen. Confirma returns a refusal, which keeps the dialog open,
// or nothing, which closes it as accepted.
void TFrmMovVendaDocFiscalNotaFiscal::BtnConfirmaClick()
{
    ConfirmaNota d;
    d.validaNotaFiscal = ValidaNotaFiscal;
    d.gera = Gera;
    d.docFiscal = DBEDocFiscal->text();
    d.emissor.codigo = DocFiscal();
    d.emissor.modelo = mDofMod;
    d.emissor.estado = mDofEstado;
    d.emissor.cnpj = mDofInf;
    d.emissor.tipoCertificado = mTipo;
    d.tipoCliente = CBTipo->currentText();
    d.cliente = EdtCliente->text();
    // Taken before the fields are cleared below; isVisible is also false while the dialog itself
    // is hidden.
    d.embarqueVisivel = PnlEstrangeiro->isVisible();
    d.indicador = CBIndicador->currentIndex();
    // A sale at the counter, or no shipping place asked: none goes on the note.
    if (d.indicador == 0 || !d.embarqueVisivel) {
        // The fields themselves are emptied, not just the copy, so after a refusal the operator
        // sees them blank.
        EdtLocalEmbarque->clear();
        EdtUFLocalEmbarque->clear();
    }
    d.localEmbarque = EdtLocalEmbarque->text();
    d.ufEmbarque = EdtUFLocalEmbarque->text();
    d.frete = CBFrete->currentIndex();
    d.valorFrete = CEValorFrete->value();
    d.numeroNF = DBENumeroNF->text();
    if (const std::optional<RecusaNota> r = m_rules.Confirma(d, m_servicos)) {
        // A refusal without text only moves the focus.
        if (!r->mensagem.isEmpty())
            Messages::information(r->mensagem);
        foco(r->foco);
        return;
    }
    accept();
}

// Accepting, Esc and closing the window all end here, because QDialog routes them through done.
void TFrmMovVendaDocFiscalNotaFiscal::done(int r)
{
    // Closing takes the focus from the field: that is no field being left.
    m_saindo = true;
    QDialog::done(r);
    // Lowered again so that the exit handlers work if the same dialog is shown once more.
    m_saindo = false;
}

// Receives keys the focused widget did not use, and those eventFilter passes on. Enter acts like
// Tab, and the rest, Esc included, is left to QDialog.
void TFrmMovVendaDocFiscalNotaFiscal::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F12) {
        event->accept();
        // Ctrl+F12 is consumed without confirming.
        if (event->modifiers() & Qt::ControlModifier)
            return;
        // Taking the focus makes the current field run its exit handler before anything is
        // confirmed. If EdtINF holds a refused number, its handler puts the focus back there,
        // hasFocus below is false and the click does not happen.
        BtnConfirma->setFocus();
        if (BtnConfirma->isEnabled() && BtnConfirma->isVisible() && BtnConfirma->hasFocus())
            BtnConfirma->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Watches the fields listed at the end of monta, for two things: the keys that move on or confirm,
// and the loss of focus that means a field was left.
bool TFrmMovVendaDocFiscalNotaFiscal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter || tecla->key() == Qt::Key_F12) {
            keyPressEvent(tecla);
            // Stops the key here; passed on, it could travel from the field up to the dialog and
            // be handled a second time.
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && !m_saindo) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        // A message or look-up taking the focus is not the field being left.
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        // Held while the handler runs, since it may show a message, open a list or move the focus.
        // Without it those focus changes would start further handlers inside this one.
        m_saindo = true;
        if (watched == DBEDocFiscal)
            DBEDocFiscalExit();
        else if (watched == EdtCliente)
            EdtClienteExit();
        else if (watched == EdtINF)
            EdtINFExit();
        else if (watched == EdtTransportador)
            EdtTransportadorExit();
        else if (watched == EdtPlacaUF || watched == EdtUFLocalEmbarque)
            UFExit(static_cast<QLineEdit *>(watched));
        m_saindo = false;
    }
    // The event is still passed on, so the field finishes its own handling of losing the focus.
    return QDialog::eventFilter(watched, event);
}
