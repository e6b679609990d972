/*
 * Shows a customer's purchase history as coloured text on tabs and prints it on a fixed-pitch
 * page. The document typed in the selection field is reduced to digits and given a customer type.
 * The query button then fills the main tab through m_rules, while the other tabs load when first
 * opened, an empty text box or a cleared mUltimaCompra meaning "not loaded yet". Changing the
 * customer or the period only resets those marks, so a tab must be entered again to be read again.
 * Printing works from the text in the boxes by line position, so the layout of that text matters
 * to the printer code too.
 */
#include <queries/conhistoricocliente.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/conexaomatriz.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/textpage.h>
#include <core/textutils.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <queries/feratualizalistanegra.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// The switch has no default, so a compiler that checks enum switches can warn when a new CorLinha
// is added. Preto, like a value outside the enum, reaches the final return and comes out black.
QColor corDaLinha(CorLinha cor)
{
    switch (cor) {
    case CorLinha::Vermelho: return Qt::red;
    case CorLinha::Verde: return QColor(0, 128, 0);
    case CorLinha::Marinho: return QColor(0, 0, 128);
    case CorLinha::Preto: break;
    }
    return Qt::black;
}

// Stands for "no date" in DEApartir, because a QDateEdit has no empty state. It must stay equal to
// the field's minimum date: Qt shows the special value text only at the minimum. periodo() turns
// it into a null QDate before the rules see it.
const QDate kSemData(1899, 12, 30);

} // namespace

