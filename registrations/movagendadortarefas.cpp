/*
 * Runs the task scheduler's screen: it lists tasks, edits one on a record page, and opens the
 * customer, title or occurrence a task came from. The dataset holds the rows and the screen's
 * state; new, altered and finished tasks are written by m_regras, after which reabre runs the last
 * query again. Changes of row or state reach mostraTarefa and estados through signals, and
 * m_editando, set in estados, tells the field handlers whether to act. When the caller hands over
 * a TCamposAgenda, m_campos holds a copy, and the screen serves that one origin and closes after a
 * save or a cancel.
 */
#include <registrations/movagendadortarefas.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <registrations/cadcliente.h>
#include <registrations/cadproduto_rules.h>
#include <registrations/movagendadortarefas_rules.h>

#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// UTF-8 text, hence the fromUtf8 where it is shown; the position is the month less 1.
const char *const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// These two are positions in CbbDestinatario, whose items must be added in this order.
constexpr int kCliente = 0;
constexpr int kFuncionario = 1;

QString digitosHora(const QString &texto)
{
    // Under its mask an unfilled hour reads ":", which becomes an empty string here; "14:30"
    // becomes "1430".
    return QString(texto).remove(QLatin1Char(':')).trimmed();
}

QDate dataAgenda(const QLineEdit *e)
{
    // A date not filled in whole gives an invalid QDate; the period handlers test for it and
    // BtnConsultaClick passes it on in the filter.
    return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
}

QLineEdit *editorDataAgenda(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    e->setMaximumWidth(100);
    return e;
}

QToolButton *botaoEscolhaAgenda(QWidget *pai, const char *nome)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    return b;
}

} // namespace

// Takes m_campos before monta, because the first query and the preset of the search box depend on
// it. A SubParametro of another type leaves it empty, and the screen then works as the general
// one.
TFrmMovAgendadorTarefas::TFrmMovAgendadorTarefas(QWidget *aOwner, TFrmDM &dm, ServicosCadProduto &servicos,
                                                 TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_servicos(servicos)
{
    // Copied, so the screen does not depend on how long the caller's object lives.
    if (parametro)
        if (auto *c = dynamic_cast<TCamposAgenda *>(parametro->SubParametro))
            m_campos = std::make_unique<TCamposAgenda>(*c);
    monta();
    CriaTela();
}

TFrmMovAgendadorTarefas::~TFrmMovAgendadorTarefas() = default;

QString TFrmMovAgendadorTarefas::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

void TFrmMovAgendadorTarefas::monta()
{
    setObjectName(QStringLiteral("FrmMovAgendadorTarefas"));
    setWindowTitle(QStringLiteral("Agendador de tarefas"));
    resize(820, 560);
    m_regras = std::make_unique<MovAgendadorTarefasRules>(m_dm.Conexao());
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("AGENDADORTAREFAS"));
    montaConsulta();
    montaLista();
    montaSelecao();
    montaCadastro();
    BtnFinaliza = new QPushButton(QStringLiteral("F7-Finaliza"), PnlBotao);
    BtnFinaliza->setObjectName(QStringLiteral("BtnFinaliza"));
    if (auto *l = PnlBotao->layout())
        l->addWidget(BtnFinaliza);
    connect(BtnFinaliza, &QPushButton::clicked, this, &TFrmMovAgendadorTarefas::BtnFinalizaClick);

    // Last, since it connects widgets that the steps above create.
    ligaSinais();
}

// Builds the first query and keeps it in m_consulta, which reabre needs. Opened for an origin, it
// asks for finished tasks as well, in step with the choice montaSelecao presets.
void TFrmMovAgendadorTarefas::montaConsulta()
{
    FiltroAgenda filtro;
    if (m_campos)
        filtro.situacao = SituacaoTarefa::Ambos;
    m_consulta = MovAgendadorTarefasRules::Consulta(m_campos.get(), filtro);
    SQLCadastro = m_consulta.sql;
    for (auto i = m_consulta.params.cbegin(); i != m_consulta.params.cend(); ++i)
        CDSCadastro->SetParam(i.key(), i.value());
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        for (const char *c : {"USI_RAZ", "USU_RAZ", "COL", "HORA", "ORI", "CLI", "TIT"})
            if (TField *f = ds.FindField(QLatin1String(c)))
                f->SetProviderFlags(0);
        // The list's columns with their screen texts; the icon columns carry no title.
        const QList<QPair<const char *, const char *>> titulos{{"AGT_COD", "Código"},
                                                               {"ORI", " "},
                                                               {"CLI", " "},
                                                               {"TIT", " "},
                                                               {"AGT_DTA", "Data"},
                                                               {"AGT_HOR", "Hora"},
                                                               {"USU_RAZ", "Agendado para"},
                                                               {"AGT_OBS", "Descrição da tarefa"},
                                                               {"COL", "Cliente"},
                                                               {"USI_RAZ", "Lançado por"},
                                                               {"AGT_DTI", "Lançamento"},
                                                               {"AGT_DTF", "Finalizado"}};
        // All columns are hidden first, so those not listed, such as AGT_ORI, AGT_INT and AGT_INF,
        // stay out of sight while the code can still read them.
        for (int i = 0; i < ds.FieldCount(); ++i)
            ds.Fields(i)->SetVisible(false);
        for (const auto &[campo, titulo] : titulos)
            if (TField *f = ds.FindField(QLatin1String(campo))) {
                f->SetVisible(true);
                f->SetDisplayLabel(QString::fromUtf8(titulo));
            }
    };
}

