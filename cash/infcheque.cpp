/*
 * Two cheque dialogs for the till: one enters, changes, deletes and prints cheques, the other
 * picks open cheques to write off. Both leave the list and the totals to an m_rules object whose
 * list runs row for row with the grid. In the first, paraTela and daTela carry one cheque to and
 * from the fields, and m_editando decides in habilita what can be used. In the second, each way of
 * marking ends in mostra, and done settles the marks before the dialog returns to its caller.
 */
#include <cash/infcheque.h>

#include <cash/servicoscaixa.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/sqlliteral.h>
#include <platform/cheque/impressoracheque.h>
#include <widgets/currencyedit.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The mask groups thousands and keeps two decimals, so a zero amount still shows as a number and
// not as a blank.
QString moeda(Currency v) { return FormatFloat(QStringLiteral(",0.00"), v); }

QPushButton *botao(QWidget *pai, const QString &texto, QHBoxLayout *barra)
{
    auto *b = new QPushButton(texto, pai);
    // A push button in a QDialog is auto-default, so Enter in a field could click one of these;
    // with this off, Enter no longer picks them.
    b->setAutoDefault(false);
    barra->addWidget(b);
    return b;
}

} // namespace

TFrmInfCheque::TFrmInfCheque(QWidget *owner, const TClientDataSet &propriedade, const TOpcoesCheque &opcoes,
                             FbDatabase *conexao, const QString &tipo, const QString &documento,
                             ServicosCaixa *servicos)
    : TFrmlibFormZelto(owner), m_rules(propriedade, opcoes, conexao), m_servicos(servicos)
{
    // Handed over here so that both are in place before FormShow can ask m_rules for a new cheque.
    m_rules.Parametro = tipo;
    m_rules.Parametro2 = documento;
    setObjectName(QStringLiteral("FrmInfCheque"));
    setWindowTitle(QStringLiteral("Cheques"));
    resize(820, 460);
    auto *layout = new QVBoxLayout(this);
    m_grade = new QTableWidget(0, 8, this);
    m_grade->setObjectName(QStringLiteral("DBGCheque"));
    m_grade->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Banco"), QStringLiteral("Agência"),
                                        QStringLiteral("Conta"), QStringLiteral("Número"), QStringLiteral("Vencimento"),
                                        QStringLiteral("Valor"), QStringLiteral("Cliente")});
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grade);

    // Puts the label in `coluna` and its edit in the next column, so callers step by two: 0, 2, 4.
    // The object name is what campo searches for, so a rename has to be made there too. A
    // `tamanho` of 0 sets no length limit, as for the value field.
    const auto edita = [this](QWidget *pai, QGridLayout *g, int linha, int coluna, const QString &rotulo,
                              const QString &nome, int tamanho) {
        auto *e = new QLineEdit(pai);
        e->setObjectName(nome);
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        g->addWidget(new QLabel(rotulo, pai), linha, coluna);
        g->addWidget(e, linha, coluna + 1);
        return e;
    };
    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("PgcCheque"));
    auto *banco = new QWidget(m_paginas);
    auto *gb = new QGridLayout(banco);
    m_captura = edita(banco, gb, 0, 0, QStringLiteral("Captura"), QStringLiteral("DBECaptura"), 34);
    m_cmp = edita(banco, gb, 1, 0, QStringLiteral("Comp"), QStringLiteral("DBECompensacao"), 3);
    m_banco = edita(banco, gb, 1, 2, QStringLiteral("Banco"), QStringLiteral("DBEBanco"), 3);
    m_agencia = edita(banco, gb, 1, 4, QStringLiteral("Agência"), QStringLiteral("DBEAgencia"), 8);
    m_conta = edita(banco, gb, 2, 0, QStringLiteral("Conta"), QStringLiteral("DBEConta"), 10);
    m_numero = edita(banco, gb, 2, 2, QStringLiteral("Número"), QStringLiteral("DBENumero"), 9);
    gb->addWidget(new QLabel(QStringLiteral("Vencimento"), banco), 3, 0);
    m_vencimento = new QDateEdit(banco);
    m_vencimento->setObjectName(QStringLiteral("DBEVencimento"));
    m_vencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    gb->addWidget(m_vencimento, 3, 1);
    m_valor = edita(banco, gb, 3, 2, QStringLiteral("Valor"), QStringLiteral("DBEValor"), 0);
    m_tipo = edita(banco, gb, 4, 0, QStringLiteral("Tipo Cliente"), QStringLiteral("DBETipoCliente"), 4);
    m_documento = edita(banco, gb, 4, 2, QStringLiteral("Informação"), QStringLiteral("DBEInformacao"), 14);
    m_cliente = edita(banco, gb, 5, 0, QStringLiteral("Cliente"), QStringLiteral("DBECliente"), 60);
    // Filled from the document lookup, the client list or the stored cheque, not typed; habilita
    // therefore leaves it alone.
    m_cliente->setReadOnly(true);
    m_escolheCliente = new QToolButton(banco);
    m_escolheCliente->setObjectName(QStringLiteral("BtnCliente"));
    m_escolheCliente->setText(QStringLiteral("..."));
    // Without a ServicosCaixa there is no client list to open, so the button stays hidden;
    // documentoSaiu and escolheCliente test the same pointer.
    m_escolheCliente->setVisible(servicos != nullptr);
    gb->addWidget(m_escolheCliente, 4, 4);
    m_paginas->addTab(banco, QStringLiteral("Informações Bancárias"));
    auto *outras = new QWidget(m_paginas);
    auto *go = new QGridLayout(outras);
    m_terceiros = new QCheckBox(QStringLiteral("De terceiros"), outras);
    m_terceiros->setObjectName(QStringLiteral("DBCTerceiros"));
    go->addWidget(m_terceiros, 0, 0, 1, 2);
    m_emissor = edita(outras, go, 1, 0, QStringLiteral("Emissor"), QStringLiteral("DBEEmissor"), 50);
    go->addWidget(new QLabel(QStringLiteral("Tipo"), outras), 2, 0);
    m_emissorTipo = new QComboBox(outras);
    m_emissorTipo->setObjectName(QStringLiteral("DBCBTipo"));
    m_emissorTipo->addItems({QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("CEI")});
    go->addWidget(m_emissorTipo, 2, 1);
    m_emissorDoc = edita(outras, go, 2, 2, QStringLiteral("Documento"), QStringLiteral("DBEDocumento"), 14);
    m_emissorIe = edita(outras, go, 3, 0, QStringLiteral("RG"), QStringLiteral("DBEInscricao"), 20);
    m_ddd = edita(outras, go, 4, 0, QStringLiteral("Fone"), QStringLiteral("DBEDDD"), 2);
    m_fone = edita(outras, go, 4, 2, QString(), QStringLiteral("DBEFone"), 9);
    m_paginas->addTab(outras, QStringLiteral("Outras Informações"));
    layout->addWidget(m_paginas);

    m_mensagem = new QLabel(this);
    m_mensagem->setObjectName(QStringLiteral("LblMensImpressora"));
    m_mensagem->hide();
    layout->addWidget(m_mensagem);
    auto *barra = new QHBoxLayout;
    m_inclui = botao(this, QStringLiteral("F2-Inclui"), barra);
    m_altera = botao(this, QStringLiteral("F3-Altera"), barra);
    m_exclui = botao(this, QStringLiteral("F4-Exclui"), barra);
    m_grava = botao(this, QStringLiteral("F8-Grava"), barra);
    m_imprime = botao(this, QStringLiteral("F9-Imprime"), barra);
    m_cancela = botao(this, QStringLiteral("Cancela"), barra);
    barra->addStretch();
    barra->addWidget(new QLabel(QStringLiteral("Total de Cheques"), this));
    m_total = new QLabel(moeda(Currency()), this);
    m_total->setObjectName(QStringLiteral("CETotal"));
    m_total->setMinimumWidth(100);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    barra->addWidget(m_total);
    layout->addLayout(barra);
    connect(m_inclui, &QPushButton::clicked, this, &TFrmInfCheque::inclui);
    connect(m_altera, &QPushButton::clicked, this, &TFrmInfCheque::altera);
    connect(m_exclui, &QPushButton::clicked, this, &TFrmInfCheque::exclui);
    connect(m_grava, &QPushButton::clicked, this, &TFrmInfCheque::grava);
    connect(m_imprime, &QPushButton::clicked, this, &TFrmInfCheque::imprime);
    connect(m_cancela, &QPushButton::clicked, this, &TFrmInfCheque::cancela);
    // editingFinished comes from Enter or from leaving the field, not from setText, so paraTela
    // can refill these fields without starting the lookups again.
    connect(m_captura, &QLineEdit::editingFinished, this, &TFrmInfCheque::capturaSaiu);
    connect(m_documento, &QLineEdit::editingFinished, this, &TFrmInfCheque::documentoSaiu);
    connect(m_escolheCliente, &QToolButton::clicked, this, &TFrmInfCheque::escolheCliente);
    // Ticking opens the issuer's fields at once. The setChecked in paraTela also leads here when
    // it changes the tick, so m_editando must already be right at that moment.
    connect(m_terceiros, &QCheckBox::toggled, this, &TFrmInfCheque::habilita);
    connect(m_emissorTipo, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (t == QLatin1String("CNPJ"))
            m_emissorIe->setPlaceholderText(QStringLiteral("Ins. Est."));
        else if (t == QLatin1String("CPF"))
            m_emissorIe->setPlaceholderText(QStringLiteral("RG"));
    });
    habilita();
}

