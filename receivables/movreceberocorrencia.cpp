/*
 * Shows the occurrences of one receivables title in a table and lets the user add, change or
 * delete them through the fields below it. reabre loads the list, mostra copies the current record
 * to the fields, and habilita sets buttons and fields to match. Two members carry the state:
 * m_editando tells whether an edit is open, and m_atual is the selected record outside an edit and
 * the draft during one. An edit ends in BtnGravaClick, which writes the draft to the database, or
 * in BtnCancelaClick, which drops it.
 */
#include <receivables/movreceberocorrencia.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/cadastro.h>
#include <framework/camposagenda.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace OR = OcorrenciaReceberRules;

namespace {

constexpr int kColunaAgenda = 0;
const QString kInativo = QString::fromUtf8("Portador está inativo. Favor verificar!");

} // namespace

TFrmMovReceberOcorrencia::TFrmMovReceberOcorrencia(QWidget *owner, TFrmDM &dm, const TCamposReceberOcorrencia &campos,
                                                   const QDate &hoje)
    : TFrmlibFormZelto(owner), m_dm(dm), m_campos(campos), m_hoje(hoje)
{
    // monta comes first: reabre fills the table and, through mostra, writes to the fields that
    // monta creates.
    monta();
    reabre();
}

void TFrmMovReceberOcorrencia::monta()
{
    setObjectName(QStringLiteral("FrmMovReceberOcorrencia"));
    setWindowTitle(QString::fromUtf8("Contas a receber - ocorrências"));
    resize(760, 520);
    auto *layout = new QVBoxLayout(this);
    DBGTela = new QTableWidget(0, 2, this);
    DBGTela->setObjectName(QStringLiteral("DBGTela"));
    DBGTela->setHorizontalHeaderLabels({QString(), QString::fromUtf8("Ocorrências")});
    DBGTela->horizontalHeader()->setStretchLastSection(true);
    DBGTela->setColumnWidth(kColunaAgenda, 24);
    DBGTela->verticalHeader()->hide();
    DBGTela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGTela->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGTela->setFont(QFont(QStringLiteral("Courier New")));
    layout->addWidget(DBGTela, 1);
    connect(DBGTela, &QTableWidget::cellClicked, this, [this](int, int coluna) {
        if (coluna == kColunaAgenda)
            AbreAgenda();
    });
    // Skipped during an edit, when mostra would overwrite typed text not yet copied to the draft.
    // The fields created further down exist before this can fire, as the table has no rows until
    // reabre runs.
    connect(DBGTela, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_editando)
            mostra();
    });

    auto *form = new QFormLayout;
    LblEmissao = new QLabel(this);
    LblEmissao->setObjectName(QStringLiteral("LblEmissao"));
    form->addRow(QString::fromUtf8("Emissão"), LblEmissao);
    CBOrigem = new QComboBox(this);
    CBOrigem->setObjectName(QStringLiteral("CBOrigem"));
    // The order counts: mostra selects by index, 1 for kind 3 and 0 otherwise. The kind itself
    // travels as item data, which OrigemSaiu reads.
    CBOrigem->addItem(OR::TextoOrigem(1), 1);
    CBOrigem->addItem(OR::TextoOrigem(3), 3);
    form->addRow(QStringLiteral("Tipo"), CBOrigem);
    // activated reports the user's choice alone, so setCurrentIndex in mostra does not call
    // OrigemSaiu, which itself calls mostra.
    connect(CBOrigem, &QComboBox::activated, this, &TFrmMovReceberOcorrencia::OrigemSaiu);
    MemObservacao = new QPlainTextEdit(this);
    MemObservacao->setObjectName(QStringLiteral("MemObservacao"));
    MemObservacao->setMaximumHeight(90);
    form->addRow(QString::fromUtf8("Observação"), MemObservacao);
    layout->addLayout(form);

    GRBPortador = new QGroupBox(QStringLiteral("Portador"), this);
    GRBPortador->setObjectName(QStringLiteral("GRBPortador"));
    auto *gp = new QFormLayout(GRBPortador);
    LblPortadorAnterior = new QLabel(GRBPortador);
    LblPortadorAnterior->setObjectName(QStringLiteral("LblPortadorAnterior"));
    gp->addRow(QStringLiteral("Anterior"), LblPortadorAnterior);
    auto *linha = new QHBoxLayout;
    EdtPortador = new QLineEdit(GRBPortador);
    EdtPortador->setObjectName(QStringLiteral("EdtPortador"));
    EdtPortador->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EdtPortador));
    EdtPortador->setMaximumWidth(80);
    BtnPortador = new QToolButton(GRBPortador);
    BtnPortador->setObjectName(QStringLiteral("BtnPortador"));
    BtnPortador->setText(QStringLiteral("..."));
    LblPortadorNovo = new QLabel(GRBPortador);
    LblPortadorNovo->setObjectName(QStringLiteral("LblPortadorNovo"));
    linha->addWidget(EdtPortador);
    linha->addWidget(BtnPortador);
    linha->addWidget(LblPortadorNovo, 1);
    gp->addRow(QStringLiteral("Novo"), linha);
    layout->addWidget(GRBPortador);
    connect(EdtPortador, &QLineEdit::editingFinished, this, &TFrmMovReceberOcorrencia::PortadorSaiu);
    connect(BtnPortador, &QToolButton::clicked, this, &TFrmMovReceberOcorrencia::BtnPortadorClick);

    auto *barra = new QHBoxLayout;
    barra->addStretch();
    const auto botao = [&](QPushButton *&b, const char *nome, const QString &texto,
                           void (TFrmMovReceberOcorrencia::*f)()) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // Enter in a dialog would otherwise press an auto-default button.
        b->setAutoDefault(false);
        barra->addWidget(b);
        connect(b, &QPushButton::clicked, this, f);
    };
    botao(BtnInclui, "BtnInclui", QStringLiteral("F2-Inclui"), &TFrmMovReceberOcorrencia::BtnIncluiClick);
    botao(BtnAltera, "BtnAltera", QStringLiteral("F3-Altera"), &TFrmMovReceberOcorrencia::BtnAlteraClick);
    botao(BtnExclui, "BtnExclui", QStringLiteral("F4-Exclui"), &TFrmMovReceberOcorrencia::BtnExcluiClick);
    botao(BtnGrava, "BtnGrava", QStringLiteral("F8-Grava"), &TFrmMovReceberOcorrencia::BtnGravaClick);
    botao(BtnCancela, "BtnCancela", QStringLiteral("Cancela"), &TFrmMovReceberOcorrencia::BtnCancelaClick);
    layout->addLayout(barra);
}

