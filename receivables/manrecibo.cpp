/*
 * Runs the dialog that types and prints a free receipt, one not tied to a stored title. A new
 * record fills the widgets through Preenche, and Registro reads them back when printing; what has
 * no editor, such as the place of issue and the payer's registration, lives in m_recibo in
 * between. Leaving a document field looks the person up, and a miss opens the matching
 * registration screen as a pick list. The flag m_inserindo says whether a receipt is being typed:
 * it enables the inputs and lets the focus and kind handlers act.
 */
#include <receivables/manrecibo.h>

#include <core/dm.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/textutils.h>
#include <framework/cadastro.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>
#include <widgets/currencyedit.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QDebug>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QLineEdit *campoRecibo(QWidget *pai, const char *nome, int tamanho, bool maiusculas)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    if (maiusculas)
        DigitaMaiusculas(e);
    return e;
}

// Any other kind gets an empty mask, which in QLineEdit means free typing.
QString mascaraDocumento(const QString &tipo)
{
    if (tipo == QLatin1String("CPF"))
        return MaskToQtInputMask(QStringLiteral("999.999.999-99;0; "));
    if (tipo == QLatin1String("CNPJ"))
        return MaskToQtInputMask(QStringLiteral("99.999.999/9999-99;0; "));
    return QString();
}

// A masked field's text carries its separators, so CPF and CNPJ are cut to digits:
// "111.222.333-44" gives "11122233344". A foreign document may hold letters and signs and is only
// trimmed.
QString documentoDe(const QLineEdit *e, const QString &tipo)
{
    return tipo == QLatin1String("EX") ? e->text().trimmed() : SomenteNumeros(e->text());
}

// A registration screen as a pick list, modal, its title given when asked.
std::unique_ptr<TFrmCadastro> escolhe(QWidget *owner, const QString &classe, const QString &titulo)
{
    // An unregistered screen is logged and then looks to the caller like a cancelled choice.
    if (!TFormulario::FabricaRegistrada(classe)) {
        qWarning().noquote() << "Recibo: sem a tela" << classe << "para escolher.";
        return nullptr;
    }
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = owner;
    parametro.Parametro = QStringLiteral("N");
    TAberturaTela abertura;
    // The screen is run by execModal below, once its type is known and its title set.
    abertura.abrirTela = false;
    std::unique_ptr<QWidget> tela(TFormulario::Abre(classe, parametro, abertura));
    auto *lista = qobject_cast<TFrmCadastro *>(tela.get());
    if (!lista)
        return nullptr;
    if (!titulo.isEmpty())
        lista->setWindowTitle(titulo);
    const int r = Messages::execModal(lista);
    // Callers read the current row of the returned screen, so an accepted dialog with a closed or
    // empty dataset counts as no choice.
    if (r != QDialog::Accepted || !lista->CDSCadastro->Active() || lista->CDSCadastro->IsEmpty())
        return nullptr;
    // Ownership passes from the plain widget pointer to the typed one; without the release both
    // would delete the screen. The caller keeps it alive while reading its fields.
    tela.release();
    return std::unique_ptr<TFrmCadastro>(lista);
}

// A field the screen's dataset lacks gives an empty text, the same as a blank one.
QString campoEscolhido(const TFrmCadastro &tela, const QString &nome)
{
    const TField *f = tela.CDSCadastro->FindField(nome);
    return f ? f->AsString().trimmed() : QString();
}

} // namespace