// Finds the control for the field name that m_rules.Foco() gives after a refused save or a failed
// print. The link is the object name set in the constructor, so the two lists of names must agree.
QWidget *TFrmInfCheque::campo(const QString &nome) const
{
    static const QHash<QString, QString> controles{{QStringLiteral("CHQ_VLR"), QStringLiteral("DBEValor")},
                                                   {QStringLiteral("CHQ_INF"), QStringLiteral("DBEInformacao")},
                                                   {QStringLiteral("CHQ_BCO"), QStringLiteral("DBEBanco")},
                                                   {QStringLiteral("CHQ_AGE"), QStringLiteral("DBEAgencia")},
                                                   {QStringLiteral("CHQ_CTA"), QStringLiteral("DBEConta")},
                                                   {QStringLiteral("CHQ_NRO"), QStringLiteral("DBENumero")},
                                                   {QStringLiteral("CHQ_DTV"), QStringLiteral("DBEVencimento")}};
    return findChild<QWidget *>(controles.value(nome));
}

void TFrmInfCheque::FormShow()
{
    TFrmlibFormZelto::FormShow();
    // These members are read on showing, not on construction, so the caller can set them in
    // between. They are copied before inclui below calls Novo; a value changed later reaches
    // m_rules only at the next showing.
    m_rules.mData = mData;
    m_rules.mPeriodo = mPeriodo;
    m_rules.mFuncionario = mFuncionario;
    m_rules.mCOL_RAZ = mCOL_RAZ;
    // A form shown again must not resume an edit left from before.
    m_editando = false;
    mostraLista();
    // With no cheque to choose from, the form opens straight on a new one.
    if (m_rules.cheques().isEmpty())
        inclui();
}