TFrmConHistoricoCliente::TFrmConHistoricoCliente(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmRelatorio(aOwner, &dm), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmConHistoricoCliente"));
    setWindowTitle(QStringLiteral("Histórico do cliente"));
    resize(1000, 640);
    // The rules get a function that opens the head office connection instead of an open one, so
    // constructing the screen connects to nothing there. The lambda holds dm by reference, so dm
    // must outlive this form.
    m_rules = std::make_unique<TConHistoricoClienteRules>(
        dm.Conexao(), ConfigHistorico::Le(dm.QryPropriedade()),
        [&dm]() -> std::unique_ptr<FbDatabase> { return ConectaMatriz(dm.Sistema(), dm.Conexao(), false); });
    const ConfigHistorico &cfg = m_rules->config();

    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("CPF/CNPJ"), ClientArea()));
    EdtSelecao = new QLineEdit(ClientArea());
    EdtSelecao->setObjectName(QStringLiteral("EdtSelecao"));
    EdtSelecao->setMaxLength(20);
    EdtSelecao->setFixedWidth(160);
    EdtSelecao->installEventFilter(this);
    topo->addWidget(EdtSelecao);
    auto *pnlPeriodo = new QGroupBox(QStringLiteral("Buscar últimas compras a partir de"), ClientArea());
    pnlPeriodo->setObjectName(QStringLiteral("PnlPeriodo"));
    auto *per = new QHBoxLayout(pnlPeriodo);
    CBPeriodo = new QComboBox(pnlPeriodo);
    CBPeriodo->setObjectName(QStringLiteral("CBPeriodo"));
    // The position in this list is what periodo() hands to the rules, not the text. Inserting or
    // reordering entries changes the meaning of each index unless
    // TConHistoricoClienteRules::Periodo changes with it. Index 2, "6 meses", is the starting
    // choice.
    CBPeriodo->addItems({QStringLiteral("1 mês"), QStringLiteral("3 meses"), QStringLiteral("6 meses"),
                         QStringLiteral("9 meses"), QStringLiteral("12 meses"), QStringLiteral("2 anos"),
                         QStringLiteral("3 anos"), QStringLiteral("Todos meses")});
    CBPeriodo->setCurrentIndex(2);
    per->addWidget(CBPeriodo);
    per->addWidget(new QLabel(QStringLiteral("A partir de"), pnlPeriodo));
    DEApartir = new QDateEdit(pnlPeriodo);
    DEApartir->setObjectName(QStringLiteral("DEApartir"));
    DEApartir->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DEApartir->setMinimumDate(kSemData);
    // A single blank and not an empty string: Qt treats an empty special text as none and would
    // show 30/12/1899 in the field.
    DEApartir->setSpecialValueText(QStringLiteral(" "));
    DEApartir->setDate(kSemData);
    DEApartir->setCalendarPopup(true);
    DEApartir->installEventFilter(this);
    CBPeriodo->installEventFilter(this);
    per->addWidget(DEApartir);
    topo->addWidget(pnlPeriodo);
    topo->addStretch();
    layout->addLayout(topo);

    PagHistorico = new QTabWidget(ClientArea());
    PagHistorico->setObjectName(QStringLiteral("PagHistorico"));
    // Builds one page and stores the page and its text box in the members passed by reference. The
    // title is kept as a property because the page joins PagHistorico later, and only if the
    // settings show it.
    auto aba = [this](QWidget *&tab, QTextEdit *&texto, const char *nome, const char *controle, const QString &titulo) {
        tab = new QWidget(PagHistorico);
        tab->setObjectName(QLatin1String(nome));
        auto *l = new QVBoxLayout(tab);
        l->setContentsMargins(2, 2, 2, 2);
        texto = new QTextEdit(tab);
        texto->setObjectName(QLatin1String(controle));
        texto->setReadOnly(true);
        // The texts are laid out in columns of characters, so wrapping is off and the font is
        // fixed-pitch. The style hint asks for another monospaced font where Courier New is not
        // installed.
        texto->setLineWrapMode(QTextEdit::NoWrap);
        QFont fonte(QStringLiteral("Courier New"));
        fonte.setStyleHint(QFont::Monospace);
        fonte.setPointSize(9);
        texto->setFont(fonte);
        l->addWidget(texto);
        tab->setProperty("Titulo", titulo);
    };
    aba(TabOnline, RETextoOnline, "TabOnline", "RETextoOnline", QStringLiteral("Histórico on-line"));
    aba(TabGeral, RETexto, "TabGeral", "RETexto", QStringLiteral("Histórico Matriz"));
    aba(TabLocal, RETextoLocal, "TabLocal", "RETextoLocal", QStringLiteral("Histórico PDV"));
    aba(TabUltimaCompra, REUltimaCompra, "TabUltimaCompra", "REUltimaCompra", QStringLiteral("&Últimas Compras"));
    aba(TabPreVenda, REPreVenda, "TabPreVenda", "REPreVenda", QStringLiteral("Pré-Venda"));
    aba(TabOcorrencias, ReOcorrencias, "TabOcorrencias", "ReOcorrencias", QStringLiteral("Ocorrências"));
    aba(TabResumo, REResumo, "TabResumo", "REResumo", QStringLiteral("Resumo"));
    // The tabs the settings show, in their order.
    const bool online = cfg.clc == QLatin1String("O");
    // Serves only as a membership list. The order on screen comes from the fixed list in the loop
    // below, so moving an entry here changes nothing.
    QList<QWidget *> abas;
    if (online)
        abas = {TabOnline, TabUltimaCompra, TabPreVenda};
    else
        abas = {TabGeral, TabLocal, TabUltimaCompra, TabPreVenda, TabOcorrencias};
    if (cfg.off == QLatin1String("N"))
        abas << TabResumo;
    // Every page is already a child of PagHistorico. One that is not added as a tab has to be
    // hidden, or it would appear on top of the tab widget when that is shown. It still exists, so
    // code may go on clearing its text box.
    for (QWidget *t : {TabOnline, TabGeral, TabLocal, TabUltimaCompra, TabPreVenda, TabOcorrencias, TabResumo})
        if (abas.contains(t))
            PagHistorico->addTab(t, t->property("Titulo").toString());
        else
            t->hide();
    pnlPeriodo->setVisible(!online);
    layout->addWidget(PagHistorico, 1);

    BtnGrava->setText(QStringLiteral("F12-Consulta"));
    BtnGrava->setFixedSize(95, 24);
    BtnCancela->setObjectName(QStringLiteral("BtnFecha"));
    BtnImprime = new QPushButton(QStringLiteral("F9-Imprime"), this);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    BtnImprime->setAutoDefault(false);
    BtnImprime->setFixedSize(95, 24);
    BtnListaNegra = new QPushButton(QStringLiteral("Atualiza bloqueio"), this);
    BtnListaNegra->setObjectName(QStringLiteral("BtnListaNegra"));
    BtnListaNegra->setAutoDefault(false);
    BtnListaNegra->setFixedSize(110, 24);
    // Relies on the base form's outer layout having the button row as its second item; if that
    // item is another kind of layout, the two buttons are not placed in it. After the insertion at
    // 0, the row's former first item sits at 1, so index 2 puts BtnImprime right behind it.
    if (auto *botoes = qobject_cast<QBoxLayout *>(this->layout()->itemAt(1)->layout())) {
        botoes->insertWidget(0, BtnListaNegra);
        botoes->insertWidget(2, BtnImprime);
    }
    connect(BtnListaNegra, &QPushButton::clicked, this, &TFrmConHistoricoCliente::BtnListaNegraClick);
    PMNImprime = new QMenu(this);
    PMNImprime->setObjectName(QStringLiteral("PMNImprime"));
    QAction *padrao = PMNImprime->addAction(QStringLiteral("Padrão"));
    padrao->setObjectName(QStringLiteral("MenPadrao"));
    PMNImprime->addAction(QStringLiteral("Personalizado"))->setObjectName(QStringLiteral("MenPersonalizado"));
    QAction *configurar = PMNImprime->addAction(QStringLiteral("Configurar Impressão"));
    configurar->setObjectName(QStringLiteral("MemConfigurarImpressao"));
    CDSImpressao = new TClientDataSet(this);
    CDSImpressao->setObjectName(QStringLiteral("CDSImpressao"));
    CDSItens = new TClientDataSet(this);
    CDSItens->setObjectName(QStringLiteral("CDSItens"));
    CDSPedidosAbertos = new TClientDataSet(this);
    CDSPedidosAbertos->setObjectName(QStringLiteral("CDSPedidosAbertos"));
    // The three data sets are given to the print layout configuration below. The printing done in
    // this class takes its lines from the text boxes instead.
    CriaDadosImpressaoHistorico(*CDSImpressao, *CDSItens, *CDSPedidosAbertos);
    connect(configurar, &QAction::triggered, this, [this] {
        ConfiguraDocumento(QStringLiteral("236"), CDSImpressao, CDSPedidosAbertos, QStringLiteral("REC_FIL"), CDSItens);
    });
    PMNBotao = new QMenu(this);
    PMNBotao->setObjectName(QStringLiteral("PMNBotao"));
    QAction *todas = PMNBotao->addAction(QStringLiteral("Todas as Compras"));
    todas->setObjectName(QStringLiteral("MenTodasCompras"));
    QAction *ultima = PMNBotao->addAction(QStringLiteral("Última Compra"));
    ultima->setObjectName(QStringLiteral("MenUltimaCompra"));
    connect(padrao, &QAction::triggered, this, &TFrmConHistoricoCliente::MenPadraoClick);
    connect(todas, &QAction::triggered, this, [this] { ImprimeCompras(false); });
    connect(ultima, &QAction::triggered, this, [this] { ImprimeCompras(true); });
    connect(BtnImprime, &QPushButton::clicked, this,
            [this] { PMNImprime->popup(BtnImprime->mapToGlobal(QPoint(0, BtnImprime->height()))); });
    connect(PagHistorico, &QTabWidget::currentChanged, this, [this] { PagHistoricoChange(); });
    // A new period does not query at once. It marks the purchases as out of date, and
    // PagHistoricoChange reads them again the next time their tab is entered.
    connect(CBPeriodo, &QComboBox::currentIndexChanged, this, [this] { mUltimaCompra = false; });
    connect(DEApartir, &QDateEdit::dateChanged, this, [this] { mUltimaCompra = false; });

    // Parametro carries the customer type and Parametro2 the document. Setting the text raises no
    // focus event, so m_inscricao stays empty until EdtSelecaoExit runs, which the query started
    // by FormShow takes care of.
    if (parametro) {
        mTipoCliente = parametro->Parametro.trimmed();
        EdtSelecao->setText(parametro->Parametro2.trimmed());
    }
}

