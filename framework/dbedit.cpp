/*
 * Binds a line edit to one field of a dataset in both directions. Dataset signals run Refresh,
 * which puts the field's text into the edit, and typing runs escreve, which puts the edit's text
 * into the field. Two flags keep these paths from feeding each other, while m_digitado records
 * that the operator typed and so governs both the mask check on leaving and the undo on Esc.
 */
#include <framework/dbedit.h>
#include <widgets/screenwidgets.h>

#include <core/databaseerror.h>
#include <core/formats.h>

#include <QtCore/QDebug>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>

EDBEditError::EDBEditError(QObject *edit)
    : PdvError(QStringLiteral("Invalid input value.  Use escape key to abandon changes")), m_edit(edit)
{
}

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent)
{
    // Qt emits textEdited for user input and not for setText, so the texts that Refresh loads do
    // not come back as typing.
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::escreve);
}

void TDBEdit::SetDataSource(TClientDataSet *dataSet)
{
    // Without this, a change in the previous dataset would go on refreshing the edit after it was
    // bound to another one.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    setProperty("DataSource", QVariant::fromValue<QObject *>(dataSet));
    if (dataSet) {
        auto refresh = [this] { Refresh(); };
        m_connections << connect(dataSet, &TClientDataSet::dataSetChanged, this, refresh)
                      << connect(dataSet, &TClientDataSet::rowChanged, this, refresh)
                      << connect(dataSet, &TClientDataSet::currentChanged, this, refresh)
                      << connect(dataSet, &TClientDataSet::stateChanged, this, refresh);
    }
    Refresh();
}

void TDBEdit::SetDataField(const QString &field)
{
    m_field = field;
    setProperty("DataField", field);
    Refresh();
}

// Looked up by name at each call, so no field pointer is held across a close or a change of
// dataset. Null means there is nothing to show or write.
TField *TDBEdit::Field() const { return m_dataSet && m_dataSet->Active() ? m_dataSet->FindField(m_field) : nullptr; }

void TDBEdit::Refresh()
{
    if (m_escrevendo)
        return;
    const TField *f = Field();
    const bool editando = m_dataSet && (m_dataSet->State() == dsEdit || m_dataSet->State() == dsInsert);
    setReadOnly(!editando || !f || f->ReadOnly());
    if (f && f->Size() > 0 && f->DataType() == ftString)
        setMaxLength(f->Size());
    m_lendo = true;
    // While browsing an empty dataset the edit stays blank. During an insert the field is shown
    // even though there may be no other record.
    const QString texto = f && (editando || !m_dataSet->IsEmpty()) ? f->Text() : QString();
    // An equal text is left alone, which keeps the cursor position and the typed mark. A different
    // one replaces what was typed, so the mark is cleared.
    if (text() != texto) {
        setText(texto);
        m_digitado = false;
    }
    m_lendo = false;
}

void TDBEdit::escreve(const QString &texto)
{
    TField *f = Field();
    if (m_lendo || !f || !(m_dataSet->State() == dsEdit || m_dataSet->State() == dsInsert))
        return;
    // Taken at the first keystroke alone, so Esc undoes the whole run of typing and not just the
    // last character.
    if (!m_digitado) {
        // The value Esc gives back: what the field held before the operator began typing.
        m_valorAntigo = f->Value();
        m_digitado = true;
    }
    // The field's own change notice must not put its formatted text back while the operator
    // types ("1.2" of "1.234,56" would come back as "1,2").
    m_escrevendo = true;
    // The flag has to be cleared on the failing path too, since Refresh does nothing while it is
    // set.
    try {
        f->SetAsString(texto);
        m_escrevendo = false;
    } catch (const EDatabaseError &) {
        m_escrevendo = false;
        // A text the field cannot take waits for the post, which reports it.
    }
}

void TDBEdit::ValidaEdicao()
{
    const TField *f = Field();
    // Only typed text in an editable field with a mask is checked, so a stored value that does not
    // fill the mask does not hold the operator here.
    if (!f || isReadOnly() || !m_digitado || f->EditMask().isEmpty())
        return;
    if (MaskIsComplete(f->EditMask(), text()))
        return;
    selectAll();
    setFocus();
    throw EDBEditError(this);
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only moving to another control leaves the edit; a box or another window opening does not.
    if (FocoMovidoPeloOperador(event))
        ValidaEdicao();
}

// Returns true when the key was used up, which stops keyPressEvent from passing Esc on. If the old
// value cannot be set back, the failure is logged and the edit shows whatever the field holds.
bool TDBEdit::CancelaEdicao()
{
    TField *f = Field();
    if (!f || isReadOnly() || !m_digitado)
        return false;
    try {
        if (m_valorAntigo.isNull())
            f->Clear();
        else
            f->SetValue(m_valorAntigo);
    } catch (const EDatabaseError &e) {
        qWarning().noquote() << "Valor anterior não restaurado:" << e.message();
    }
    m_digitado = false;
    m_lendo = true;
    setText(f->Text());
    m_lendo = false;
    selectAll();
    return true;
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    // Esc takes back what was typed; with nothing typed it goes on to the screen (which may close).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && CancelaEdicao()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TDBEdit *EditorLigado(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo, int tamanho,
                      bool maiusculas)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    // Must come after SetDataField, whose Refresh may set the maximum length to the field's size.
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    if (maiusculas)
        DigitaMaiusculas(e);
    return e;
}

void DigitaMaiusculas(QLineEdit *e)
{
    // setText sends the cursor to the end, so its position is saved first. The signal is emitted
    // by hand because setText does not raise it, and TDBEdit must write the capitals to the field:
    // "ab" reaches it first as typed, then as "AB". The second pass stops at the test above the
    // change.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        if (t == t.toUpper())
            return;
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
        emit e->textEdited(e->text());
    });
}