// Rebuilds the grid in the order of m_rules.cheques(), so a row number is also the index that
// altera, exclui and imprime use on that list. It has to run after each change of the list, or
// those indexes point at the wrong cheque.
void TFrmInfCheque::mostraLista()
{
    m_grade->setRowCount(0);
    // "Parcela" is the position in the list, counted from 1 and not stored: after the first of
    // three cheques is deleted, the other two show as 1 and 2.
    int cod = 0;
    for (const ChequeInformado &c : m_rules.cheques()) {
        const int r = m_grade->rowCount();
        m_grade->insertRow(r);
        const QStringList valores{QString::number(++cod),
                                  c.CHQ_BCO,
                                  c.CHQ_AGE,
                                  c.CHQ_CTA,
                                  c.CHQ_NRO ? QString::number(c.CHQ_NRO) : QString(),
                                  c.CHQ_DTV.toString(QStringLiteral("dd/MM/yyyy")),
                                  moeda(c.CHQ_VLR),
                                  c.CLI_RAZ};
        for (int k = 0; k < valores.size(); ++k)
            m_grade->setItem(r, k, new QTableWidgetItem(valores.at(k)));
    }
    // Emptying the grid lost the current row. The first one becomes current so that change, delete
    // and print have a cheque to act on; grava then moves on to the row it saved.
    if (m_grade->rowCount() > 0 && m_grade->currentRow() < 0)
        m_grade->setCurrentCell(0, 0);
    m_total->setText(moeda(m_rules.CETotal()));
    habilita();
}

// Derives the enabled states from m_editando, the list, the captured line and the third-party
// tick, so it has to be called again whenever one of these changes.
void TFrmInfCheque::habilita()
{
    // While a captured line is present the bank fields are locked, as their content is meant to
    // come from the capture. Once DBECaptura is emptied and left, capturaSaiu calls this again and
    // they open for typing.
    const bool bancarios = m_editando && m_captura->text().trimmed().isEmpty();
    for (QLineEdit *e : {m_cmp, m_banco, m_agencia, m_conta, m_numero})
        e->setEnabled(bancarios);
    m_captura->setEnabled(m_editando && m_rules.Opcoes().leitoraCMC7);
    for (QWidget *w : {static_cast<QWidget *>(m_vencimento), static_cast<QWidget *>(m_valor),
                       static_cast<QWidget *>(m_tipo), static_cast<QWidget *>(m_documento),
                       static_cast<QWidget *>(m_terceiros), static_cast<QWidget *>(m_escolheCliente)})
        w->setEnabled(m_editando);
    // The issuer's fields need both an open edit and the tick; unticking greys them without
    // clearing them.
    const bool terceiros = m_editando && m_terceiros->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(m_emissor), static_cast<QWidget *>(m_emissorTipo),
                       static_cast<QWidget *>(m_emissorDoc), static_cast<QWidget *>(m_emissorIe),
                       static_cast<QWidget *>(m_ddd), static_cast<QWidget *>(m_fone)})
        w->setEnabled(terceiros);
    // A disabled page disables its controls whatever was set above. When it is enabled again, Qt
    // keeps off those that were switched off one by one, so the rules above still hold.
    m_paginas->setEnabled(m_editando);
    m_inclui->setEnabled(!m_editando);
    m_altera->setEnabled(!m_editando && !m_rules.cheques().isEmpty());
    m_exclui->setEnabled(!m_editando && !m_rules.cheques().isEmpty());
    m_grava->setEnabled(m_editando);
    // A cheque still being typed can be printed as well as one from the list, but in both cases
    // only if the rules report printing as available.
    m_imprime->setEnabled((m_editando || !m_rules.cheques().isEmpty()) && m_rules.ImprimeDisponivel());
    // Locked during an edit, so the current row cannot wander away from the cheque being changed.
    m_grade->setEnabled(!m_editando);
}