void TFrmMovAgendadorTarefas::montaLista()
{
    // Tasks due today or before are drawn in red.
    DBGPesquisa->CorTextoLinha = [](const TClientDataSet &ds, int row) {
        // With today the 10th, a task for the 10th is red and one for the 11th gets no colour of
        // its own; neither does a task without a date.
        const QDate d = ds.valueAt(row, ds.fieldIndex(QStringLiteral("AGT_DTA"))).toDate();
        return d.isValid() && d <= Relogio::hoje() ? QColor(Qt::red) : QColor();
    };
    // Tasks of a note or a receivable carry the icons of their origin and customer; a click there
    // opens them.
    const QIcon iconeOrigem = style()->standardIcon(QStyle::SP_ArrowBack);
    const QIcon iconeCliente = style()->standardIcon(QStyle::SP_DirHomeIcon);
    const QIcon iconeTitulo = style()->standardIcon(QStyle::SP_FileIcon);
    // The icons are captured by copy because the grid calls this after montaLista has returned.
    // Origins 2 and 3 show the origin and customer icons, and only 3 the title's.
    DBGPesquisa->IconeCelula = [iconeOrigem, iconeCliente, iconeTitulo](const TClientDataSet &ds, int row,
                                                                        const TField *f) {
        const int ori = ds.valueAt(row, ds.fieldIndex(QStringLiteral("AGT_ORI"))).toInt();
        if (!f || (ori != 2 && ori != 3))
            return QIcon();
        if (f->FieldName() == QLatin1String("ORI"))
            return iconeOrigem;
        if (f->FieldName() == QLatin1String("CLI"))
            return iconeCliente;
        if (f->FieldName() == QLatin1String("TIT") && ori == 3)
            return iconeTitulo;
        return QIcon();
    };
    // Goes by the field of the clicked column, not by a fixed position, so the column order may
    // change. Rows without an icon get here too; the methods called check the row themselves.
    connect(DBGPesquisa, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const TField *f = DBGPesquisa->ColumnField(index.column());
        if (!f || CDSCadastro->IsEmpty())
            return;
        if (f->FieldName() == QLatin1String("ORI"))
            AbreOrigem();
        else if (f->FieldName() == QLatin1String("CLI"))
            AbreCliente();
        else if (f->FieldName() == QLatin1String("TIT"))
            AbreTitulo();
    });
}

void TFrmMovAgendadorTarefas::montaSelecao()
{
    // The search box; entering it empties the list until F12.
    GRBSelecao->setVisible(true);
    CbbSituacao = new QComboBox(GRBSelecao);
    CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
    // The order must follow SituacaoTarefa, as BtnConsultaClick casts the index to it. Index 2,
    // preset for an origin, is "Ambos".
    CbbSituacao->addItems({QStringLiteral("Em aberto"), QStringLiteral("Finalizado"), QStringLiteral("Ambos")});
    CbbSituacao->setCurrentIndex(m_campos ? 2 : 0);
    EdtAgendadaDe = editorDataAgenda(GRBSelecao, "EdtAgendadaDe");
    EdtAgendadaAte = editorDataAgenda(GRBSelecao, "EdtAgendadaAte");
    EdtLancadaDe = editorDataAgenda(GRBSelecao, "EdtLancadaDe");
    EdtLancadaAte = editorDataAgenda(GRBSelecao, "EdtLancadaAte");
    if (auto *l = qobject_cast<QHBoxLayout *>(GRBSelecao->layout())) {
        // Counting from 0 puts these widgets in front of what the layout already holds.
        int i = 0;
        for (QWidget *w :
             std::initializer_list<QWidget *>{new QLabel(QStringLiteral("Situação"), GRBSelecao), CbbSituacao,
                                              new QLabel(QStringLiteral("Data agendada"), GRBSelecao), EdtAgendadaDe,
                                              new QLabel(QStringLiteral("a"), GRBSelecao), EdtAgendadaAte,
                                              new QLabel(QStringLiteral("Lançamento"), GRBSelecao), EdtLancadaDe,
                                              new QLabel(QStringLiteral("a"), GRBSelecao), EdtLancadaAte})
            l->insertWidget(i++, w);
    }
    connect(EdtAgendadaDe, &QLineEdit::editingFinished, this, [this] { saiPeriodoDe(EdtAgendadaDe, EdtAgendadaAte); });
    connect(EdtAgendadaAte, &QLineEdit::editingFinished, this,
            [this] { saiPeriodoAte(EdtAgendadaDe, EdtAgendadaAte); });
    connect(EdtLancadaDe, &QLineEdit::editingFinished, this, [this] { saiPeriodoDe(EdtLancadaDe, EdtLancadaAte); });
    connect(EdtLancadaAte, &QLineEdit::editingFinished, this, [this] { saiPeriodoAte(EdtLancadaDe, EdtLancadaAte); });
    auto *legenda = new QLabel(QStringLiteral("Agendamentos vencidos"), TabPesquisaGrid);
    legenda->setObjectName(QStringLiteral("LblVencidos"));
    legenda->setStyleSheet(QStringLiteral("color: red"));
    // Shows the description of the current row below the grid; mostraTarefa fills it.
    MemDescricaoLista = new QPlainTextEdit(TabPesquisaGrid);
    MemDescricaoLista->setObjectName(QStringLiteral("MemDescricaoLista"));
    MemDescricaoLista->setReadOnly(true);
    MemDescricaoLista->setMaximumHeight(90);
    if (auto *l = TabPesquisaGrid->layout()) {
        l->addWidget(MemDescricaoLista);
        l->addWidget(legenda);
    }
}

