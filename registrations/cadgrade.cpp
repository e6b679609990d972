/*
 * Builds the grid form with its code box and row of size boxes, and keeps the boxes in step with
 * the record. Each edit enables or disables the next box at once, while habilita() recomputes them
 * from the fields whenever the dataset changes state. Leaving a box, altering, deleting and saving
 * each ask CadGradeRules first, and mostra() presents a refusal. The flag m_checando keeps the
 * focus changes caused by a message from starting another check.
 */
#include <registrations/cadgrade.h>
#include <widgets/screenwidgets.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>

#include <QtGui/QFocusEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

TFrmCadGrade::TFrmCadGrade(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_regras(std::make_unique<CadGradeRules>(dm.Conexao()))
{
    // monta() fills DBEGrade, which habilita() indexes without a bounds check, so it has to run
    // before CriaTela().
    monta();
    CriaTela();
}

TFrmCadGrade::TFrmCadGrade(QWidget *aOwner, TFrmDM &dm, bool modal)
    : TFrmCadastro(aOwner, &dm, modal), m_dm(dm), m_regras(std::make_unique<CadGradeRules>(dm.Conexao()))
{
    monta();
    CriaTela();
}

TFrmCadGrade::~TFrmCadGrade() = default;

void TFrmCadGrade::monta()
{
    setObjectName(QStringLiteral("FrmCadGrade"));
    setWindowTitle(QStringLiteral("Grade de produtos"));
    resize(700, 480);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("GRADE"));
    // Grids are kept only where the registrations are (local operation).
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui})
        b->setProperty("Tag", -9);

    auto *raiz = new QVBoxLayout(TabCadastro);
    auto *cab = new QFormLayout;
    DBECodigo = new TDBEdit(TabCadastro);
    DBECodigo->setObjectName(QStringLiteral("DBECodigo"));
    DBECodigo->SetDataSource(CDSCadastro);
    DBECodigo->SetDataField(QStringLiteral("GRD_COD"));
    DBECodigo->setMaxLength(6);
    DBECodigo->setMaximumWidth(80);
    cab->addRow(QStringLiteral("Código"), DBECodigo);
    raiz->addLayout(cab);
    auto *grupo = new QGroupBox(QStringLiteral("Tamanhos"), TabCadastro);
    grupo->setObjectName(QStringLiteral("GrbTamanhos"));
    auto *lg = new QGridLayout(grupo);
    // Positions count from 1 in names and columns but from 0 in DBEGrade: box 1 is DBEGrade[0],
    // named DBEGrade01 and bound to GRD_G01. The append order therefore has to follow the
    // positions.
    for (int i = 1; i <= CadGradeRules::kTamanhos; ++i) {
        auto *e = new TDBEdit(grupo);
        e->setObjectName(CadGradeRules::NomeCaixa(i));
        e->SetDataSource(CDSCadastro);
        e->SetDataField(CadGradeRules::Campo(i));
        // Three characters, also where the column is wider.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,3}")), e));
        e->setMaximumWidth(48);
        // Only the first box starts enabled. habilita() leaves it alone, so it stays enabled
        // outside an edit as well.
        e->setEnabled(i == 1);
        // Needed for eventFilter() to see the focus leave this box.
        e->installEventFilter(this);
        lg->addWidget(new QLabel(QString::number(i), grupo), 0, i - 1, Qt::AlignCenter);
        lg->addWidget(e, 1, i - 1);
        DBEGrade << e;
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString &t) {
            // Sizes are typed in upper case.
            if (t != t.toUpper()) {
                // setText() moves the cursor to the end, so its place is kept for typing in the
                // middle of a label.
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
                // setText() does not emit textEdited, so it is sent again with the upper-case
                // text. That second pass enables the next box, and this one returns.
                emit e->textEdited(e->text());
                return;
            }
            // Typing a label in box 2 opens box 3 at once, and emptying it closes box 3. Boxes
            // further on are not touched here, and the last box has no successor.
            const int n = int(DBEGrade.indexOf(e));
            if (editando() && n + 1 < DBEGrade.size())
                DBEGrade[n + 1]->setEnabled(!t.isEmpty());
        });
    }
    raiz->addWidget(grupo);
    raiz->addStretch();

    // Proposes the next code for a new grid. A failed lookup is reported and not passed on, so the
    // insert continues and the code can be typed.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            ds.FieldByName(QStringLiteral("GRD_COD"))->SetAsInteger(m_regras->ProximoCodigo());
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
    // Starting, saving or cancelling an edit changes the state, which brings the boxes in line
    // without each button having to do it.
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { habilita(); });
}