TFrmConHistoricoCliente::~TFrmConHistoricoCliente() = default;

bool TFrmConHistoricoCliente::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtSelecao && event->type() == QEvent::FocusOut)
        EdtSelecaoExit();
    // Entering a period control leaves the purchases tab on purpose. Purchases are read only on a
    // tab change, so if their tab stayed in front, a new period would leave the old list on
    // screen.
    if ((watched == CBPeriodo || watched == DEApartir) && event->type() == QEvent::FocusIn) {
        mUltimaCompra = false;
        mostraAba(TabGeral);
    }
    // Delete empties the date, which gives the period back to the box.
    if (watched == DEApartir && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Delete || tecla == Qt::Key_Backspace) {
            DEApartir->setDate(kSemData);
            // Consumes the key, so the date editor does not also apply it to the section under the
            // cursor.
            return true;
        }
    }
    // A date of its own takes the place of the period box, which is therefore disabled while one
    // is set. This is checked when the field loses focus, not on each keystroke.
    if (watched == DEApartir && event->type() == QEvent::FocusOut)
        CBPeriodo->setEnabled(DEApartir->date() == kSemData);
    return TFrmRelatorio::eventFilter(watched, event);
}

void TFrmConHistoricoCliente::FormShow()
{
    TFrmRelatorio::FormShow();
    if (!EdtSelecao->text().trimmed().isEmpty())
        BtnGrava->click();
    else
        EdtSelecao->setFocus();
}