// Creates the widgets, connects them and ends by opening a new receipt, so the dialog is ready to
// type in when first shown.
TFrmManRecibo::TFrmManRecibo(QWidget *owner, TFrmDM &dm, const QDate &hoje)
    : TFrmlibFormZelto(owner), m_dm(dm), m_hoje(hoje)
{
    setObjectName(QStringLiteral("FrmManRecibo"));
    setWindowTitle(QStringLiteral("Recibo"));
    auto *raiz = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    raiz->addLayout(g);
    // The current grid row. The label is placed first and the field beside it advances the count,
    // so the order of the two calls matters.
    int linha = 0;
    const auto rotulo = [this](const char *texto) { return new QLabel(QString::fromUtf8(texto), this); };

    DBEValor = new TCurrencyEdit(this);
    DBEValor->setObjectName(QStringLiteral("DBEValor"));
    DBEValor->setDecimals(2);
    DBEValor->setRange(0, 999999999999.0);
    g->addWidget(rotulo("R$"), linha, 0);
    g->addWidget(DBEValor, linha++, 1);

    CBBSelecao = new QComboBox(this);
    CBBSelecao->setObjectName(QStringLiteral("CBBSelecao"));
    CBBSelecao->addItems({QStringLiteral("1-Cliente"), QStringLiteral("2-Cred Shop"), QStringLiteral("3-Funcionário"),
                          QStringLiteral("4-Filial")});
    CBTipo = new QComboBox(this);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    CBTipo->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("EX")});
    DBEDocumento = campoRecibo(this, "DBEDocumento", 20, false);
    BtnPagador = new QToolButton(this);
    BtnPagador->setObjectName(QStringLiteral("BtnPagador"));
    BtnPagador->setText(QStringLiteral("..."));
    DBENome = campoRecibo(this, "DBENome", 50, true);
    auto *pagador = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(CBBSelecao), static_cast<QWidget *>(CBTipo),
                       static_cast<QWidget *>(DBEDocumento), static_cast<QWidget *>(BtnPagador)})
        pagador->addWidget(w);
    g->addWidget(rotulo("&Recebi(emos) de"), linha, 0);
    g->addLayout(pagador, linha++, 1);
    g->addWidget(DBENome, linha++, 1);
    DBEMunicipio = campoRecibo(this, "DBEMunicipio", 40, true);
    DBEEstado = campoRecibo(this, "DBEEstado", 2, true);
    auto *local = new QHBoxLayout;
    local->addWidget(DBEMunicipio, 1);
    local->addWidget(rotulo("Estado"));
    local->addWidget(DBEEstado);
    g->addWidget(rotulo("Municipio"), linha, 0);
    g->addLayout(local, linha++, 1);

    DBEReferente1 = campoRecibo(this, "DBEReferente1", 60, false);
    DBEReferente2 = campoRecibo(this, "DBEReferente2", 60, false);
    DBEReferente3 = campoRecibo(this, "DBEReferente3", 60, false);
    g->addWidget(rotulo("Referente"), linha, 0);
    g->addWidget(DBEReferente1, linha++, 1);
    g->addWidget(DBEReferente2, linha++, 1);
    g->addWidget(DBEReferente3, linha++, 1);

    DBEEmissao = campoRecibo(this, "DBEEmissao", 10, false);
    DBEEmissao->setInputMask(QStringLiteral("99/99/9999;_"));
    LblLocal = new QLabel(this);
    LblLocal->setObjectName(QStringLiteral("LblLocal"));
    LblDia = new QLabel(this);
    LblDia->setObjectName(QStringLiteral("LblDia"));
    LblMes = new QLabel(this);
    LblMes->setObjectName(QStringLiteral("LblMes"));
    LblAno = new QLabel(this);
    LblAno->setObjectName(QStringLiteral("LblAno"));
    auto *data = new QHBoxLayout;
    data->addWidget(DBEEmissao);
    data->addWidget(LblLocal);
    data->addWidget(rotulo(","));
    data->addWidget(LblDia);
    data->addWidget(rotulo("de"));
    data->addWidget(LblMes);
    data->addWidget(rotulo("de"));
    data->addWidget(LblAno);
    data->addStretch();
    g->addWidget(rotulo("Data de Emissão"), linha, 0);
    g->addLayout(data, linha++, 1);

    CBBSelEmitente = new QComboBox(this);
    CBBSelEmitente->setObjectName(QStringLiteral("CBBSelEmitente"));
    CBBSelEmitente->addItems({QStringLiteral("1-Filial"), QStringLiteral("2-Cliente"), QStringLiteral("3-Outros")});
    CBTipoEmitente = new QComboBox(this);
    CBTipoEmitente->setObjectName(QStringLiteral("CBTipoEmitente"));
    CBTipoEmitente->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("EX")});
    DBEDocEmitente = campoRecibo(this, "DBEDocEmitente", 20, false);
    BtnEmitente = new QToolButton(this);
    BtnEmitente->setObjectName(QStringLiteral("BtnEmitente"));
    BtnEmitente->setText(QStringLiteral("..."));
    DBEEmitente = campoRecibo(this, "DBEEmitente", 50, true);
    auto *emitente = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(CBBSelEmitente), static_cast<QWidget *>(CBTipoEmitente),
                       static_cast<QWidget *>(DBEDocEmitente), static_cast<QWidget *>(BtnEmitente)})
        emitente->addWidget(w);
    g->addWidget(rotulo("&Emitente"), linha, 0);
    g->addLayout(emitente, linha++, 1);
    g->addWidget(DBEEmitente, linha++, 1);

    auto *botoes = new QHBoxLayout;
    BtnInclui = new QPushButton(QStringLiteral("F2-Inclui"), this);
    BtnInclui->setObjectName(QStringLiteral("BtnInclui"));
    BtnImprime = new QPushButton(QStringLiteral("F9-Imprime"), this);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    botoes->addStretch();
    for (QPushButton *b : {BtnInclui, BtnImprime, BtnCancela}) {
        // Without this, Enter in a field of the dialog could press one of these buttons.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    connect(BtnInclui, &QPushButton::clicked, this, &TFrmManRecibo::BtnIncluiClick);
    connect(BtnImprime, &QPushButton::clicked, this, &TFrmManRecibo::BtnImprimeClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmManRecibo::BtnCancelaClick);
    connect(BtnPagador, &QToolButton::clicked, this, &TFrmManRecibo::BtnPagadorClick);
    connect(BtnEmitente, &QToolButton::clicked, this, &TFrmManRecibo::BtnEmitenteClick);
    // The activated signal comes only from the operator's choice, not from setCurrentIndex or
    // setCurrentText. That lets novo, Preenche and aplicaPagador change the kind without the
    // handler clearing the document and name.
    connect(CBTipo, &QComboBox::activated, this, &TFrmManRecibo::CBTipoChange);
    connect(CBTipoEmitente, &QComboBox::activated, this, &TFrmManRecibo::CBTipoEmitenteChange);
    // These three fields act on losing focus; the work is done in eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(DBEEmissao), static_cast<QWidget *>(DBEDocumento),
                       static_cast<QWidget *>(DBEDocEmitente)})
        w->installEventFilter(this);
    // Has to come last: it fills and enables widgets made above.
    novo();
}