void TFrmMovReceberOcorrencia::reabre()
{
    // The selected code is noted before both lists are replaced. If it is not found again, as
    // after a deletion, the first row is selected.
    const int codigo = Atual() ? Atual()->ORE_COD : 0;
    FbDatabase &db = m_dm.Conexao();
    m_ocorrencias = OR::Lista(db, m_campos);
    // Lines and occurrences are separate lists joined by code and must be rebuilt together, or
    // Atual could not match a line to its record.
    m_linhas = OR::MontaLista(m_ocorrencias, [&db](int cod) { return OR::Agenda(db, cod); });
    // Without this, changes of the current row during the rebuild would call mostra on a
    // half-filled table. It is also why mostra is called by hand at the end.
    const QSignalBlocker b(DBGTela);
    DBGTela->setRowCount(0);
    const TField *cse = m_dm.QryPropriedade().FindField(QStringLiteral("PRS_CSE"));
    // With PRS_CSE missing or null the colour stays invalid, and the marked lines keep the default
    // text colour.
    const QColor destaque =
        cse && !cse->Value().isNull() ? TFrmlibFormZelto::CorDelphi(cse->Value().toLongLong()) : QColor();
    int volta = m_linhas.isEmpty() ? -1 : 0;
    for (const LinhaOcorrenciaReceber &l : std::as_const(m_linhas)) {
        const int r = DBGTela->rowCount();
        DBGTela->insertRow(r);
        auto *agenda = new QTableWidgetItem(l.marca == QLatin1String("M") ? QStringLiteral("\u23F0") : QString());
        auto *texto = new QTableWidgetItem(l.linha);
        // Lines marked "M" are emphasised, and the selection returns to one of them, never to
        // another line with the same code.
        if (l.marca == QLatin1String("M")) {
            QFont f = texto->font();
            f.setBold(true);
            texto->setFont(f);
            if (destaque.isValid())
                texto->setForeground(destaque);
            if (l.codigo == codigo)
                volta = r;
        }
        DBGTela->setItem(r, kColunaAgenda, agenda);
        DBGTela->setItem(r, 1, texto);
    }
    if (volta >= 0)
        DBGTela->setCurrentCell(volta, 1);
    mostra();
}