void TFrmCadGrade::FormCreate()
{
    // The statement is set before the base form's FormCreate(), and habilita() comes last, when
    // the dataset has been through it.
    SQLCadastro = QStringLiteral("Select * from GRADE");
    TFrmCadastro::FormCreate();
    habilita();
}

bool TFrmCadGrade::editando() const
{
    return CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert;
}

// Reads the labels from the dataset's fields, not from the boxes. A closed dataset gives fourteen
// empty labels, so habilita() can be called at any time.
CadGradeRules::Rotulos TFrmCadGrade::rotulos() const
{
    CadGradeRules::Rotulos r;
    if (!CDSCadastro->Active())
        return r;
    for (int i = 0; i < CadGradeRules::kTamanhos; ++i)
        r[size_t(i)] = CDSCadastro->FieldByName(CadGradeRules::Campo(i + 1))->AsString();
    return r;
}

void TFrmCadGrade::habilita()
{
    const auto h = CadGradeRules::Habilitados(editando(), rotulos());
    // Starts at index 1: the first box has no label before it to depend on.
    for (int i = 1; i < CadGradeRules::kTamanhos; ++i)
        DBEGrade[i]->setEnabled(h[size_t(i)]);
}

void TFrmCadGrade::mostra(const RecusaCadastro &r)
{
    if (r.erro)
        Messages::error(r.texto);
    else
        Messages::information(r.texto);
    // The focus moves after the message has been closed. The target is found by object name, so
    // the names from NomeCaixa() and "DBECodigo" must match those set in monta().
    if (!r.foco.isEmpty())
        if (auto *w = findChild<QWidget *>(r.foco))
            w->setFocus();
}

bool TFrmCadGrade::eventFilter(QObject *watched, QEvent *event)
{
    // Checks a size box when the focus leaves it during an edit. For any other watched object the
    // cast or the search gives -1 and only the base filter runs.
    if (event->type() == QEvent::FocusOut && !m_checando && editando()) {
        const int n = int(DBEGrade.indexOf(qobject_cast<TDBEdit *>(watched)));
        // A box left for a message box or another window is checked when the operator leaves it.
        if (n >= 0 && FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event))) {
            // mostra() opens a message and moves the focus, and both can send another FocusOut
            // through this filter. The flag blocks that nested check, which would show a second
            // message.
            m_checando = true;
            if (const Recusa r = CadGradeRules::ValidaSaida(n + 1, rotulos()))
                mostra(*r);
            m_checando = false;
        }
    }
    // The event goes on to the base filter even after a refusal: the check moves the focus back
    // but does not swallow the event.
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmCadGrade::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // A previous change may have left the code box disabled, so it is enabled again for the new
    // grid.
    DBECodigo->setEnabled(true);
    DBECodigo->setFocus();
}

void TFrmCadGrade::BtnAlteraClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    try {
        // The use by movements is asked before the edit begins, so a refused grid never enters the
        // edit state. A failed lookup stops the change too.
        if (const Recusa r = m_regras->ValidaAltera(CDSCadastro->FieldByName(QStringLiteral("GRD_COD"))->AsInteger())) {
            mostra(*r);
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    TFrmCadastro::BtnAlteraClick();
    // The code identifies the grid and is what products refer to, so it cannot be typed over
    // during a change.
    DBECodigo->setEnabled(false);
    DBEGrade.first()->setFocus();
}

void TFrmCadGrade::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    try {
        // The base form, which carries on with the deletion, is reached only when the rules return
        // no refusal and no lookup fails.
        if (const Recusa r = m_regras->ValidaExclui(CDSCadastro->FieldByName(QStringLiteral("GRD_COD"))->AsInteger())) {
            mostra(*r);
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    TFrmCadastro::BtnExcluiClick();
}

void TFrmCadGrade::BtnGravaClick()
{
    // Held during the checks and the message so that leaving a size box does not show its own
    // refusal on top of this one. Each way out clears it; left set, it would switch off the checks
    // on leaving a box.
    m_checando = true;
    Recusa r;
    try {
        // The code comes from the box's text, the labels from the record. Only an insert is tested
        // for an existing code.
        r = m_regras->ValidaGrava(DBECodigo->text(), CDSCadastro->State() == dsInsert, rotulos());
    } catch (const PdvError &e) {
        m_checando = false;
        Messages::error(e.message());
        return;
    }
    if (r) {
        mostra(*r);
        m_checando = false;
        return;
    }
    m_checando = false;
    TFrmCadastro::BtnGravaClick();
}

void RegistraTelaGrade(TFrmDM &dm)
{
    // The factory keeps dm by reference, so dm must live as long as forms can be opened by this
    // name.
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmCadGrade"), &TFrmCadGrade::staticMetaObject,
        [&dm](QWidget *owner, TParametro *parametro) -> QWidget * { return new TFrmCadGrade(owner, dm, parametro); });
}