TFrmManRecibo::~TFrmManRecibo() = default;

// Set the mask before the text, since QLineEdit fits the text it is given to the mask in force.
void TFrmManRecibo::defineMascara(QLineEdit *edit, const QString &tipo)
{
    edit->setInputMask(mascaraDocumento(tipo));
}

// Starts an empty receipt dated m_hoje, with the issuer that NovoReciboLivre supplies. The combos
// are set before Preenche, which takes the masks from them, and the flag before habilita, which
// reads it.
void TFrmManRecibo::novo()
{
    ReciboLivre r;
    try {
        r = NovoReciboLivre(m_dm.Conexao(), m_dm.QryPropriedade(), m_hoje);
    } catch (const PdvError &) {
        // The issuer stays empty; the operator may still type it.
        Messages::caughtError();
        // The date is set here again because the failed call assigned nothing to the record.
        r.defineEmissao(m_hoje);
    }
    CBBSelecao->setCurrentIndex(0);
    CBTipo->setCurrentIndex(0);
    CBBSelEmitente->setCurrentIndex(0);
    // The issuer's kind comes with the record; a text not in the list falls back to the second
    // entry, CNPJ.
    const int tipoEmitente = CBTipoEmitente->findText(r.tipoEmitente);
    CBTipoEmitente->setCurrentIndex(tipoEmitente >= 0 ? tipoEmitente : 1);
    m_inserindo = true;
    Preenche(r);
    habilita();
}