// Goes from row to line to occurrence through the code, since a row number does not index
// m_ocorrencias. Returns a copy, so changing it leaves the list untouched; no selection or an
// unmatched code gives nullopt.
std::optional<OcorrenciaReceber> TFrmMovReceberOcorrencia::Atual() const
{
    const int r = DBGTela ? DBGTela->currentRow() : -1;
    if (r < 0 || r >= m_linhas.size())
        return std::nullopt;
    for (const OcorrenciaReceber &o : m_ocorrencias)
        if (o.ORE_COD == m_linhas.at(r).codigo)
            return o;
    return std::nullopt;
}

void TFrmMovReceberOcorrencia::mostra()
{
    // During an edit the draft must survive. The fields are still overwritten from it, so a caller
    // has to copy typed text into m_atual first, as OrigemSaiu does.
    if (!m_editando)
        m_atual = Atual().value_or(OcorrenciaReceber{});
    LblEmissao->setText(m_atual.ORE_DTE.toString(QStringLiteral("dd/MM/yyyy")));
    CBOrigem->setCurrentIndex(m_atual.ORE_ORI == 3 ? 1 : 0);
    MemObservacao->setPlainText(m_atual.ORE_OBS);
    GRBPortador->setVisible(m_atual.ORE_ORI == 3);
    FbDatabase &db = m_dm.Conexao();
    // Code 0 means no holder and needs no query; an unknown code also gives an empty name.
    const auto nome = [&db](int cod) {
        const auto p = cod ? OR::Portador(db, cod) : std::nullopt;
        return p ? p->first : QString();
    };
    LblPortadorAnterior->setText(nome(m_atual.ORE_LZA));
    EdtPortador->setText(m_atual.ORE_LZT ? QString::number(m_atual.ORE_LZT) : QString());
    LblPortadorNovo->setText(nome(m_atual.ORE_LZT));
    habilita();
}

// ORE_COD 0 marks a record not yet saved. In a saved one just the text can be changed, and the
// table is locked during an edit so that the selection cannot move under the draft.
void TFrmMovReceberOcorrencia::habilita()
{
    const bool linhas = !m_ocorrencias.isEmpty();
    BtnInclui->setEnabled(!m_editando);
    BtnAltera->setEnabled(!m_editando && linhas);
    BtnExclui->setEnabled(!m_editando && linhas);
    BtnGrava->setEnabled(m_editando);
    BtnCancela->setEnabled(m_editando);
    // The kind is chosen only for a new occurrence.
    CBOrigem->setEnabled(m_editando && m_atual.ORE_COD == 0);
    MemObservacao->setReadOnly(!m_editando);
    EdtPortador->setEnabled(m_editando && m_atual.ORE_COD == 0);
    BtnPortador->setEnabled(EdtPortador->isEnabled());
    DBGTela->setEnabled(!m_editando);
}

void TFrmMovReceberOcorrencia::BtnIncluiClick()
{
    if (m_editando)
        return;
    m_atual = OcorrenciaReceber{};
    m_atual.ORE_DTE = m_hoje;
    // Set before mostra, which would otherwise replace the new draft with the selected record.
    m_editando = true;
    mostra();
    MemObservacao->setFocus();
}

void TFrmMovReceberOcorrencia::BtnAlteraClick()
{
    const std::optional<OcorrenciaReceber> o = Atual();
    if (m_editando || !o)
        return;
    if (const QString recusa = OR::RecusaAlteracao(*o); !recusa.isEmpty())
        return Messages::information(recusa);
    // The draft is a copy, so cancelling can show the list's record again with its stored values.
    m_atual = *o;
    m_editando = true;
    mostra();
    MemObservacao->setFocus();
}