void TFrmInfCheque::paraTela(const ChequeInformado &c)
{
    m_captura->setText(c.CAPTURA);
    m_cmp->setText(c.CHQ_CMP);
    m_banco->setText(c.CHQ_BCO);
    m_agencia->setText(c.CHQ_AGE);
    m_conta->setText(c.CHQ_CTA);
    // 0 stands for no number and is shown blank; daTela gets 0 back from a blank because toInt
    // fails on it.
    m_numero->setText(c.CHQ_NRO ? QString::number(c.CHQ_NRO) : QString());
    m_vencimento->setDate(c.CHQ_DTV);
    m_valor->setText(moeda(c.CHQ_VLR));
    m_tipo->setText(c.CHQ_TPC);
    m_documento->setText(c.CHQ_INF);
    m_cliente->setText(c.CLI_RAZ);
    // Only "S" sets the tick; an empty value counts as not third-party, and daTela then writes it
    // back as "N".
    m_terceiros->setChecked(c.CHQ_TER == QLatin1String("S"));
    m_emissor->setText(c.CHQ_ENO);
    m_emissorTipo->setCurrentText(c.CHQ_ETI);
    m_emissorDoc->setText(c.CHQ_EIN);
    m_emissorIe->setText(c.CHQ_EIE);
    m_ddd->setText(c.CHQ_EDD);
    m_fone->setText(c.CHQ_EFO);
}

ChequeInformado TFrmInfCheque::daTela() const
{
    // Starts from the cheque being edited, so whatever it carries without a field on the form
    // survives the edit.
    ChequeInformado c = m_atual;
    c.CAPTURA = m_captura->text().trimmed();
    c.CHQ_CMP = m_cmp->text().trimmed();
    c.CHQ_BCO = m_banco->text().trimmed();
    c.CHQ_AGE = m_agencia->text().trimmed();
    c.CHQ_CTA = m_conta->text().trimmed();
    c.CHQ_NRO = m_numero->text().trimmed().toInt();
    c.CHQ_DTV = m_vencimento->date();
    // Text that cannot be read as an amount gives a zero value here, not an error; the decision on
    // it is left to m_rules.Grava.
    c.CHQ_VLR = StrToCurrDef(m_valor->text(), Currency());
    c.CHQ_TPC = m_tipo->text().trimmed().toUpper();
    // Keeps the digits only, so a document typed as 12.345-6 reaches the rules as 123456.
    c.CHQ_INF = m_documento->text().remove(QRegularExpression(QStringLiteral("\\D")));
    c.CLI_RAZ = m_cliente->text().trimmed();
    c.CHQ_TER = m_terceiros->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    c.CHQ_ENO = m_emissor->text().trimmed();
    c.CHQ_ETI = m_emissorTipo->currentText();
    c.CHQ_EIN = m_emissorDoc->text().trimmed();
    c.CHQ_EIE = m_emissorIe->text().trimmed();
    c.CHQ_EDD = m_ddd->text().trimmed();
    c.CHQ_EFO = m_fone->text().trimmed();
    return c;
}

void TFrmInfCheque::inclui()
{
    if (m_editando)
        return;
    // -1 stands for a cheque that is not in the list yet; grava passes it on and afterwards uses
    // it to choose the last row.
    m_linha = -1;
    m_atual = m_rules.Novo();
    // The order matters: habilita reads m_editando, and Qt gives no focus to a disabled widget, so
    // the flag comes first, then habilita, then setFocus.
    m_editando = true;
    paraTela(m_atual);
    habilita();
    m_paginas->setCurrentIndex(0);
    m_vencimento->setFocus();
}

