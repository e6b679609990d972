/*
 * Resolves the person code or document typed into a lookup edit box, and lets a search button and
 * type choosers work on the same lookup. Leaving an edit box calls its GetConsulta, which hands
 * the text to GetConsultaPesquisa; that function fills the box's descriptor, runs the service over
 * it and hands back the code to show. The choosers write a person type into the descriptor of the
 * linked edit box. That descriptor is the state shared by the box, the service and the choosers.
 */
#include <framework/editpesquisazelto.h>

#include <QtWidgets/QLabel>

// `retorno` is the caller's kept result: with ignoraEvento it is not written, so the result of an
// earlier lookup is returned again. An invalid document returns false at once and leaves
// `retorno`, the labels and `codigoMostrado` as they were.
bool GetConsultaPesquisa(TFrmDM *dm, TPesquisaEdit &pesquisa, const QString &texto, bool ignoraEvento, bool &retorno,
                         QString *codigoMostrado)
{
    pesquisa.FValorCampo = texto;
    pesquisa.FValorDigitado = texto;
    std::unique_ptr<TPesquisaClasse> servico = TPesquisaClasse::Cria(dm, &pesquisa);
    if (texto.size() < 10) {
        pesquisa.FValorCampo = servico->GetCodigoColaboradorRuc();
    } else {
        if (!servico->ValidaCPFCNPJ())
            return false;
        // From here FValorCampo holds the person code instead of the typed document, and
        // onExitEdit runs with that code in place.
        pesquisa.FValorCampo = servico->GetCodigoColaborador();
        if (codigoMostrado)
            *codigoMostrado = pesquisa.FValorCampo;
    }
    if (!ignoraEvento)
        retorno = servico->onExitEdit();
    // Both labels are optional. They are filled after onExitEdit, so they show what the descriptor
    // holds by then.
    if (pesquisa.LblDescricao)
        pesquisa.LblDescricao->setText(pesquisa.Descricao);
    if (pesquisa.LblApelido)
        pesquisa.LblApelido->setText(pesquisa.Apelido);
    return retorno;
}

TEditPesquisaZelto::TEditPesquisaZelto(QWidget *parent, TFrmDM *dm) : QLineEdit(parent), m_dm(dm), m_pesquisa(this)
{
    setText(QString());
    setFixedWidth(104);
    setMaxLength(14);
}

bool TEditPesquisaZelto::GetConsulta(QObject *, bool ignoraEvento)
{
    QString codigo;
    const bool r = GetConsultaPesquisa(m_dm, m_pesquisa, text(), ignoraEvento, FRetorno, &codigo);
    // A null code means the text was short or the document invalid; the typed text then stays in
    // the box.
    if (!codigo.isNull())
        setText(codigo);
    return r;
}

QString TEditPesquisaZelto::GetCodigoColaborador(QObject *)
{
    m_pesquisa.FValorCampo = text();
    m_pesquisa.FValorDigitado = text();
    if (text().size() >= 10) {
        std::unique_ptr<TPesquisaClasse> servico = TPesquisaClasse::Cria(m_dm, &m_pesquisa);
        // An invalid document falls through to the typed text. FRetorno, the labels and the box
        // are not touched here, but the descriptor's two values are overwritten.
        if (servico->ValidaCPFCNPJ())
            return servico->GetCodigoColaborador();
    }
    return text();
}

void TEditPesquisaZelto::focusOutEvent(QFocusEvent *event)
{
    if (!PesquisaIgnoraEvento)
        FRetorno = GetConsulta(this, PesquisaIgnoraEvento);
    // Emitted after the lookup, so a listener finds the resolved code already in the box.
    emit exited();
    QLineEdit::focusOutEvent(event);
}

TDBEditPesquisaZelto::TDBEditPesquisaZelto(QWidget *parent, TFrmDM *dm) : TDBEdit(parent), m_dm(dm), m_pesquisa(this)
{
    setMaxLength(14);
}

bool TDBEditPesquisaZelto::GetConsulta(QObject *, bool ignoraEvento)
{
    QString codigo;
    const bool r = GetConsultaPesquisa(m_dm, m_pesquisa, text(), ignoraEvento, FRetorno, &codigo);
    if (!codigo.isNull()) {
        setText(codigo);
        // The code goes into the bound field only while the record is being edited or inserted; in
        // other states the box alone changes.
        if (TField *f = Field(); f && DataSource()
            && (DataSource()->State() == dsEdit || DataSource()->State() == dsInsert))
            f->SetAsString(codigo);
    }
    // The second destination field gets FValorCampo as the lookup left it, which may differ from
    // the text shown: a short code stays in the box as typed.
    if (!m_pesquisa.CampoRetornoCds.isEmpty() && DataSource()
        && (DataSource()->State() == dsEdit || DataSource()->State() == dsInsert))
        if (TField *destino = DataSource()->FindField(m_pesquisa.CampoRetornoCds))
            destino->SetAsString(m_pesquisa.FValorCampo);
    return r;
}

void TDBEditPesquisaZelto::focusOutEvent(QFocusEvent *event)
{
    if (PesquisaIgnoraEvento) {
        emit exited();
    } else {
        FRetorno = GetConsulta(this, PesquisaIgnoraEvento);
    }
    TDBEdit::focusOutEvent(event);
}

TSpeedButtonPesquisaZelto::TSpeedButtonPesquisaZelto(QWidget *parent) : QToolButton(parent)
{
    setText(QStringLiteral("..."));
    setFixedSize(21, 21);
    connect(this, &QToolButton::clicked, this, &TSpeedButtonPesquisaZelto::Clica);
}