void TFrmMovReceberOcorrencia::BtnExcluiClick()
{
    const std::optional<OcorrenciaReceber> o = Atual();
    if (m_editando || !o)
        return;
    if (const QString recusa = OR::RecusaExclusao(*o); !recusa.isEmpty())
        return Messages::information(recusa);
    if (!Messages::confirm(QString::fromUtf8("Confirma a exclusão?")))
        return;
    // After an exception the list is not reloaded and the selection stays where it was.
    try {
        OR::Exclui(m_dm.Conexao(), o->ORE_COD);
    } catch (const std::exception &) {
        return Messages::caughtError();
    }
    reabre();
    DBGTela->setFocus();
}

void TFrmMovReceberOcorrencia::BtnGravaClick()
{
    if (!m_editando)
        return;
    m_atual.ORE_OBS = MemObservacao->toPlainText();
    // F8 clicks the button without moving the focus, so PortadorSaiu may not have run for a number
    // just typed; the field itself is read. A saved record keeps the holder it has.
    if (m_atual.ORE_COD == 0)
        m_atual.ORE_LZT = EdtPortador->text().toInt();
    // A refusal leaves the edit open and puts the focus on the holder field or, in other cases, on
    // the text.
    const OR::Recusa r = OR::ValidaGravacao(m_atual);
    if (!r.texto.isEmpty()) {
        Messages::information(r.texto);
        (r.campo == OR::Campo::Portador ? static_cast<QWidget *>(EdtPortador) : MemObservacao)->setFocus();
        return;
    }
    try {
        OR::Grava(m_dm.Conexao(), m_campos, m_atual, m_hoje);
    } catch (const std::exception &) {
        return Messages::caughtError();
    }
    // Cleared after a successful save, so an exception leaves the draft open for another attempt,
    // and before reabre, so that mostra reads the list and the buttons leave the edit state.
    m_editando = false;
    // Noted now because reabre ends in mostra, which overwrites m_atual. reabre returns to the row
    // selected before the edit, so the loop then looks for the saved occurrence.
    const int codigo = m_atual.ORE_COD;
    reabre();
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas.at(i).codigo == codigo && m_linhas.at(i).marca == QLatin1String("M")) {
            DBGTela->setCurrentCell(i, 1);
            break;
        }
}

void TFrmMovReceberOcorrencia::BtnCancelaClick()
{
    if (!m_editando)
        return;
    // The draft lives in m_atual alone, so with the flag off mostra simply replaces it with the
    // selected record.
    m_editando = false;
    mostra();
}

void TFrmMovReceberOcorrencia::OrigemSaiu()
{
    if (!m_editando || m_atual.ORE_COD != 0)
        return;
    m_atual.ORE_ORI = CBOrigem->currentData().toInt();
    // Typed text goes into the draft because mostra rewrites the field. The holder codes start
    // again from 0, and kind 3 then takes the title's present holder as the previous one; a title
    // without one keeps 0 and an empty label.
    m_atual.ORE_OBS = MemObservacao->toPlainText();
    m_atual.ORE_LZA = 0;
    m_atual.ORE_LZT = 0;
    if (m_atual.ORE_ORI == 3)
        if (const auto p = OR::PortadorDoTitulo(m_dm.Conexao(), m_campos))
            m_atual.ORE_LZA = p->first;
    mostra();
}

// Runs when the field loses the focus or Enter is pressed. An active holder is stored and named,
// an inactive one is cleared with a message, and an unknown code opens the lookup. An empty field
// is left alone.
void TFrmMovReceberOcorrencia::PortadorSaiu()
{
    if (!m_editando || EdtPortador->text().trimmed().isEmpty())
        return;
    const int codigo = EdtPortador->text().toInt();
    const auto p = OR::Portador(m_dm.Conexao(), codigo);
    if (!p)
        return BtnPortadorClick();
    if (!p->second) {
        Messages::information(kInativo);
        m_atual.ORE_LZT = 0;
        EdtPortador->clear();
        LblPortadorNovo->clear();
        EdtPortador->setFocus();
        return;
    }
    m_atual.ORE_LZT = codigo;
    LblPortadorNovo->setText(p->first);
}