void TFrmMovAgendadorTarefas::montaCadastro()
{
    auto *form = new QFormLayout(TabCadastro);
    EdtResponsavel = new QLineEdit(TabCadastro);
    EdtResponsavel->setObjectName(QStringLiteral("EdtResponsavel"));
    LblResponsavel = new QLabel(TabCadastro);
    BtnResponsavel = botaoEscolhaAgenda(TabCadastro, "BtnResponsavel");
    auto *linhaResp = new QHBoxLayout;
    linhaResp->addWidget(EdtResponsavel);
    linhaResp->addWidget(BtnResponsavel);
    linhaResp->addWidget(LblResponsavel, 1);
    form->addRow(QStringLiteral("Lançado por"), linhaResp);
    CbbDestinatario = new QComboBox(TabCadastro);
    CbbDestinatario->setObjectName(QStringLiteral("CbbDestinatario"));
    CbbDestinatario->addItems({QStringLiteral("Cliente"), QStringLiteral("Funcionário")});
    CbbDestinatario->setCurrentIndex(kFuncionario);
    form->addRow(QStringLiteral("Agendado para"), CbbDestinatario);
    EdtFuncionario = new QLineEdit(TabCadastro);
    EdtFuncionario->setObjectName(QStringLiteral("EdtFuncionario"));
    EdtInscricao = new QLineEdit(TabCadastro);
    EdtInscricao->setObjectName(QStringLiteral("EdtInscricao"));
    EdtInscricao->setMaxLength(14);
    LblDestinatario = new QLabel(TabCadastro);
    BtnFuncionario = botaoEscolhaAgenda(TabCadastro, "BtnFuncionario");
    BtnCliente = botaoEscolhaAgenda(TabCadastro, "BtnCliente");
    BtnCliente->setVisible(false);
    // Employee and customer share this row; the handler of CbbDestinatario, mostraTarefa and
    // BtnIncluiClick switch which editor is visible.
    auto *linhaDest = new QHBoxLayout;
    linhaDest->addWidget(EdtFuncionario);
    linhaDest->addWidget(BtnFuncionario);
    linhaDest->addWidget(EdtInscricao);
    linhaDest->addWidget(BtnCliente);
    linhaDest->addWidget(LblDestinatario, 1);
    form->addRow(QStringLiteral("Dest."), linhaDest);
    EdtData = new QLineEdit(TabCadastro);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    EdtData->setInputMask(QStringLiteral("99/99/9999;_"));
    form->addRow(QStringLiteral("Data agendada"), EdtData);
    EdtHora = new QLineEdit(TabCadastro);
    EdtHora->setObjectName(QStringLiteral("EdtHora"));
    EdtHora->setInputMask(QStringLiteral("99:99;_"));
    form->addRow(QStringLiteral("Hora"), EdtHora);
    MemDescricao = new QPlainTextEdit(TabCadastro);
    MemDescricao->setObjectName(QStringLiteral("MemDescricao"));
    form->addRow(QStringLiteral("Descrição da tarefa"), MemDescricao);
    GrbMeses = new QGroupBox(QStringLiteral("Meses para geração"), TabCadastro);
    GrbMeses->setObjectName(QStringLiteral("GrbMeses"));
    auto *grade = new QGridLayout(GrbMeses);
    for (int m = 0; m < 12; ++m) {
        auto *c = new QCheckBox(QString::fromUtf8(kMeses[m]), GrbMeses);
        c->setObjectName(QStringLiteral("ChkMes%1").arg(m + 1));
        ChkMeses << c;
        // Two rows of six: August, m = 7, goes to row 1, column 1, and is named ChkMes8.
        grade->addWidget(c, m / 6, m % 6);
    }
    form->addRow(GrbMeses);
    LblOrigem = new QLabel(QStringLiteral("Origem"), TabCadastro);
    LblOrigem->setObjectName(QStringLiteral("LblOrigem"));
    // A QLabel has no click signal, so eventFilter watches for the mouse release.
    LblOrigem->installEventFilter(this);
    form->addRow(LblOrigem);
}

void TFrmMovAgendadorTarefas::ligaSinais()
{
    // Typed text goes in capitals.
    connect(MemDescricao, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = MemDescricao->toPlainText();
        const QString maiusculas = t.toUpper();
        // setPlainText below sends textChanged again; this test ends that second round.
        if (t == maiusculas)
            return;
        QTextCursor c = MemDescricao->textCursor();
        const int pos = c.position();
        MemDescricao->setPlainText(maiusculas);
        // setPlainText moves the cursor to the start, so it is put back, held within the new
        // length because toUpper can change it.
        c = MemDescricao->textCursor();
        c.setPosition(std::min(pos, int(maiusculas.size())));
        MemDescricao->setTextCursor(c);
    });
    // `activated` comes only from the user's choice, so the setCurrentIndex in mostraTarefa and
    // BtnIncluiClick does not run this clearing.
    connect(CbbDestinatario, qOverload<int>(&QComboBox::activated), this, [this](int indice) {
        EdtFuncionario->clear();
        EdtInscricao->clear();
        LblDestinatario->clear();
        m_tipoCliente.clear();
        EdtFuncionario->setVisible(indice == kFuncionario);
        BtnFuncionario->setVisible(indice == kFuncionario);
        EdtInscricao->setVisible(indice == kCliente);
        BtnCliente->setVisible(indice == kCliente);
        // A task of a customer note keeps that customer when it goes to an employee.
        if (indice == kFuncionario && m_campos && m_campos->FOrigem == TOrigem::oriColaboradorOcorrencia)
            m_tipoCliente = m_campos->FTipoCliente;
    });
    // A typed code for which no name comes back opens the list of employees; an empty field does
    // not.
    connect(EdtResponsavel, &QLineEdit::editingFinished, this, [this] {
        if (!m_editando || m_escolhendo)
            return;
        const QString nome = m_regras->NomeFuncionario(EdtResponsavel->text().toInt());
        LblResponsavel->setText(nome);
        if (nome.isEmpty() && !EdtResponsavel->text().trimmed().isEmpty())
            escolheFuncionario(EdtResponsavel, LblResponsavel);
    });
    connect(BtnResponsavel, &QToolButton::clicked, this,
            [this] { escolheFuncionario(EdtResponsavel, LblResponsavel); });
    connect(BtnFuncionario, &QToolButton::clicked, this,
            [this] { escolheFuncionario(EdtFuncionario, LblDestinatario); });
    connect(BtnCliente, &QToolButton::clicked, this, &TFrmMovAgendadorTarefas::escolheCliente);
    connect(EdtFuncionario, &QLineEdit::editingFinished, this, &TFrmMovAgendadorTarefas::saiFuncionario);
    connect(EdtInscricao, &QLineEdit::editingFinished, this, &TFrmMovAgendadorTarefas::saiCliente);
    connect(EdtHora, &QLineEdit::editingFinished, this, [this] {
        if (m_editando)
            saiHora();
    });
    connect(EdtData, &QLineEdit::editingFinished, this, [this] {
        if (m_editando)
            saiData();
    });

    // mostraTarefa works in browse state only, so one handler can serve all three signals without
    // overwriting what is being typed.
    const auto muda = [this] {
        mostraTarefa();
        estados();
    };
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, muda);
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, muda);
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, muda);
}