void TFrmConHistoricoCliente::FormKeyDown(QKeyEvent *event)
{
    // The key counts as handled even when the button is disabled or hidden, so it does not go on
    // to the base form. Taking the focus first makes the field being edited lose it, which runs
    // its FocusOut handling in eventFilter before the click.
    auto aperta = [event](QPushButton *b) {
        event->accept();
        if (b->isEnabled() && b->isVisible()) {
            b->setFocus();
            b->click();
        }
    };
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F12)
        return aperta(BtnGrava);
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F9)
        return aperta(BtnImprime);
    // F8 is swallowed here so that the base form's key handling never receives it.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F8) {
        event->accept();
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

QWidget *TFrmConHistoricoCliente::abaAtiva() const { return PagHistorico->currentWidget(); }

// Does nothing for a page the settings left out, so callers can ask for TabGeral in on-line mode
// too. When the page does change, currentChanged fires and PagHistoricoChange may run a query
// before this returns.
void TFrmConHistoricoCliente::mostraAba(QWidget *aba)
{
    if (PagHistorico->indexOf(aba) >= 0)
        PagHistorico->setCurrentWidget(aba);
}

// Takes over the typed document. It runs when the field loses focus and again at the start of
// BtnGravaClick, so an unchanged document with a known type returns early and keeps the loaded
// tabs. The field itself is rewritten with the digits only.
void TFrmConHistoricoCliente::EdtSelecaoExit()
{
    const QString digitos = SomenteNumeros(EdtSelecao->text());
    if (digitos == m_inscricao && !mTipoCliente.isEmpty())
        return;
    EdtSelecao->setText(digitos);
    // Another customer: no text of the previous one stays under the new document.
    if (digitos != m_inscricao)
        for (QTextEdit *t : {RETextoOnline, RETexto, RETextoLocal, REUltimaCompra, REPreVenda, ReOcorrencias, REResumo})
            t->clear();
    m_inscricao = digitos;
    if (digitos.isEmpty())
        return;
    // A type a caller gave that the customer is registered under stays.
    if (mTipoCliente.isEmpty() || !m_rules->ClienteExiste(mTipoCliente, digitos))
        mTipoCliente = TConHistoricoClienteRules::TipoDocumento(digitos);
    mUltimaCompra = false;
    mostraAba(m_rules->config().clc == QLatin1String("O") ? TabOnline : TabGeral);
}

void TFrmConHistoricoCliente::BtnListaNegraClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmFerAtualizaListaNegra tela(this, m_dm);
    tela.EdtSelecao->setText(EdtSelecao->text());
    // Setting the text from code gives the other form no focus event, so its exit handling is
    // called by hand before it is shown.
    tela.EdtSelecaoExit();
    QApplication::restoreOverrideCursor();
    if (Messages::execModal(&tela) == QDialog::Accepted)
        BtnGrava->click();
}