void TFrmMovReceberOcorrencia::BtnPortadorClick()
{
    if (!m_editando)
        return;
    TParametro p;
    p.AOwner = this;
    // escolha owns the screen and ds refers to its dataset, so it must live until the last field
    // is read. A null result counts as no choice.
    const std::unique_ptr<TFrmCadastro> escolha = EscolheNoCadastro(QStringLiteral("TFrmCadLocalizacaoTitulo"), p);
    if (!escolha) {
        EdtPortador->setFocus();
        return;
    }
    const TClientDataSet &ds = *escolha->CDSCadastro;
    // An inactive holder can be picked in the lookup; it is refused here and the draft keeps its
    // earlier code.
    if (ds.FieldByName(QStringLiteral("LZT_SIT"))->AsString() == QLatin1String("I")) {
        Messages::information(kInativo);
        return;
    }
    m_atual.ORE_LZT = ds.FieldByName(QStringLiteral("LZT_COD"))->AsInteger();
    {
        const QSignalBlocker b(EdtPortador);
        EdtPortador->setText(QString::number(m_atual.ORE_LZT));
    }
    LblPortadorNovo->setText(ds.FieldByName(QStringLiteral("LZT_NOM"))->AsString().trimmed());
    BtnGrava->setFocus();
}

void TFrmMovReceberOcorrencia::AbreAgenda()
{
    const std::optional<OcorrenciaReceber> o = Atual();
    if (m_editando || !o)
        return;
    TCamposAgenda campos;
    campos.FOrigem = TOrigem::oriReceberOcorrencia;
    campos.FIntegracao = o->ORE_COD;
    campos.FDescricao = o->ORE_OBS;
    campos.FTipoCliente = m_campos.TipoCliente;
    campos.FInscricaoCliente = m_campos.InscricaoCliente;
    TParametro p;
    p.AOwner = this;
    // The screen gets a pointer to a local variable, so it has to be deleted before this method
    // returns.
    p.SubParametro = &campos;
    TAberturaTela abertura;
    // Abre is asked not to open the screen itself, because execModal below runs it. The reload
    // afterwards picks up scheduler changes, which the list reads through OR::Agenda.
    abertura.abrirTela = false;
    QWidget *tela = TFormulario::Abre(QStringLiteral("TFrmMovAgendadorTarefas"), p, abertura);
    if (auto *dialogo = qobject_cast<QDialog *>(tela))
        Messages::execModal(dialogo);
    delete tela;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    reabre();
    QApplication::restoreOverrideCursor();
}

void TFrmMovReceberOcorrencia::FormKeyDown(QKeyEvent *event)
{
    QPushButton *b = nullptr;
    switch (event->key()) {
    case Qt::Key_F2: b = BtnInclui; break;
    case Qt::Key_F3: b = BtnAltera; break;
    case Qt::Key_F4: b = BtnExclui; break;
    case Qt::Key_F8: b = BtnGrava; break;
    default: break;
    }
    // Keys go through the buttons, so the states set by habilita govern them too. The key of a
    // disabled button is still consumed: F8 outside an edit does nothing and does not reach the
    // base class.
    if (b) {
        if (b->isEnabled())
            b->click();
        event->accept();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

// The factory keeps dm by reference, so dm must outlive the registration. Without a parameter, or
// when CamposDaOcorrencia gives nothing for it, the factory returns null instead of a screen.
void RegistraTelaMovReceberOcorrencia(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovReceberOcorrencia"),
                                  &TFrmMovReceberOcorrencia::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      if (!parametro)
                                          return nullptr;
                                      const std::optional<TCamposReceberOcorrencia> campos =
                                          OR::CamposDaOcorrencia(dm.Conexao(), parametro->Parametro.toInt(),
                                                                 parametro->Parametro2, parametro->Parametro3);
                                      return campos ? new TFrmMovReceberOcorrencia(owner, dm, *campos) : nullptr;
                                  });
}