void TFrmMovAgendadorTarefas::FormCreate()
{
    TFrmCadastro::FormCreate();
    estados();
}

// Opened for an origin that has no task yet, the screen goes straight to a new one. m_contado is
// reset so that the close of this showing counts the overdue tasks again.
void TFrmMovAgendadorTarefas::FormShow()
{
    TFrmCadastro::FormShow();
    m_contado = false;
    if (m_campos && CDSCadastro->Active() && CDSCadastro->IsEmpty())
        BtnIncluiClick();
}

void TFrmMovAgendadorTarefas::FormClose()
{
    // A close runs this twice (the close itself and the dialog's end): counted once per showing.
    if (!m_contado && propriedade("PRS_NAGT") == QLatin1String("S")) {
        m_contado = true;
        try {
            const int qtd = m_regras->TarefasVencidas();
            m_servicos.MostraTarefasPrincipal(qtd);
        } catch (const PdvError &e) {
            // A PdvError while counting is only logged, so it does not keep the screen from
            // closing.
            qWarning().noquote() << "Agendador de tarefas: tarefas vencidas não contadas:" << e.message();
        }
    }
    TFrmCadastro::FormClose();
}

// Open means that AGT_DTF, the finishing date, is null. The field is read only once the dataset is
// known to be active and to have a row.
bool TFrmMovAgendadorTarefas::tarefaAberta() const
{
    return CDSCadastro->Active() && !CDSCadastro->IsEmpty()
           && CDSCadastro->FieldByName(QStringLiteral("AGT_DTF"))->IsNull();
}