void TFrmInfCheque::altera()
{
    const int r = m_grade->currentRow();
    // currentRow is -1 on a grid without a current cell, and F3 can arrive here through the
    // button, so the index is checked before it is used on the list.
    if (m_editando || r < 0 || r >= m_rules.cheques().size())
        return;
    m_linha = r;
    // The edit works on a copy. The list changes only through Grava, so cancela has nothing to
    // undo there.
    m_atual = m_rules.cheques().at(r);
    m_editando = true;
    paraTela(m_atual);
    habilita();
    m_paginas->setCurrentIndex(0);
    m_vencimento->setFocus();
}

void TFrmInfCheque::exclui()
{
    const int r = m_grade->currentRow();
    if (m_editando || r < 0 || r >= m_rules.cheques().size())
        return;
    // Asked before the list is touched; a "no" leaves list, grid and current row as they are.
    if (!Messages::confirm(QStringLiteral("Confirma a Exclusão?")))
        return;
    m_rules.Exclui(r);
    mostraLista();
}

void TFrmInfCheque::grava()
{
    if (!m_editando)
        return;
    const ChequeInformado c = daTela();
    // A refused cheque keeps the form in edit with its text untouched, so the user can correct it
    // and save again. The first page is brought forward before the focus is set because the
    // controls campo knows are on that page.
    if (const Result<> r = m_rules.Grava(c, m_linha); !r) {
        Messages::information(r.message());
        m_paginas->setCurrentIndex(0);
        if (QWidget *w = campo(m_rules.Foco()))
            w->setFocus();
        return;
    }
    m_editando = false;
    mostraLista();
    // mostraLista has just made the first row current. Go to the changed row, or after an
    // inclusion to the last one: with three cheques and m_linha at -1 that is row 2.
    m_grade->setCurrentCell(m_linha >= 0 ? m_linha : m_grade->rowCount() - 1, 0);
}

void TFrmInfCheque::cancela()
{
    // Outside an edit this closes the form. It must call the base class's reject, since this
    // class's own reject calls cancela and the two would call each other without end.
    if (!m_editando)
        return TFrmlibFormZelto::reject();
    m_editando = false;
    mostraLista();
}

void TFrmInfCheque::reject()
{
    // Esc leaves an edit first, as "Cancela" does.
    cancela();
}