// Starts from m_recibo so that values without an editor survive, then overwrites the rest from the
// widgets. The date is parsed from the text again, so a caller that needs a valid one runs
// emissaoSaida first, as printing does.
ReciboLivre TFrmManRecibo::Registro() const
{
    ReciboLivre r = m_recibo;
    r.RCB_VLR = DBEValor->AsCurrency();
    r.RCB_CNO = DBENome->text().trimmed();
    r.RCB_CIN = documentoDe(DBEDocumento, CBTipo->currentText());
    r.RCB_CMU = DBEMunicipio->text().trimmed();
    r.RCB_CES = DBEEstado->text().trimmed();
    r.RCB_RF1 = DBEReferente1->text();
    r.RCB_RF2 = DBEReferente2->text();
    r.RCB_RF3 = DBEReferente3->text();
    r.defineEmissao(QDate::fromString(DBEEmissao->text(), QStringLiteral("dd/MM/yyyy")));
    r.RCB_EIN = documentoDe(DBEDocEmitente, CBTipoEmitente->currentText());
    r.RCB_ERA = DBEEmitente->text().trimmed();
    return r;
}

// Replaces the whole record and shows it. Both masks are set just before their documents, because
// the previous receipt may have left a mask of another kind.
void TFrmManRecibo::Preenche(const ReciboLivre &r)
{
    m_recibo = r;
    DBEValor->SetCurrency(r.RCB_VLR);
    // A document handed over keeps the digits the kind's mask shows; a foreign one is typed freely.
    const QString tipo = SomenteNumeros(r.RCB_CIN).size() == 14 ? QStringLiteral("CNPJ") : CBTipo->currentText();
    // Fourteen digits select CNPJ; any other length keeps the kind already chosen.
    if (!r.RCB_CIN.isEmpty() && tipo != CBTipo->currentText())
        CBTipo->setCurrentText(tipo);
    defineMascara(DBEDocumento, CBTipo->currentText());
    DBEDocumento->setText(r.RCB_CIN);
    DBENome->setText(r.RCB_CNO);
    DBEMunicipio->setText(r.RCB_CMU);
    DBEEstado->setText(r.RCB_CES);
    DBEReferente1->setText(r.RCB_RF1);
    DBEReferente2->setText(r.RCB_RF2);
    DBEReferente3->setText(r.RCB_RF3);
    DBEEmissao->setText(r.RCB_DTE.isValid() ? r.RCB_DTE.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    LblLocal->setText(r.RCB_LOC);
    defineMascara(DBEDocEmitente, CBTipoEmitente->currentText());
    DBEDocEmitente->setText(r.RCB_EIN);
    DBEEmitente->setText(r.RCB_ERA);
    mostraEmissao();
}

// Shows the date in words from the record, not from the edit: day 5 appears as "05", and a day or
// year of zero leaves its label blank.
void TFrmManRecibo::mostraEmissao()
{
    LblDia->setText(m_recibo.RCB_DIA > 0 ? QString::number(m_recibo.RCB_DIA).rightJustified(2, QLatin1Char('0'))
                                         : QString());
    LblMes->setText(m_recibo.RCB_MES.toUpper());
    LblAno->setText(m_recibo.RCB_ANO > 0 ? QString::number(m_recibo.RCB_ANO) : QString());
}

// Finds the inputs by type, so a new edit, combo or tool button follows the flag without being
// listed here. The push buttons are set by name because F2 works the opposite way to the other
// two.
void TFrmManRecibo::habilita()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QToolButton *>(w)
            || qobject_cast<TCurrencyEdit *>(w))
            w->setEnabled(m_inserindo);
    }
    BtnInclui->setEnabled(!m_inserindo);
    BtnImprime->setEnabled(m_inserindo);
    BtnCancela->setEnabled(m_inserindo);
}

void TFrmManRecibo::FormShow()
{
    TFrmlibFormZelto::FormShow();
    DBEValor->setFocus();
    DBEValor->selectAll();
}