// Derives m_editando and the look of the controls from the dataset's state. A closed dataset
// counts as dsInactive, which leaves editing, finishing and the origin link off.
void TFrmMovAgendadorTarefas::estados()
{
    const TDataSetState s = CDSCadastro->Active() ? CDSCadastro->State() : dsInactive;
    m_editando = s == dsInsert || s == dsEdit;
    const bool browse = s == dsBrowse;
    for (QWidget *w :
         std::initializer_list<QWidget *>{EdtResponsavel, CbbDestinatario, EdtFuncionario, EdtInscricao, EdtData,
                                          EdtHora, GrbMeses, BtnResponsavel, BtnFuncionario, BtnCliente})
        w->setEnabled(m_editando);
    MemDescricao->setReadOnly(!m_editando);
    // Only a new task can be generated for several months.
    GrbMeses->setVisible(s == dsInsert);
    // The buttons are only switched off here, never on: a finished task can be neither altered nor
    // deleted.
    if (browse && !tarefaAberta()) {
        BtnAltera->setEnabled(false);
        BtnExclui->setEnabled(false);
    }
    // With an origin given, FormShow starts the new task itself when there is none.
    if (m_campos)
        BtnInclui->setEnabled(false);
    BtnFinaliza->setEnabled(browse && tarefaAberta());
    const int ori =
        browse && !CDSCadastro->IsEmpty() ? CDSCadastro->FieldByName(QStringLiteral("AGT_ORI"))->AsInteger() : 0;
    // The link is for origins 2 and 3 in the general screen. AbreOrigem makes the same tests
    // again, since a click on the label reaches it in either look.
    const bool link = browse && !m_campos && (ori == 2 || ori == 3);
    LblOrigem->setText(link ? QStringLiteral("F5-Origem") : QStringLiteral("Origem"));
    QFont f = LblOrigem->font();
    f.setBold(link);
    f.setUnderline(link);
    LblOrigem->setFont(f);
    LblOrigem->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TFrmMovAgendadorTarefas::mostraTarefa()
{
    // In insert or edit the fields hold what the user is typing, which the stored row must not
    // replace.
    if (!CDSCadastro->Active() || CDSCadastro->State() != dsBrowse)
        return;
    const bool vazio = CDSCadastro->IsEmpty();
    auto campo = [this, vazio](const char *nome) {
        return vazio ? QString() : CDSCadastro->FieldByName(QLatin1String(nome))->AsString().trimmed();
    };
    const QString obs = campo("AGT_OBS");
    MemDescricaoLista->setPlainText(obs);
    MemDescricao->setPlainText(obs);
    EdtResponsavel->setText(campo("AGT_USI"));
    LblResponsavel->setText(campo("USI_RAZ"));
    // AGT_USU above 0 means the task is for an employee, otherwise for a customer; an empty list
    // falls back to the employee's editor.
    const bool funcionario = vazio || CDSCadastro->FieldByName(QStringLiteral("AGT_USU"))->AsInteger() > 0;
    CbbDestinatario->setCurrentIndex(funcionario ? kFuncionario : kCliente);
    EdtFuncionario->setVisible(funcionario);
    BtnFuncionario->setVisible(funcionario);
    EdtInscricao->setVisible(!funcionario);
    BtnCliente->setVisible(!funcionario);
    EdtFuncionario->setText(funcionario && !vazio ? campo("AGT_USU") : QString());
    EdtInscricao->setText(campo("AGT_INF"));
    // The type is saved together with the customer's number but has no field on the page, so it is
    // kept here.
    m_tipoCliente = campo("AGT_TIP");
    LblDestinatario->setText(campo("USU_RAZ"));
    EdtData->setText(vazio ? QString()
                           : CDSCadastro->FieldByName(QStringLiteral("AGT_DTA"))
                                 ->AsDateTime()
                                 .date()
                                 .toString(QStringLiteral("dd/MM/yyyy")));
    EdtHora->setText(campo("HORA"));
}

// Ticks the month of the typed date and locks it, so it cannot be left out of the generation; the
// other ticks are cleared. For a date in March that is ChkMeses[2]. An invalid date leaves all
// twelve free and unticked.
void TFrmMovAgendadorTarefas::resetaMeses()
{
    const QDate d = QDate::fromString(EdtData->text(), QStringLiteral("dd/MM/yyyy"));
    for (int m = 0; m < 12; ++m) {
        ChkMeses[m]->setChecked(d.isValid() && d.month() == m + 1);
        ChkMeses[m]->setEnabled(!(d.isValid() && d.month() == m + 1));
    }
}

// An empty hour is allowed; only a filled one must be understood by Hora. BtnGravaClick relies on
// the result to stop the save.
bool TFrmMovAgendadorTarefas::saiHora()
{
    const QString d = digitosHora(EdtHora->text());
    if (d.isEmpty() || MovAgendadorTarefasRules::Hora(d))
        return true;
    Messages::information(QStringLiteral("Horário inválido, favor verificar!"));
    EdtHora->setFocus();
    return false;
}

bool TFrmMovAgendadorTarefas::saiData()
{
    const QDate d = QDate::fromString(EdtData->text(), QStringLiteral("dd/MM/yyyy"));
    // The months follow the date even when it is refused just after, and only for a new task,
    // because the month box is hidden otherwise.
    if (CDSCadastro->State() == dsInsert)
        resetaMeses();
    const Result<> r = MovAgendadorTarefasRules::ValidaData(d, Relogio::hoje());
    if (r)
        return true;
    Messages::information(r.message());
    EdtData->setFocus();
    return false;
}

void TFrmMovAgendadorTarefas::saiFuncionario()
{
    // Opening the list takes the focus from the editor, which can send editingFinished again;
    // m_escolhendo keeps that from opening a second list.
    if (!m_editando || m_escolhendo)
        return;
    const QString nome = m_regras->NomeFuncionario(EdtFuncionario->text().toInt());
    LblDestinatario->setText(nome);
    if (nome.isEmpty() && !EdtFuncionario->text().trimmed().isEmpty())
        escolheFuncionario(EdtFuncionario, LblDestinatario);
}

void TFrmMovAgendadorTarefas::saiCliente()
{
    if (!m_editando || m_escolhendo)
        return;
    const auto c = m_regras->Cliente(EdtInscricao->text());
    // An unknown number clears the type as well, so an earlier customer's type is not saved with
    // it.
    m_tipoCliente = c ? c->first : QString();
    LblDestinatario->setText(c ? c->second : QString());
    if (!c && !EdtInscricao->text().trimmed().isEmpty())
        escolheCliente();
}

// Lets the user pick an employee and puts code and name into the editor and label given, so it
// serves both the author and the addressee of a task. False means nothing was picked or the page
// is not being edited.
bool TFrmMovAgendadorTarefas::escolheFuncionario(QLineEdit *codigo, QLabel *nome)
{
    if (!m_editando || m_escolhendo)
        return false;
    m_escolhendo = true;
    TParametro p;
    p.AOwner = this;
    p.Modal = true;
    p.Parametro = QStringLiteral("N");
    std::unique_ptr<TFrmCadastro> lista;
    if (TFormulario::FabricaRegistrada(QStringLiteral("TFrmCadVendedor")))
        lista = EscolheNoCadastro(QStringLiteral("TFrmCadVendedor"), p);
    else
        qWarning().noquote() << "Agendador de tarefas: sem a tela de funcionários para escolher o funcionário.";
    m_escolhendo = false;
    // Nothing was chosen, or the employees' screen is not registered. The typed code is selected
    // so that it can be typed over.
    if (!lista) {
        codigo->setFocus();
        codigo->selectAll();
        return false;
    }
    // `lista` owns the chooser until this method ends, so its current row can still be read here.
    codigo->setText(lista->CDSCadastro->FieldByName(QStringLiteral("FUN_COD"))->AsString().trimmed());
    nome->setText(lista->CDSCadastro->FieldByName(QStringLiteral("FUN_NOM"))->AsString().trimmed());
    return true;
}

bool TFrmMovAgendadorTarefas::escolheCliente()
{
    if (!m_editando || m_escolhendo)
        return false;
    m_escolhendo = true;
    ClienteEscolhidoCadastro c;
    const bool escolhido = EscolheCliente(this, m_dm, EdtInscricao->text(), c);
    m_escolhendo = false;
    if (!escolhido) {
        EdtInscricao->setFocus();
        EdtInscricao->selectAll();
        return false;
    }
    // Number, type and name are replaced together so that they belong to one customer.
    EdtInscricao->setText(c.CLI_INF);
    m_tipoCliente = c.CLI_TIP;
    LblDestinatario->setText(c.CLI_RAZ);
    return true;
}

// A start after the end pulls the end along: a start on the 20th with an end on the 10th makes
// both the 20th. If either date is incomplete nothing happens.
void TFrmMovAgendadorTarefas::saiPeriodoDe(QLineEdit *de, QLineEdit *ate)
{
    const QDate d = dataAgenda(de), a = dataAgenda(ate);
    if (d.isValid() && a.isValid() && d > a)
        ate->setText(de->text());
}

// The end was just typed here, so neither date is changed: an end before the start only gets the
// focus back.
void TFrmMovAgendadorTarefas::saiPeriodoAte(QLineEdit *de, QLineEdit *ate)
{
    const QDate d = dataAgenda(de), a = dataAgenda(ate);
    if (d.isValid() && a.isValid() && a < d)
        ate->setFocus();
}

// Opens a query in the list without touching m_consulta, which lets entraSelecao show an empty
// list while reabre still has the last real query. The old parameters are cleared first, as the
// new query may not use them.
void TFrmMovAgendadorTarefas::abreConsulta(const ConsultaAgenda &consulta)
{
    CDSCadastro->ClearParams();
    for (auto i = consulta.params.cbegin(); i != consulta.params.cend(); ++i)
        CDSCadastro->SetParam(i.key(), i.value());
    SQLCadastro = consulta.sql;
    AbreLista(SQLCadastro);
    mostraTarefa();
    estados();
}

// Tag 1 marks that a selection is being filled in. It is set before the query opens, so that
// eventFilter, which acts at 0, does not empty the list again with each change of focus inside the
// box.
void TFrmMovAgendadorTarefas::entraSelecao()
{
    GRBSelecao->setProperty("Tag", 1);
    abreConsulta(MovAgendadorTarefasRules::ConsultaVazia(m_campos.get()));
    DSCadastroStateChange();
}

void TFrmMovAgendadorTarefas::BtnConsultaClick()
{
    FiltroAgenda f;
    f.situacao = SituacaoTarefa(CbbSituacao->currentIndex());
    f.agendadaDe = dataAgenda(EdtAgendadaDe);
    f.agendadaAte = dataAgenda(EdtAgendadaAte);
    f.lancadaDe = dataAgenda(EdtLancadaDe);
    f.lancadaAte = dataAgenda(EdtLancadaAte);
    // Back to 0, so that the next entry into the selection box empties the list again.
    GRBSelecao->setProperty("Tag", 0);
    m_consulta = MovAgendadorTarefasRules::Consulta(m_campos.get(), f);
    abreConsulta(m_consulta);
    DBGPesquisa->setFocus();
    DSCadastroStateChange();
    // After DSCadastroStateChange, so that this screen's own rules for the buttons are applied
    // last.
    estados();
}

// Runs the last query again after a write or a visit to the origin's screen. A caller that needs
// the same row must Locate it afterwards.
void TFrmMovAgendadorTarefas::reabre()
{
    abreConsulta(m_consulta);
}

void TFrmMovAgendadorTarefas::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // The base class decides whether a new row starts; without one the fields stay as they are.
    if (CDSCadastro->State() != dsInsert)
        return;
    // mostraTarefa does nothing in insert, so the fields could still show the previous row and are
    // cleared here.
    EdtResponsavel->clear();
    LblResponsavel->clear();
    CbbDestinatario->setCurrentIndex(kFuncionario);
    EdtFuncionario->setVisible(true);
    EdtInscricao->setVisible(false);
    EdtFuncionario->clear();
    EdtInscricao->clear();
    LblDestinatario->clear();
    m_tipoCliente.clear();
    MemDescricao->clear();
    if (m_campos) {
        MemDescricao->setPlainText(m_campos->FDescricao.toUpper());
        // The customer is kept although the task starts as one for an employee: BtnGravaClick
        // takes number and type whichever addressee is chosen.
        m_tipoCliente = m_campos->FTipoCliente;
        EdtInscricao->setText(m_campos->FInscricaoCliente);
    }
    EdtData->setText(Relogio::hoje().toString(QStringLiteral("dd/MM/yyyy")));
    // The mask turns this into 00:00.
    EdtHora->setText(QStringLiteral("0000"));
    // Needs the date set above, whose month it ticks and locks.
    resetaMeses();
    estados();
    EdtResponsavel->setFocus();
}