void TSpeedButtonPesquisaZelto::SetEditPesquisaZelto(TEditPesquisaZelto *edit)
{
    // A button has one target: linking an edit box drops the data-bound one, while passing null
    // clears just this link.
    m_edit = edit;
    if (edit)
        m_dbEdit = nullptr;
}

void TSpeedButtonPesquisaZelto::SetDBEditPesquisaZelto(TDBEditPesquisaZelto *edit)
{
    m_dbEdit = edit;
    if (edit)
        m_edit = nullptr;
}

void TSpeedButtonPesquisaZelto::Clica()
{
    if (PesquisaIgnoraEvento)
        return;
    std::unique_ptr<TPesquisaClasse> servico =
        TPesquisaClasse::Cria(m_edit ? m_edit->Modulo() : nullptr, m_edit ? m_edit->Pesquisa() : nullptr);
    FRetorno = servico->ClickBotaoConsulta();
}

TComboBoxPesquisaZelto::TComboBoxPesquisaZelto(QWidget *parent) : QComboBox(parent)
{
    // Not editable, so the current text is an item's text, which aplicaTipo needs to find the
    // type.
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, &TComboBoxPesquisaZelto::mudou);
}

void TComboBoxPesquisaZelto::SetEditPesquisaZelto(TEditPesquisaZelto *edit)
{
    m_edit = edit;
    if (edit)
        m_dbEdit = nullptr;
}

void TComboBoxPesquisaZelto::SetDBEditPesquisaZelto(TDBEditPesquisaZelto *edit)
{
    m_dbEdit = edit;
    if (edit)
        m_edit = nullptr;
}

void TComboBoxPesquisaZelto::SetItem(const QString &propriedade, bool ativo)
{
    for (const TPesquisaTipoItem &i : PesquisaTipoItens()) {
        if (propriedade != QLatin1String(i.propriedade))
            continue;
        const int onde = findText(i.texto);
        if (ativo && onde < 0) {
            addItem(i.texto);
            itemIncluido(i);
            // QComboBox makes the first item added to an empty list current, so the type is taken
            // here even with no edit box linked.
            if (currentText() == i.texto)
                FPesquisaTipo = i.tipo;
        } else if (!ativo && onde >= 0) {
            removeItem(onde);
            itemRemovido(onde);
        }
    }
}

bool TComboBoxPesquisaZelto::Item(const QString &propriedade) const
{
    for (const TPesquisaTipoItem &i : PesquisaTipoItens())
        if (propriedade == QLatin1String(i.propriedade))
            return findText(i.texto) >= 0;
    return false;
}

void TComboBoxPesquisaZelto::SetItemIndex(int index)
{
    setCurrentIndex(index);
    // Called directly because setCurrentIndex emits nothing when the index stays the same; the
    // type is applied all the same.
    aplicaTipo();
}

void TComboBoxPesquisaZelto::focusInEvent(QFocusEvent *event)
{
    // The index on entry is what mudou compares with: entering at 2 and choosing 0 applies the
    // type and sets FMudouIndex.
    FItemIndex = currentIndex();
    FMudouIndex = false;
    QComboBox::focusInEvent(event);
}

void TComboBoxPesquisaZelto::mudou(int index)
{
    FMudouIndex = false;
    if (index != FItemIndex) {
        aplicaTipo();
        FItemIndex = index;
        FMudouIndex = true;
    }
}

void TComboBoxPesquisaZelto::aplicaTipo()
{
    bool encontrado = false;
    const TPesquisaTipo tipo = PesquisaTipoDoTexto(currentText(), &encontrado);
    if (!encontrado)
        return;
    for (TPesquisa *p : {m_edit ? static_cast<TPesquisa *>(m_edit->Pesquisa()) : nullptr,
                         m_dbEdit ? static_cast<TPesquisa *>(m_dbEdit->Pesquisa()) : nullptr}) {
        if (!p)
            continue;
        p->SetTipo(tipo);
        // Read back from the descriptor, so the chooser keeps the type it really holds after
        // SetTipo.
        FPesquisaTipo = p->Tipo();
    }
}

TRxDbComboBoxPesquisaZelto::TRxDbComboBoxPesquisaZelto(QWidget *parent) : TComboBoxPesquisaZelto(parent) {}

// Reached through the base class's mudou and SetItemIndex, as the method is virtual; here just the
// data-bound box counts.
void TRxDbComboBoxPesquisaZelto::aplicaTipo()
{
    bool encontrado = false;
    const TPesquisaTipo tipo = PesquisaTipoDoTexto(currentText(), &encontrado);
    if (!encontrado || !m_dbEdit)
        return;
    m_dbEdit->Pesquisa()->SetTipo(tipo);
    FPesquisaTipo = m_dbEdit->Pesquisa()->Tipo();
}

void TRxDbComboBoxPesquisaZelto::SetValor(const QString &valor)
{
    const int onde = Values.indexOf(valor);
    if (onde >= 0)
        setCurrentIndex(onde);
    // The type is set from the value itself, so a known value with no item in the list still
    // reaches the edit box.
    bool encontrado = false;
    const TPesquisaTipo tipo = PesquisaTipoDoValor(valor, &encontrado);
    if (m_dbEdit && encontrado)
        m_dbEdit->Pesquisa()->SetTipo(tipo);
}

void TRxDbComboBoxPesquisaZelto::itemIncluido(const TPesquisaTipoItem &item)
{
    // The stored value is the first character of the item's text: a text starting with "2" gives
    // "2". addItem appends too, so both lists keep the same positions.
    Values.append(item.texto.left(1));
}

void TRxDbComboBoxPesquisaZelto::itemRemovido(int index)
{
    if (index >= 0 && index < Values.size())
        Values.removeAt(index);
}