// The shortcuts go through click(), so they share the buttons' handlers and respect their enabled
// state. The key is accepted even when the button is disabled, and so does not go on to the base
// form.
void TFrmManRecibo::FormKeyDown(QKeyEvent *event)
{
    QPushButton *botao = nullptr;
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F2)
        botao = BtnInclui;
    else if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F9)
        botao = BtnImprime;
    if (botao) {
        event->accept();
        if (botao->isEnabled() && botao->isVisible())
            botao->click();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

bool TFrmManRecibo::eventFilter(QObject *watched, QEvent *event)
{
    // Only a focus change made by the operator counts, and only while a receipt is being typed.
    // Otherwise message boxes and pick lists, which also take the focus, could set off the checks
    // again.
    if (event->type() == QEvent::FocusOut && m_inserindo && FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event))) {
        // Returning false lets the edit still process its own loss of focus after a refused date.
        if (watched == DBEEmissao && !emissaoSaida())
            return false;
        if (watched == DBEDocumento)
            documentoSaida();
        if (watched == DBEDocEmitente)
            documentoEmitenteSaida();
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}

// Serves both leaving the field and printing. An incomplete date or an impossible one such as
// 31/02 does not parse; it brings the message and returns the focus to the field. A valid date
// updates the record before the labels, which are drawn from it.
bool TFrmManRecibo::emissaoSaida()
{
    const QDate data = QDate::fromString(DBEEmissao->text(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid()) {
        Messages::information(QStringLiteral("Por Favor Informe Data de Emissão!"));
        DBEEmissao->setFocus();
        return false;
    }
    m_recibo.defineEmissao(data);
    mostraEmissao();
    return true;
}

// Puts a person found or picked into the payer's fields. The kind and its mask change before the
// document is written; a kind missing from the list leaves the current one. The registration goes
// straight to m_recibo, having no widget.
void TFrmManRecibo::aplicaPagador(const PessoaRecibo &p)
{
    const int tipo = CBTipo->findText(p.tipo);
    if (tipo >= 0 && tipo != CBTipo->currentIndex()) {
        CBTipo->setCurrentIndex(tipo);
        defineMascara(DBEDocumento, p.tipo);
    }
    DBEDocumento->setText(p.documento);
    DBENome->setText(p.nome);
    m_recibo.RCB_CIE = p.inscricao;
    // The employee's registration has no place: the one typed stays.
    if (CBBSelecao->currentIndex() != 2) {
        DBEMunicipio->setText(p.municipio);
        DBEEstado->setText(p.estado);
    }
}

// An empty document looks nothing up, so the field can be left blank. A document that is not found
// opens the pick list, while a database error is only shown and leaves the typed data as it is.
void TFrmManRecibo::documentoSaida()
{
    const QString documento = documentoDe(DBEDocumento, CBTipo->currentText());
    if (documento.isEmpty())
        return;
    try {
        const std::optional<PessoaRecibo> p =
            LocalizaPagadorRecibo(m_dm.Conexao(), CBBSelecao->currentIndex(), CBTipo->currentText(), documento);
        if (!p)
            return BtnPagadorClick();
        aplicaPagador(*p);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

void TFrmManRecibo::BtnPagadorClick()
{
    // Both tables are indexed by the position in CBBSelecao, so their order must match the combo's
    // entries. The first two entries pick from the same customer screen.
    static const char *const classes[] = {"TFrmCadCliente", "TFrmCadCliente", "TFrmCadVendedor", "TFrmCadFilial"};
    static const char *const prefixos[] = {"CLI_", "CLI_", "FUN_", "FIL_"};
    // The clamp turns the -1 of a combo without a selection into 0, keeping the index inside both
    // tables.
    const int tipo = std::clamp(CBBSelecao->currentIndex(), 0, 3);
    const std::unique_ptr<TFrmCadastro> tela =
        escolhe(this, QLatin1String(classes[tipo]), tipo == 2 ? QStringLiteral("Funcionários") : QString());
    if (!tela) {
        DBEDocumento->setFocus();
        return;
    }
    const QString prefixo = QLatin1String(prefixos[tipo]);
    try {
        const QString tipoDoc = campoEscolhido(*tela, prefixo + QStringLiteral("TIP"));
        const QString documento = campoEscolhido(*tela, prefixo + QStringLiteral("INF"));
        // The picked row is looked up again to get the place and registration too.
        std::optional<PessoaRecibo> p = LocalizaPagadorRecibo(m_dm.Conexao(), tipo, tipoDoc, documento);
        if (!p) {
            // When the lookup finds nothing, the row itself supplies kind, document and name. The
            // other texts are empty, so for anyone but an employee aplicaPagador blanks the city
            // and state.
            p = PessoaRecibo{
                tipoDoc,
                documento,
                campoEscolhido(*tela, prefixo + (tipo == 2 ? QStringLiteral("NOM") : QStringLiteral("RAZ"))),
                QString(),
                QString(),
                QString()};
        }
        aplicaPagador(*p);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    DBEMunicipio->setFocus();
}

// The typed document belongs to the old kind, so it goes along with the name found for it before
// the new mask is set.
void TFrmManRecibo::CBTipoChange()
{
    if (!m_inserindo)
        return;
    DBEDocumento->clear();
    DBENome->clear();
    defineMascara(DBEDocumento, CBTipo->currentText());
}

// The third choice, "3-Outros", has no registration to search and stays as typed. Here a match
// fills only document and name; the kind searched with is kept.
void TFrmManRecibo::documentoEmitenteSaida()
{
    const int tipo = CBBSelEmitente->currentIndex();
    const QString documento = documentoDe(DBEDocEmitente, CBTipoEmitente->currentText());
    if (tipo == 2 || documento.isEmpty())
        return;
    try {
        const std::optional<PessoaRecibo> p =
            LocalizaEmitenteRecibo(m_dm.Conexao(), tipo, CBTipoEmitente->currentText(), documento);
        if (!p)
            return BtnEmitenteClick();
        DBEDocEmitente->setText(p->documento);
        DBEEmitente->setText(p->nome);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// Unlike the payer's pick, the row is used directly, without a second lookup, as only kind,
// document and name are needed. The mask is changed before the document is set, and only when the
// kind differs.
void TFrmManRecibo::BtnEmitenteClick()
{
    const int tipo = CBBSelEmitente->currentIndex();
    if (tipo == 2)
        return;
    const QString classe = tipo == 0 ? QStringLiteral("TFrmCadFilial") : QStringLiteral("TFrmCadCliente");
    const QString prefixo = tipo == 0 ? QStringLiteral("FIL_") : QStringLiteral("CLI_");
    const std::unique_ptr<TFrmCadastro> tela = escolhe(this, classe, QString());
    if (!tela) {
        DBEDocEmitente->setFocus();
        return;
    }
    const QString tipoDoc = campoEscolhido(*tela, prefixo + QStringLiteral("TIP"));
    const int indice = CBTipoEmitente->findText(tipoDoc);
    if (indice >= 0 && indice != CBTipoEmitente->currentIndex()) {
        CBTipoEmitente->setCurrentIndex(indice);
        defineMascara(DBEDocEmitente, tipoDoc);
    }
    DBEDocEmitente->setText(campoEscolhido(*tela, prefixo + QStringLiteral("INF")));
    DBEEmitente->setText(campoEscolhido(*tela, prefixo + QStringLiteral("RAZ")).toUpper());
    BtnImprime->setFocus();
}

// The issuer's counterpart of CBTipoChange.
void TFrmManRecibo::CBTipoEmitenteChange()
{
    if (!m_inserindo)
        return;
    DBEDocEmitente->clear();
    DBEEmitente->clear();
    defineMascara(DBEDocEmitente, CBTipoEmitente->currentText());
}

// novo comes first because it enables the inputs; a disabled field cannot take the focus.
void TFrmManRecibo::BtnIncluiClick()
{
    novo();
    DBEValor->setFocus();
    DBEValor->selectAll();
}

// The date is checked again because F9 can arrive with the focus still in the date field, before
// its focus-out check has run. The check also refreshes the record that Registro starts from.
void TFrmManRecibo::BtnImprimeClick()
{
    if (!emissaoSaida())
        return;
    try {
        // The record stays open after printing, so the receipt can be printed again.
        ImprimeReciboLivre(m_dm.RDPDocumento(), Registro());
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

void TFrmManRecibo::BtnCancelaClick()
{
    // Cleared before closing, so that the focus lost on the way out does not ask for a date or
    // start a lookup.
    m_inserindo = false;
    reject();
}