void TFrmMovAgendadorTarefas::BtnAlteraClick()
{
    // Tested here as well as in estados, so a finished task is refused even when the call does not
    // come from the button.
    if (!tarefaAberta())
        return;
    TFrmCadastro::BtnAlteraClick();
    EdtData->setFocus();
}

void TFrmMovAgendadorTarefas::BtnExcluiClick()
{
    if (!tarefaAberta())
        return;
    TFrmCadastro::BtnExcluiClick();
}

// Writes the task through m_regras, not through the dataset: the fields are gathered in a
// TarefaAgenda, checked and saved, then the dataset's own row is cancelled and the list read
// again. A failed check, or a PdvError from the write, returns before that Cancel, so the page
// stays open with what was typed.
void TFrmMovAgendadorTarefas::BtnGravaClick()
{
    const TDataSetState s = CDSCadastro->State();
    if (s != dsInsert && s != dsEdit)
        return;
    if (!saiHora())
        return;
    TarefaAgenda t;
    t.AGT_USI = EdtResponsavel->text().toInt();
    t.paraCliente = CbbDestinatario->currentIndex() == kCliente;
    t.AGT_USU = t.paraCliente ? 0 : EdtFuncionario->text().toInt();
    t.AGT_INF = EdtInscricao->text().trimmed();
    t.AGT_TIP = m_tipoCliente;
    // A save started while the number's editor still has the focus may not have looked the
    // customer up yet, so it is done now.
    if (t.paraCliente && !t.AGT_INF.isEmpty() && t.AGT_TIP.isEmpty()) {
        saiCliente();
        t.AGT_TIP = m_tipoCliente;
    }
    t.AGT_DTA = QDate::fromString(EdtData->text(), QStringLiteral("dd/MM/yyyy"));
    const QString hora = digitosHora(EdtHora->text());
    // An empty hour is passed on as nullopt and not handed to Hora.
    t.AGT_HOR = hora.isEmpty() ? std::nullopt : MovAgendadorTarefasRules::Hora(hora);
    t.AGT_OBS = MemDescricao->toPlainText();
    // The origin comes from the caller or, on an alteration, from the row itself, so editing a
    // task does not cut its link. A new task in the general screen keeps what TarefaAgenda starts
    // with.
    if (m_campos) {
        t.origem = m_campos->FOrigem;
        t.AGT_INT = m_campos->FIntegracao;
    } else if (s == dsEdit) {
        t.origem =
            MovAgendadorTarefasRules::IndiceOrigem(CDSCadastro->FieldByName(QStringLiteral("AGT_ORI"))->AsInteger());
        t.AGT_INT = CDSCadastro->FieldByName(QStringLiteral("AGT_INT"))->AsInteger();
    }
    if (const Result<> r = MovAgendadorTarefasRules::ValidaGravacao(t); !r) {
        Messages::information(r.message());
        return;
    }
    // ValidaData stops only the saving of a new task; on an alteration it is asked when the date
    // field is left and just shows its message.
    if (s == dsInsert) {
        if (const Result<> r = MovAgendadorTarefasRules::ValidaData(t.AGT_DTA, Relogio::hoje()); !r) {
            Messages::information(r.message());
            EdtData->setFocus();
            return;
        }
    }
    // Stays 0 for a new task, which skips the Locate below.
    int codigo = 0;
    try {
        if (s == dsInsert) {
            // The locked month counts too, since isChecked does not depend on the box being
            // enabled. With a date in March and August ticked as well, the list is 3 and 8.
            QList<int> meses;
            for (int m = 0; m < 12; ++m)
                if (ChkMeses[m]->isChecked())
                    meses << m + 1;
            m_regras->GravaNova(t, MovAgendadorTarefasRules::DatasGeracao(t.AGT_DTA, meses),
                                Relogio::agora());
        } else {
            // Read before the Cancel and the new query, after which the current row may be another
            // one.
            codigo = CDSCadastro->FieldByName(QStringLiteral("AGT_COD"))->AsInteger();
            m_regras->Altera(codigo, t);
        }
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    // The typed row gave its values; the list is read again with what was written.
    CDSCadastro->Cancel();
    // Also unlocks the month that resetaMeses had locked.
    for (QCheckBox *c : ChkMeses) {
        c->setChecked(false);
        c->setEnabled(true);
    }
    reabre();
    if (codigo)
        CDSCadastro->Locate(QStringLiteral("AGT_COD"), codigo, {});
    DSCadastroStateChange();
    if (m_campos) {
        accept();
        return;
    }
    SetPaginaPesquisa();
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), true);
    DBGPesquisa->setFocus();
}