void TFrmInfCheque::imprime()
{
    if (!m_imprime->isEnabled())
        return;
    const int r = m_grade->currentRow();
    // In list mode the current row's stored cheque is printed, in an edit what stands on the
    // screen, saved or not. Either way `c` is a local copy that has to be put back afterwards.
    const bool lista = !m_editando;
    if (lista && (r < 0 || r >= m_rules.cheques().size()))
        return;
    ChequeInformado c = lista ? m_rules.cheques().at(r) : daTela();
    m_mensagem->show();
    // The progress texts arrive while Imprime is still running, so events are processed here to
    // let the label repaint. User input is held back, as a key or click in mid-print could change
    // the list or close the form.
    const Result<> res = m_rules.Imprime(c, chequePrinterPorts(), [this](const QString &t) {
        m_mensagem->setText(t);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // What the device read stays with the cheque, also when the print failed later.
    if (lista)
        m_rules.Grava(c, r);
    else
        paraTela(c);
    if (lista)
        mostraLista();
    // A failure without text opens no message box; it also passes the last test below, so the
    // label stays on screen with the last progress text.
    if (!res && !res.message().isEmpty()) {
        m_mensagem->hide();
        Messages::information(res.message());
        // In list mode the fields are disabled and could not take the focus.
        if (m_editando)
            if (QWidget *w = campo(m_rules.Foco()))
                w->setFocus();
        return;
    }
    if (res)
        m_mensagem->hide();
}

void TFrmInfCheque::capturaSaiu()
{
    if (!m_editando)
        return;
    ChequeInformado c = daTela();
    // Captura works on a cheque read from the screen, and the whole cheque is written back, so
    // what was typed in the other fields is kept. habilita must follow, because the captured line
    // decides whether the bank fields are open.
    TInfChequeRules::Captura(c, m_captura->text());
    paraTela(c);
    habilita();
}

void TFrmInfCheque::documentoSaiu()
{
    if (!m_editando)
        return;
    ChequeInformado c = daTela();
    const bool achou = m_rules.SaiDocumento(c);
    // Only type and name are written back; the document stays on screen as typed, with its
    // punctuation.
    m_tipo->setText(c.CHQ_TPC);
    m_cliente->setText(c.CLI_RAZ);
    // An unknown document leads straight to the client list, if the caller gave one; otherwise the
    // user goes on with what is on the screen.
    if (!achou && m_servicos)
        escolheCliente();
}

void TFrmInfCheque::escolheCliente()
{
    if (!m_editando || !m_servicos)
        return;
    ClienteCheque escolhido;
    // A cancelled choice leaves the fields as they were and returns to the document for another
    // try.
    if (!m_servicos->selecionaCliente(this, escolhido)) {
        m_documento->setFocus();
        return;
    }
    m_tipo->setText(escolhido.CLI_TIP);
    m_documento->setText(escolhido.CLI_INF);
    m_cliente->setText(escolhido.CLI_RAZ);
    // With the client settled, the next step is to save, so Enter or Space can go to the button
    // from here.
    m_grava->setFocus();
}

void TFrmInfCheque::keyPressEvent(QKeyEvent *event)
{
    // The keys act through the buttons, so they obey habilita: F8 does nothing outside an edit and
    // F2 nothing during one. Such a key is still consumed and does not reach the base class.
    const auto aciona = [](QPushButton *b) {
        if (b->isVisible() && b->isEnabled())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_F2: return aciona(m_inclui);
    case Qt::Key_F3: return aciona(m_altera);
    case Qt::Key_F4: return aciona(m_exclui);
    case Qt::Key_F8: return aciona(m_grava);
    case Qt::Key_F9: return aciona(m_imprime);
    default: break;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}

namespace {

// The origins a cheque came from, as the list shows them.
QString origemCheque()
{
    // The position is the stored code, counted from 1: CHQ_ORI 1 gives "Manual", 2 "Contas a
    // receber", 11 "Adiantamento receber". A new origin belongs at the end, as one put in between
    // would relabel those after it. A code outside the list gives null, shown as an empty cell.
    static const char *const rotulos[] = {"Manual",
                                          "Contas a receber",
                                          "Adiantamento",
                                          "Devolução",
                                          "Loja",
                                          "Venda",
                                          "Acerto devolvido",
                                          "Borderô",
                                          "Ativação cartão presente",
                                          "Troca de cheque",
                                          "Adiantamento receber"};
    QString t = QStringLiteral("case CHQ_ORI ");
    int n = 1;
    for (const char *r : rotulos)
        t += QStringLiteral("when %1 then %2\n").arg(n++).arg(SqlLiteral::quote(QString::fromUtf8(r)));
    return t + QStringLiteral("      end as ORIGEM ");
}

// Grid columns from left to right. The header labels in the constructor and the cells built in
// Totais follow the same order by position, so a new column goes into all three. CColunas must
// stay last, as it is the column count: 17.
enum ColunaBaixa {
    CMarca,
    CSituacao,
    CEmissao,
    CLancto,
    CVencimento,
    CTipo,
    CInformacao,
    CCliente,
    CValor,
    COrigem,
    CBanco,
    CAgencia,
    CConta,
    CNumero,
    CEmissor,
    CFuncionario,
    CNomeFuncionario,
    CColunas
};

} // namespace

TFrmMovChequeBaixa::TFrmMovChequeBaixa(QWidget *owner, FbDatabase &conexao,
                                       std::function<bool(const QString &)> direito, const TClientDataSet *propriedade)
    : TFrmlibFormZelto(owner), m_conexao(conexao), m_direito(std::move(direito)), m_propriedade(propriedade)
{
    setObjectName(QStringLiteral("FrmMovChequeBaixa"));
    setWindowTitle(QStringLiteral("Baixa de Cheque"));
    resize(900, 420);
    auto *layout = new QVBoxLayout(this);
    m_grade = new QTableWidget(0, CColunas, this);
    m_grade->setObjectName(QStringLiteral("DBGCheque"));
    m_grade->setHorizontalHeaderLabels(
        {QString(), QString::fromUtf8("Situação"), QString::fromUtf8("Emissão"), QStringLiteral("Lancto"),
         QStringLiteral("Vencimento"), QStringLiteral("Tipo"), QString::fromUtf8("Informação"),
         QStringLiteral("Cliente"), QStringLiteral("Valor"), QStringLiteral("Origem"), QStringLiteral("Banco"),
         QString::fromUtf8("Agência"), QStringLiteral("Conta"), QString::fromUtf8("Nº Cheque"),
         QStringLiteral("Emissor"), QString::fromUtf8("Cód. Funcionário"), QString::fromUtf8("Funcionário")});
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grade);
    auto *totais = new QHBoxLayout;
    // Amounts for display only: read-only and without focus, so Tab passes them by. The range is
    // set before a value arrives and reaches below zero so that a negative sum can be shown too.
    const auto total = [&](const char *nome, const QString &rotulo) {
        totais->addWidget(new QLabel(rotulo, this));
        auto *e = new TCurrencyEdit(this);
        e->setRange(-999999999.99, 999999999.99);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(e);
        return e;
    };
    m_totalCheque = total("CETotalCheque", QStringLiteral("Total de Cheques"));
    m_totalMarcado = total("CETotalMarcado", QString::fromUtf8("Total Seleção"));
    m_totalNaoMarcado = total("CETotalnaoMarcado", QString::fromUtf8("Total Não Selecionado"));
    layout->addLayout(totais);
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    m_marca = botao(this, QString::fromUtf8("F6-Seleção"), barra);
    m_marca->setObjectName(QStringLiteral("BtnMarca"));
    m_geral = botao(this, QStringLiteral("F7-Geral"), barra);
    m_geral->setObjectName(QStringLiteral("BtnGeral"));
    m_grava = botao(this, QStringLiteral("F8-Confirma"), barra);
    m_grava->setObjectName(QStringLiteral("BtnGrava"));
    m_cancela = botao(this, QStringLiteral("Cancela"), barra);
    m_cancela->setObjectName(QStringLiteral("BtnCancela"));
    connect(m_marca, &QPushButton::clicked, this, [this] { marca(); });
    connect(m_geral, &QPushButton::clicked, this, [this] { geral(); });
    // Both buttons, like Esc and F8, end in QDialog's virtual done. The marks are settled there,
    // which is why nothing is done to m_rules here.
    connect(m_grava, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancela, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(barra);
    // A click in any column toggles the row, not just one on the "X". The row is made current
    // first because marca works on the current row.
    connect(m_grade, &QTableWidget::cellClicked, this, [this](int r, int) {
        if (r < 0 || r >= m_rules.linhas().size() || !m_marca->isEnabled())
            return;
        m_grade->setCurrentCell(r, 0);
        marca();
    });
    Totais();
}

void TFrmMovChequeBaixa::Totais()
{
    QList<ChequeMarcado> abertos;
    QList<QStringList> linhas;
    // The where clause lets through open cheques only, so the status text reads "Em Aberto" in
    // this list. The outer joins keep a cheque whose client or employee has no record. The values
    // below are read by position: the origin that replaces %1 is value(11), and a column added
    // before it shifts the rest.
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select CHQ_DTA, CHQ_MCX, CHQ_PER, CHQ_COD, CHQ_VLR, "
                                  "case CHQ_STS when 1 then 'Em Aberto' when 2 then 'Pagamento' else 'Enviado' end, "
                                  "CHQ_DTE, CHQ_DTV, CHQ_TPC, CHQ_INF, CLI_RAZ, %1, CHQ_BCO, CHQ_AGE, CHQ_CTA, "
                                  "CHQ_NRO, CHQ_ENO, CHQ_FUN, FUN_NOM "
                                  "from CHEQUE "
                                  "left outer join CLIENTE on CLI_TIP = CHQ_TPC and CLI_INF = CHQ_INF "
                                  "left outer join FUNCIONARIO on FUN_COD = CHQ_FUN "
                                  "where CHQ_STS = 1 order by CHQ_DTV, CHQ_DTA, CHQ_MCX, CHQ_COD")
                       .arg(origemCheque()));
    st.execute();
    const auto data = [](const QVariant &v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    while (st.next()) {
        ChequeMarcado c{st.value(0).toDate(), st.value(1).toInt(), st.value(2).toInt(), st.value(3).toInt(),
                        Currency::fromVariant(st.value(4))};
        abertos << c;
        // Filled in step with `abertos`, so entry r of m_rules.linhas() is grid row r; marca and
        // mostra depend on that. The first cell stays blank until mostra writes the mark.
        linhas << QStringList{QString(),
                              st.value(5).toString().trimmed(),
                              data(st.value(6)),
                              QString::number(c.CHQ_MCX),
                              data(st.value(7)),
                              st.value(8).toString(),
                              st.value(9).toString(),
                              st.value(10).toString(),
                              moeda(c.CHQ_VLR),
                              st.value(11).toString().trimmed(),
                              st.value(12).toString(),
                              st.value(13).toString(),
                              st.value(14).toString(),
                              st.value(15).toString(),
                              st.value(16).toString(),
                              st.value(17).toString(),
                              st.value(18).toString()};
    }
    m_rules.Totais(abertos);
    m_grade->setRowCount(0);
    for (const QStringList &l : std::as_const(linhas)) {
        const int r = m_grade->rowCount();
        m_grade->insertRow(r);
        for (int k = 0; k < l.size(); ++k)
            m_grade->setItem(r, k, new QTableWidgetItem(l.at(k)));
    }
    if (m_grade->rowCount() > 0)
        m_grade->setCurrentCell(0, 0);
    mostra();
}

void TFrmMovChequeBaixa::marca()
{
    const int r = m_grade->currentRow();
    // F6 and Space call this method directly, so the button's state, which includes the user's
    // right, has to be checked here as well.
    if (r < 0 || !m_marca->isEnabled())
        return;
    m_rules.alterna(r);
    m_grade->setFocus();
    mostra();
}

void TFrmMovChequeBaixa::geral()
{
    // F7 does not go through the button either, hence the same check.
    if (!m_geral->isEnabled())
        return;
    m_rules.geral();
    mostra();
}

// Redraws marks, colours and totals from m_rules. It has to follow each change made there, since
// the grid only shows the marks and m_rules holds them.
void TFrmMovChequeBaixa::mostra()
{
    const auto cor = [this](const char *nome) {
        // The colours are optional: no settings record, no such field or a null value gives an
        // invalid QColor, which the code below takes as a reason to keep the default colour.
        const TField *f = m_propriedade ? m_propriedade->FindField(QLatin1String(nome)) : nullptr;
        return f && !f->Value().isNull() ? TFrmlibFormZelto::CorDelphi(f->Value().toLongLong()) : QColor();
    };
    const QColor selecao = cor("PRS_CSE");
    const QList<ChequeBaixaLinha> &linhas = m_rules.linhas();
    for (int r = 0; r < linhas.size() && r < m_grade->rowCount(); ++r)
        for (int k = 0; k < m_grade->columnCount(); ++k)
            if (QTableWidgetItem *it = m_grade->item(r, k)) {
                if (k == CMarca) {
                    it->setText(linhas.at(r).marcado ? QStringLiteral("X") : QString());
                    it->setCheckState(linhas.at(r).marcado ? Qt::Checked : Qt::Unchecked);
                }
                // The empty brush matters as much as the coloured one: it takes the colour off a
                // row whose mark was removed.
                it->setForeground(linhas.at(r).marcado && selecao.isValid() ? QBrush(selecao) : QBrush());
            }
    const QColor positivo = cor("PRS_CVP"), negativo = cor("PRS_CVN");
    // With cheques of 100, 50 and 25 and only the first one marked, the three fields show 175, 100
    // and 75.
    for (auto [e, v] :
         {std::pair{m_totalCheque, m_rules.totalCheques()}, std::pair{m_totalMarcado, m_rules.totalMarcado()},
          std::pair{m_totalNaoMarcado, m_rules.totalNaoMarcado()}}) {
        e->SetCurrency(v);
        // Zero takes the positive colour.
        const QColor c = v < Currency() ? negativo : positivo;
        QPalette p = e->palette();
        if (c.isValid())
            p.setColor(QPalette::Text, c);
        e->setPalette(p);
    }
    habilita();
}

void TFrmMovChequeBaixa::habilita()
{
    const bool linhas = !m_rules.linhas().isEmpty();
    // Rights are asked for by button name; when the caller gave no function, each button is
    // allowed. Cancela depends on the list having rows, not on a right.
    const auto pode = [this](const char *b) { return !m_direito || m_direito(QLatin1String(b)); };
    m_grava->setEnabled(linhas && pode("BtnGrava"));
    m_cancela->setEnabled(linhas);
    m_marca->setEnabled(linhas && pode("BtnMarca"));
    m_geral->setEnabled(linhas && pode("BtnGeral"));
}

// Showing does not read the cheques again, so marks kept by a confirmed close are still there when
// the same form is shown once more. habilita asks for the rights anew.
void TFrmMovChequeBaixa::showEvent(QShowEvent *event)
{
    TFrmlibFormZelto::showEvent(event);
    m_grade->setFocus();
    habilita();
}

void TFrmMovChequeBaixa::done(int r)
{
    const int linha = m_grade->currentRow();
    // Runs before the base class ends the dialog, so the caller finds the selection text and the
    // marked cheques ready when the dialog returns. Any result other than Accepted counts as not
    // confirmed.
    m_rules.fecha(r == QDialog::Accepted);
    mostra();
    if (linha >= 0 && linha < m_grade->rowCount())
        m_grade->setCurrentCell(linha, 0);
    TFrmlibFormZelto::done(r);
}

void TFrmMovChequeBaixa::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F6: return marca();
    case Qt::Key_F7: return geral();
    case Qt::Key_F8:
        // accept called from the keyboard would get past a disabled button, so an empty list or a
        // missing right is caught here; the key is consumed either way.
        if (m_grava->isEnabled())
            accept();
        return;
    case Qt::Key_Space: return marca();
    default: TFrmlibFormZelto::keyPressEvent(event);
    }
}