// Writes each line of the text as its own block, with the weight, slant and colour of its entry. A
// carriage return counts as a line break and one trailing break is dropped: "A\rB\n" becomes the
// two blocks A and B, and an empty entry stays as a blank line. Block positions therefore match
// the line indexes that imprimeLinhas counts on after toPlainText.
void TFrmConHistoricoCliente::escreve(QTextEdit *destino, const TextoHistorico &texto)
{
    destino->clear();
    QTextCursor c(destino->document());
    bool primeira = true;
    for (const LinhaHistorico &l : texto) {
        QTextCharFormat f;
        f.setFontWeight(l.negrito ? QFont::Bold : QFont::Normal);
        f.setFontItalic(l.italico);
        f.setForeground(corDaLinha(l.cor));
        QString t = l.texto;
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
        for (const QString &parte : t.split(QLatin1Char('\n'))) {
            // The document already has one empty block after clear(), so the first part goes into
            // that one. A break before it would shift every line index by one.
            if (!primeira)
                c.insertBlock();
            primeira = false;
            c.insertText(parte, f);
        }
    }
    destino->moveCursor(QTextCursor::Start);
}

// Settles the document and its type first, because everything after uses them. RETextoLocal is
// cleared along with RETexto so that the PDV tab is read again when next opened. In on-line mode
// only the on-line text is fetched.
void TFrmConHistoricoCliente::BtnGravaClick()
{
    EdtSelecaoExit();
    mLocal = mGeral = false;
    m_rules->NovaValidacao();
    RETexto->clear();
    RETextoLocal->clear();
    if (m_rules->config().clc == QLatin1String("O")) {
        mostraAba(TabOnline);
        if (inscricao().isEmpty()) {
            EdtSelecao->setFocus();
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        escreve(RETextoOnline, m_rules->HistoricoOnline(mTipoCliente, inscricao()));
        QApplication::restoreOverrideCursor();
        return;
    }
    // Must come before Historico, which picks its source from the tab in front and not from the
    // box it is given.
    mostraAba(TabGeral);
    Historico(RETexto);
}

// Fills RTexto from the head office when TabGeral is in front and from the local database
// otherwise, so the caller must have the matching tab active. On failure the box is left empty and
// the message appears after the wait cursor is gone; an empty PDV box makes the next visit to that
// tab try again.
void TFrmConHistoricoCliente::Historico(QTextEdit *RTexto)
{
    const QString inf = inscricao().trimmed();
    if (inf.isEmpty()) {
        EdtSelecao->setFocus();
        return;
    }
    // mCLI_INF is the customer of the last history request. When it changes, the tabs that load on
    // opening are emptied so that they follow the new customer.
    if (inf != mCLI_INF) {
        mCLI_INF = inf;
        mUltimaCompra = false;
        REPreVenda->clear();
        REResumo->clear();
        ReOcorrencias->clear();
    }
    RTexto->clear();
    const bool local = abaAtiva() != TabGeral;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<TextoHistorico> texto = m_rules->Historico(local ? FonteHistorico::Local : FonteHistorico::Matriz,
                                                            mTipoCliente, inf, Relogio::hoje(), periodo());
    escreve(RTexto, texto ? texto.value() : TextoHistorico());
    QApplication::restoreOverrideCursor();
    if (!texto) {
        Messages::error(texto.message());
        return;
    }
    mLocal = local;
    mGeral = !local;
}

PeriodoCompras TFrmConHistoricoCliente::periodo() const
{
    const QDate aPartir = DEApartir->date() == kSemData ? QDate() : DEApartir->date();
    return TConHistoricoClienteRules::Periodo(CBPeriodo->currentIndex(), aPartir, Relogio::hoje());
}

// Loads a tab the first time it is entered for a customer. TabGeral and TabOnline have no branch
// here, as their text comes only from the query button.
void TFrmConHistoricoCliente::PagHistoricoChange()
{
    if (inscricao().isEmpty())
        return;
    QWidget *aba = abaAtiva();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (aba == TabLocal && RETextoLocal->document()->isEmpty()) {
        // Override cursors stack in Qt and Historico sets its own, so this one is taken off first
        // to keep each set paired with one restore.
        QApplication::restoreOverrideCursor();
        Historico(RETextoLocal);
        return;
    }
    // Purchases depend on the period as well as the customer, so an empty box is not enough to
    // tell whether they are current; the flag records it.
    if (aba == TabUltimaCompra && !mUltimaCompra) {
        escreve(REUltimaCompra, m_rules->UltimasCompras(inscricao(), periodo(), Relogio::hoje()));
        mUltimaCompra = true;
        REUltimaCompra->setFocus();
    } else if (aba == TabPreVenda && REPreVenda->document()->isEmpty()) {
        escreve(REPreVenda, m_rules->PreVenda(inscricao()));
    } else if (aba == TabOcorrencias && ReOcorrencias->document()->isEmpty()) {
        escreve(ReOcorrencias, m_rules->Ocorrencias(mTipoCliente, inscricao()));
    } else if (aba == TabResumo && REResumo->document()->isEmpty()) {
        escreve(REResumo, m_rules->Resumo());
    }
    QApplication::restoreOverrideCursor();
}

void TFrmConHistoricoCliente::MenPadraoClick()
{
    QWidget *aba = abaAtiva();
    if (aba == TabUltimaCompra) {
        PMNBotao->popup(BtnImprime->mapToGlobal(QPoint(0, BtnImprime->height())));
        return;
    }
    // Pairs each page with its text box; the first match prints and returns. The purchases were
    // dealt with above because they first ask which of two listings to print.
    for (auto [tab, texto] : {std::pair{TabGeral, RETexto}, {TabOnline, RETextoOnline}, {TabLocal, RETextoLocal},
                              {TabPreVenda, REPreVenda}, {TabResumo, REResumo}})
        if (aba == tab)
            return ImprimeHistorico(texto);
}

void TFrmConHistoricoCliente::ImprimeHistorico(QTextEdit *texto)
{
    const QString t = texto->toPlainText();
    // A failed or unsuitable query is recognised by phrases in the displayed text. These literals
    // must stay in step with the wording the rules produce, or such a text would go to the printer
    // as a history.
    if (t.trimmed().isEmpty() || t.contains(QStringLiteral("banco de dados!")) ||
        t.contains(QStringLiteral("servidor na matriz!")) || t.contains(QStringLiteral("PRE-VENDAS"))) {
        Messages::information(QStringLiteral("Consulta não efetuada! Favor Verificar!"));
        EdtSelecao->setFocus();
        return;
    }
    // The 4 skips the header lines at indexes 0 to 3, which imprimeLinhas puts on top of every
    // page itself.
    imprimeLinhas(t.split(QLatin1Char('\n')), 4, QStringLiteral("Histórico Cliente"), false);
    texto->moveCursor(QTextCursor::Start);
}

void TFrmConHistoricoCliente::ImprimeCompras(bool ultimaCompra)
{
    const QString t = REUltimaCompra->toPlainText();
    if (t.trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Consulta não efetuada! Favor Verificar!"));
        EdtSelecao->setFocus();
        return;
    }
    // The body starts with the first seller's line, right under the title.
    imprimeLinhas(t.split(QLatin1Char('\n')), 1,
                  ultimaCompra ? QStringLiteral("Última Compra") : QStringLiteral("Todas as Compras"), true);
    REUltimaCompra->moveCursor(QTextCursor::Start);
    REUltimaCompra->setFocus();
}

// Prints the lines from index primeiraLinha on, cut at 95 characters, and starts a page with its
// header whenever the row passes the last one allowed. A history of 100 lines has 96 body lines:
// 60 on the first page in rows 5 to 64, then 36 on the second in rows 5 to 40. A cancelled setup
// or an exception discards the document, and only a complete run closes it.
void TFrmConHistoricoCliente::imprimeLinhas(const QStringList &linhas, int primeiraLinha, const QString &titulo,
                                            bool compras)
{
    TTextPageDocument &doc = m_dm.RDPDocumento();
    doc.SelecionaImpressoraPadrao();
    doc.Opcoes().fontePadrao = TextFontSize::S12cpp;
    doc.Opcoes().linhas = 66;
    doc.Opcoes().colunas = 96;
    doc.Opcoes().preview = false;
    doc.Opcoes().previewZoom = -1;
    doc.Opcoes().captionSetup = titulo;
    doc.Opcoes().captionPreview = titulo;
    try {
        doc.Abrir();
        if (!doc.Setup()) {
            doc.Descarta();
            return;
        }
        // The title doubles as the switch between the two purchase listings, so this literal must
        // match the one ImprimeCompras passes.
        const bool ultima = compras && titulo == QStringLiteral("Última Compra");
        // The listing of all purchases borrows its customer lines from the head office history on
        // screen. If that box is empty the split gives a single empty string, and the header loop
        // prints nothing.
        const QStringList cabecalhoMatriz = RETexto->toPlainText().split(QLatin1Char('\n'));
        const QList<CampoCabecalho> cabecalhoCliente =
            ultima ? CabecalhoUltimaCompra(m_dm.Conexao(), mTipoCliente, inscricao()) : QList<CampoCabecalho>();
        // A history page holds its four header lines and 60 body lines (5 to 64 of 66); the
        // purchases keep their 60-line pages.
        const int ultimaLinha = compras ? 60 : 64;
        // Starting at 64 makes the first increment give 65, past either limit, so the first line
        // printed opens page 1 with its header.
        int pagina = 0, linha = 64, vendedores = 0;
        for (int i = primeiraLinha; i < linhas.size(); ++i) {
            const QString &l = linhas.at(i);
            ++linha;
            // Each line containing "Vendedor" opens a purchase, so the second one ends the
            // last-purchase listing, which is thus the first block of the text. The test comes
            // before the page change, so stopping here never starts a page with only a header.
            if (compras && l.contains(QStringLiteral("Vendedor"))) {
                ++vendedores;
                if (ultima && vendedores > 1)
                    break;
            }
            if (linha > ultimaLinha) {
                ++pagina;
                if (pagina > 1)
                    doc.Novapagina();
                if (!compras) {
                    for (int h = 0; h < 4 && h < linhas.size(); ++h)
                        doc.Imp(h + 1, 1, linhas.at(h).left(95));
                    linha = 5;
                } else {
                    // The title centred on column 50.
                    const QString cabecalho = linhas.first().trimmed();
                    // A title of 20 characters starts at column 40. From 100 characters on, the
                    // subtraction would give 0 or less, and qMax holds it at column 1.
                    doc.ImpF(1, qMax(1, 50 - int(cabecalho.size()) / 2), cabecalho, 0);
                    if (ultima) {
                        for (const CampoCabecalho &c : cabecalhoCliente)
                            doc.Imp(c.linha, c.coluna, c.texto);
                        // The customer header takes more room here, so the body starts at row 11
                        // and a page holds 50 lines, against 56 in the listing of all purchases,
                        // which starts at row 5.
                        linha = 11;
                    } else {
                        for (int h = 1; h <= 2 && h < cabecalhoMatriz.size(); ++h)
                            doc.Imp(h + 1, 1, cabecalhoMatriz.at(h).left(60));
                        // Repeats the line at index 4 above the body from the second page on. On
                        // page 1 it needs no repeating: the body starts at index 1 in row 5, so
                        // that line is printed in row 8.
                        if (pagina > 1 && linhas.size() > 4)
                            doc.Imp(4, 1, linhas.at(4).left(95));
                        linha = 5;
                    }
                }
            }
            doc.Imp(linha, 1, l.left(95));
        }
        doc.Fechar();
    } catch (const std::exception &e) {
        doc.Descarta();
        Messages::information(errorText(e));
    }
}

// Registers the form under its class name so that it can be created by name, with an optional
// parameter for the customer. The factory keeps a reference to dm, which must therefore live as
// long as the registration is used.
void RegistraTelaConHistoricoCliente(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmConHistoricoCliente"), &TFrmConHistoricoCliente::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmConHistoricoCliente(owner, dm, parametro);
                                  });
}