void TFrmMovAgendadorTarefas::BtnCancelaClick()
{
    TFrmCadastro::BtnCancelaClick();
    // The base class may leave the row in edit; only a return to browse puts the stored values
    // back and, for an origin, closes the screen.
    if (CDSCadastro->State() == dsBrowse) {
        mostraTarefa();
        if (m_campos)
            accept();
    }
}

void TFrmMovAgendadorTarefas::BtnFinalizaClick()
{
    if (!BtnFinaliza->isEnabled() || !tarefaAberta())
        return;
    if (!Messages::confirm(QStringLiteral("Confirma a finalização da tarefa?")))
        return;
    const int codigo = CDSCadastro->FieldByName(QStringLiteral("AGT_COD"))->AsInteger();
    try {
        m_regras->Finaliza(codigo, Relogio::agora());
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    // The task just finished may no longer fit the filter, for instance one for open tasks; Locate
    // then has no row to go to.
    reabre();
    CDSCadastro->Locate(QStringLiteral("AGT_COD"), codigo, {});
    Messages::information(QStringLiteral("Tarefa finalizada com sucesso!"));
}

void TFrmMovAgendadorTarefas::AbreCliente()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const QString inscricao = CDSCadastro->FieldByName(QStringLiteral("AGT_INF"))->AsString().trimmed();
    if (inscricao.isEmpty())
        return;
    TParametro p;
    p.AOwner = this;
    p.Parametro = CDSCadastro->FieldByName(QStringLiteral("AGT_TIP"))->AsString().trimmed();
    p.Parametro2 = inscricao;
    // The widget that comes back is deleted here; deleting a null pointer does nothing.
    delete TFormulario::Abre(QStringLiteral("TFrmCadCliente"), p);
}

void TFrmMovAgendadorTarefas::AbreTitulo()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty()
        || CDSCadastro->FieldByName(QStringLiteral("AGT_ORI"))->AsInteger()
               != MovAgendadorTarefasRules::CodigoOrigem(TOrigem::oriReceberOcorrencia))
        return;
    // The task knows only the occurrence, in AGT_INT; WhereTitulo turns that into the condition
    // that finds its title. An empty one means there is nothing to open.
    QString where;
    try {
        where = m_regras->WhereTitulo(CDSCadastro->FieldByName(QStringLiteral("AGT_INT"))->AsInteger());
    } catch (const PdvError &) {
        return Messages::caughtError();
    }
    if (where.isEmpty())
        return;
    TParametro p;
    p.AOwner = this;
    p.WhereOrigem = where;
    TAberturaTela abertura;
    // Abre is asked not to open the screen itself: execModal below runs it, and it is deleted once
    // that returns.
    abertura.abrirTela = false;
    QWidget *tela = TFormulario::Abre(QStringLiteral("TFrmMovReceber"), p, abertura);
    if (auto *dialogo = qobject_cast<QDialog *>(tela))
        Messages::execModal(dialogo);
    delete tela;
}

// Opens the occurrences the task was made from: the title's for oriReceberOcorrencia, the
// customer's for origin 2, nothing for others. The list is read again after either screen, to take
// in what was changed there.
void TFrmMovAgendadorTarefas::AbreOrigem()
{
    if (m_campos || !CDSCadastro->Active() || CDSCadastro->IsEmpty() || CDSCadastro->State() != dsBrowse)
        return;
    const auto texto = [this](const char *campo) {
        return CDSCadastro->FieldByName(QLatin1String(campo))->AsString().trimmed();
    };
    if (CDSCadastro->FieldByName(QStringLiteral("AGT_ORI"))->AsInteger()
        == MovAgendadorTarefasRules::CodigoOrigem(TOrigem::oriReceberOcorrencia)) {
        // The receivable title's occurrences, by the occurrence the task was made for.
        TParametro p;
        p.AOwner = this;
        p.Parametro = texto("AGT_INT");
        p.Parametro2 = texto("AGT_TIP");
        p.Parametro3 = texto("AGT_INF");
        TAberturaTela abertura;
        abertura.abrirTela = false;
        QWidget *tela = TFormulario::Abre(QStringLiteral("TFrmMovReceberOcorrencia"), p, abertura);
        if (auto *dialogo = qobject_cast<QDialog *>(tela))
            Messages::execModal(dialogo);
        delete tela;
        reabre();
        return;
    }
    if (CDSCadastro->FieldByName(QStringLiteral("AGT_ORI"))->AsInteger() != 2)
        return;
    // The lookup supplies the name for the window's caption; a customer that is not found opens
    // nothing.
    const auto cliente = m_regras->Cliente(CDSCadastro->FieldByName(QStringLiteral("AGT_INF"))->AsString());
    if (!cliente)
        return;
    TParametro p;
    p.AOwner = this;
    p.Parametro = CDSCadastro->FieldByName(QStringLiteral("AGT_TIP"))->AsString().trimmed();
    p.Parametro2 = CDSCadastro->FieldByName(QStringLiteral("AGT_INF"))->AsString().trimmed();
    TAberturaTela abertura;
    abertura.abrirTela = false;
    QWidget *tela = TFormulario::Abre(QStringLiteral("TFrmCadClienteOcorrencia"), p, abertura);
    auto *dialogo = qobject_cast<QDialog *>(tela);
    if (!dialogo) {
        delete tela;
        return;
    }
    dialogo->setWindowTitle(QStringLiteral("Ocorrências (") + cliente->second + QLatin1Char(')'));
    Messages::execModal(dialogo);
    delete dialogo;
    reabre();
}

bool TFrmMovAgendadorTarefas::eventFilter(QObject *watched, QEvent *event)
{
    // Focus coming into the selection box starts a new selection, except on BtnConsulta, where it
    // would empty the list just as the query is to run. The event goes on to the base class in
    // either case.
    if (event->type() == QEvent::FocusIn && GRBSelecao->property("Tag").toInt() == 0 && CDSCadastro->Active()
        && CDSCadastro->State() == dsBrowse) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && GRBSelecao->isAncestorOf(w) && w != BtnConsulta)
            entraSelecao();
    }
    if (watched == LblOrigem && event->type() == QEvent::MouseButtonRelease)
        AbreOrigem();
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmMovAgendadorTarefas::FormKeyDown(QKeyEvent *event)
{
    // Keys with a modifier are left to the base class. A key handled here is accepted and returned
    // from at once, so it does not act twice.
    if (event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F7 && BtnFinaliza->isEnabled() && BtnFinaliza->isVisible()) {
            event->accept();
            BtnFinaliza->click();
            return;
        }
        // F5 is taken only on the record page and while BtnMostra cannot be used; otherwise the
        // base class gets it.
        if (event->key() == Qt::Key_F5 && !(BtnMostra->isEnabled() && BtnMostra->isVisible())
            && PagPrincipal->currentWidget() == TabCadastro) {
            event->accept();
            AbreOrigem();
            return;
        }
    }
    TFrmCadastro::FormKeyDown(event);
}

void RegistraTelaMovAgendadorTarefas(TFrmDM &dm, ServicosCadProduto &servicos)
{
    // The factory keeps references to `dm` and `servicos`, so both must live as long as screens
    // can be opened through it.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovAgendadorTarefas"), &TFrmMovAgendadorTarefas::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmMovAgendadorTarefas(owner, dm, servicos, parametro);
                                  });
}
