/*
 * Shows one customer's social-media contacts in a grid over an in-memory record set, and calls the
 * cloud client before a row is posted or deleted locally. The record set's state drives the
 * screen: inserting or editing opens the edit panel and locks the grid, browsing does the reverse.
 * inicializaFrame has to run first, because it stores the customer document that new rows and
 * saved records carry. The edit boxes are not bound to the record set: carregaEdicao copies the
 * current row into them and BtnGravaClick copies them back once the service has answered.
 */
#include <registrations/framemidiassociais.h>

#include <cloud/zeltoapimidiassociais.h>
#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <framework/gridlayout.h>

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The service's calls run with the hourglass.
struct Ampulheta {
    // Qt keeps override cursors on a stack, so each push needs exactly one restore. The scope
    // object gives it on early returns and exceptions too, and the cursor is back to normal before
    // a catch block shows its message.
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFrameZelto::TFrameZelto(QWidget *parent) : QWidget(parent) {}

// findChildren searches recursively, so controls nested in panels are reached as well; push
// buttons and grids keep their state.
void TFrameZelto::HabilitaCampos(bool Habilita)
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setEnabled(Habilita);
    for (QComboBox *c : findChildren<QComboBox *>())
        c->setEnabled(Habilita);
    for (QRadioButton *r : findChildren<QRadioButton *>())
        r->setEnabled(Habilita);
}

void TFrameZelto::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A virtual call: an override runs again at each resize, so it must tolerate being repeated.
    Inicializa();
}

// The widgets and the record set are Qt children of the frame, which deletes them; `dm` is kept by
// reference and must outlive it. The order counts: fields before CreateDataSet, the record set
// before the grid takes its columns from it, and the buttons before estados touches them.
TFrameMidiasSociais::TFrameMidiasSociais(QWidget *parent, TFrmDM &dm)
    : TFrameZelto(parent), AbreEndereco([](const QUrl &url) { QDesktopServices::openUrl(url); }), m_dm(dm)
{
    setObjectName(QStringLiteral("FrameMidiasSociais"));
    CDSMidiasSociais = new TClientDataSet(this);
    CDSMidiasSociais->SetName(QStringLiteral("CDSMidiasSociais"));
    CDSMidiasSociais->AddField(QStringLiteral("TIPOMIDIA"), ftString, 15)
        ->SetDisplayLabel(QStringLiteral("Mídia social"));
    TField *tip = CDSMidiasSociais->AddField(QStringLiteral("CLC_TIP"), ftInteger);
    tip->SetDisplayLabel(QStringLiteral("Tipo"));
    CDSMidiasSociais->AddField(QStringLiteral("CLC_NOM"), ftString, 40)->SetDisplayLabel(QStringLiteral("Descrição"));
    CDSMidiasSociais->AddField(QStringLiteral("CLC_CON"), ftString, 40)->SetDisplayLabel(QStringLiteral("Contato"));
    // Hidden working fields; CLC_COD is the one integer among them. _id holds the service's key of
    // the record, which a change or a removal sends back.
    for (const char *c : {"CLC_INF", "CLC_COD", "COL_RAZ", "_id"}) {
        const QString nome = QLatin1String(c);
        TField *f = nome == QLatin1String("CLC_COD") ? CDSMidiasSociais->AddField(nome, ftInteger)
                                                     : CDSMidiasSociais->AddField(nome, ftString, 200);
        f->SetVisible(false);
    }
    CDSMidiasSociais->CreateDataSet();

    auto *raiz = new QVBoxLayout(this);
    DBGMidiasSociais = new TDBGrid(this);
    DBGMidiasSociais->setObjectName(QStringLiteral("DBGMidiasSociais"));
    DBGMidiasSociais->SetDataSource(CDSMidiasSociais);
    DBGMidiasSociais->SetColumns(GridLayout::ColunasPadrao(*CDSMidiasSociais));
    // Addresses read as links.
    DBGMidiasSociais->CorTextoCelula = [](const TClientDataSet &, int, const TField *f) {
        return f && f->FieldName() == QLatin1String("CLC_NOM") ? QColor(Qt::blue) : QColor();
    };
    raiz->addWidget(DBGMidiasSociais, 1);
    // The field comes from the clicked column, but the address comes from the record set's current
    // row, so this relies on the click having made that row current.
    connect(DBGMidiasSociais, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const TField *f = DBGMidiasSociais->ColumnField(index.column());
        if (!f || f->FieldName() != QLatin1String("CLC_NOM") || CDSMidiasSociais->IsEmpty())
            return;
        const QString endereco = CDSMidiasSociais->FieldByName(QStringLiteral("CLC_NOM"))->AsString().trimmed();
        if (endereco.contains(QLatin1String("http")))
            if (AbreEndereco)
                AbreEndereco(QUrl(endereco));
    });

    PnlEdicao = new QWidget(this);
    PnlEdicao->setObjectName(QStringLiteral("PnlEdicao"));
    auto *form = new QFormLayout(PnlEdicao);
    CbbTipo = new QComboBox(PnlEdicao);
    CbbTipo->setObjectName(QStringLiteral("CbbTipo"));
    // The position in the list is the type code itself: item 3 is type 3. BtnGravaClick stores
    // currentIndex and carregaEdicao selects by CLC_TIP, so the codes must be added in order and
    // without gaps.
    for (int t = 0; t <= 8; ++t)
        CbbTipo->addItem(TZeltoApiMidiasSociais::GetTipoMidia(t));
    form->addRow(QStringLiteral("Tipo"), CbbTipo);
    EdtDescricao = new QLineEdit(PnlEdicao);
    EdtDescricao->setObjectName(QStringLiteral("EdtDescricao"));
    // The same 40 characters as the field CLC_NOM, so typed text fits the row.
    EdtDescricao->setMaxLength(40);
    form->addRow(QStringLiteral("Descrição"), EdtDescricao);
    EdtContato = new QLineEdit(PnlEdicao);
    EdtContato->setObjectName(QStringLiteral("EdtContato"));
    EdtContato->setMaxLength(40);
    form->addRow(QStringLiteral("Contato"), EdtContato);
    // Descriptions in lower case, contacts in capitals, as typed.
    connect(EdtDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText does not emit textEdited, so the handler does not call itself. It does move the
        // cursor to the end, hence the saved position: typing "B" after the "a" of "acd" gives
        // "aBcd" with the cursor at 2, and it stays at 2 once the text is "abcd".
        if (t != t.toLower()) {
            const int pos = EdtDescricao->cursorPosition();
            EdtDescricao->setText(t.toLower());
            EdtDescricao->setCursorPosition(pos);
        }
    });
    connect(EdtContato, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = EdtContato->cursorPosition();
            EdtContato->setText(t.toUpper());
            EdtContato->setCursorPosition(pos);
        }
    });
    raiz->addWidget(PnlEdicao);

    auto *botoes = new QHBoxLayout;
    const auto botao = [this, botoes](const char *nome, const char *texto) {
        auto *b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QLatin1String(nome));
        botoes->addWidget(b);
        return b;
    };
    BtnInclui = botao("BtnInclui", "F2-Inclui");
    BtnAltera = botao("BtnAltera", "F3-Altera");
    BtnExclui = botao("BtnExclui", "F4-Exclui");
    BtnGrava = botao("BtnGrava", "F8-Grava");
    BtnCancela = botao("BtnCancela", "Cancela");
    raiz->addLayout(botoes);
    connect(BtnInclui, &QPushButton::clicked, this, &TFrameMidiasSociais::BtnIncluiClick);
    connect(BtnAltera, &QPushButton::clicked, this, &TFrameMidiasSociais::BtnAlteraClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrameMidiasSociais::BtnExcluiClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrameMidiasSociais::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrameMidiasSociais::BtnCancelaClick);
    // Two signals, because the buttons depend on two things: the state of the record set and
    // whether it has rows.
    connect(CDSMidiasSociais, &TClientDataSet::stateChanged, this, &TFrameMidiasSociais::estados);
    connect(CDSMidiasSociais, &TClientDataSet::dataSetChanged, this, &TFrameMidiasSociais::estados);
    estados();
}

// Defined here, where the client's full type is known; the header only declares it, and unique_ptr
// needs the full type to delete it.
TFrameMidiasSociais::~TFrameMidiasSociais() = default;

// Makes the client at the first call and keeps it for the life of the frame, which owns it;
// callers must not delete the pointer. If making it throws, m_api stays empty and the next call
// tries again.
TZeltoApiMidiasSociais *TFrameMidiasSociais::api()
{
    if (!m_api)
        m_api = std::make_unique<TZeltoApiMidiasSociais>(&m_dm.Conexao(), nullptr, contratoInstalacao(),
                                                         ZeltoApiAmbiente::daInstalacao(m_dm.Sistema()));
    return m_api.get();
}

// Works everything out from the record set, so it can be called at any time and repeatedly. An
// empty set in browse leaves just BtnInclui on; a state that is neither browse nor insert or edit
// turns all five buttons off.
void TFrameMidiasSociais::estados()
{
    const TDataSetState s = CDSMidiasSociais->State();
    const bool browse = s == dsBrowse;
    const bool editando = s == dsInsert || s == dsEdit;
    BtnInclui->setEnabled(browse);
    BtnAltera->setEnabled(browse && !CDSMidiasSociais->IsEmpty());
    BtnExclui->setEnabled(browse && !CDSMidiasSociais->IsEmpty());
    BtnGrava->setEnabled(editando);
    BtnCancela->setEnabled(editando);
    // The grid is locked while editing, so a click cannot move away from the record that
    // BtnGravaClick is going to fill.
    DBGMidiasSociais->setEnabled(browse);
    PnlEdicao->setVisible(editando);
}

void TFrameMidiasSociais::inicializaFrame(const QString &Inscricao)
{
    // Stored before the request, so later inserts carry the document even if the load fails.
    m_inscricao = Inscricao.trimmed();
    CDSMidiasSociais->EmptyDataSet();
    try {
        Ampulheta a;
        const QString json = api()->get(m_inscricao);
        if (!json.isEmpty()) {
            // The temporary root lives through the whole loop because the range is bound to its
            // data member. Reaching the list through a method that returns a reference would not
            // extend its life.
            for (const TMidiasSociaisDTO &d : TMidiasSociaisRoot::FromJson(json.toUtf8()).midiassociais) {
                CDSMidiasSociais->Append();
                CDSMidiasSociais->FieldByName(QStringLiteral("_id"))->SetAsString(d._id);
                CDSMidiasSociais->FieldByName(QStringLiteral("CLC_TIP"))->SetAsInteger(d.CLC_TIP);
                // The type's text is kept beside its code for the grid; BtnGravaClick has to set
                // both as well, or they would disagree.
                CDSMidiasSociais->FieldByName(QStringLiteral("TIPOMIDIA"))
                    ->SetAsString(TZeltoApiMidiasSociais::GetTipoMidia(d.CLC_TIP));
                // The service's CLC_MDS is the row's CLC_NOM; BtnGravaClick maps it back the other
                // way.
                CDSMidiasSociais->FieldByName(QStringLiteral("CLC_NOM"))->SetAsString(d.CLC_MDS);
                CDSMidiasSociais->FieldByName(QStringLiteral("CLC_CON"))->SetAsString(d.CLC_CON);
                CDSMidiasSociais->FieldByName(QStringLiteral("CLC_INF"))->SetAsString(m_inscricao);
                CDSMidiasSociais->Post();
            }
        }
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    // Appending left the cursor on the last row loaded. This part also runs after a failure, so
    // the buttons match whatever was loaded.
    CDSMidiasSociais->First();
    DBGMidiasSociais->setFocus();
    estados();
}

// Asks the service afresh and leaves the loaded rows and m_inscricao alone. A failure is shown and
// answered with false, so false means either no contacts or no answer. Unlike inicializaFrame, it
// passes the document on untrimmed.
bool TFrameMidiasSociais::PossuiMidiasSociais(const QString &aInscricao)
{
    try {
        Ampulheta a;
        const QString json = api()->get(aInscricao);
        return !json.isEmpty() && !TMidiasSociaisRoot::FromJson(json.toUtf8()).midiassociais.isEmpty();
    } catch (const PdvError &) {
        Messages::caughtError();
        return false;
    }
}

// Needs a current row, so it is called after Append or Edit. On a new row the blank fields clear
// what the previous edit left in the boxes. Loaded text keeps its case until the user types, since
// setText does not trigger the case handlers.
void TFrameMidiasSociais::carregaEdicao()
{
    CbbTipo->setCurrentIndex(CDSMidiasSociais->FieldByName(QStringLiteral("CLC_TIP"))->AsInteger());
    EdtDescricao->setText(CDSMidiasSociais->FieldByName(QStringLiteral("CLC_NOM"))->AsString());
    EdtContato->setText(CDSMidiasSociais->FieldByName(QStringLiteral("CLC_CON"))->AsString());
}

void TFrameMidiasSociais::BtnIncluiClick()
{
    CDSMidiasSociais->Last();
    CDSMidiasSociais->Append();
    // The starting values must be in the row before carregaEdicao reads them: type 0 selects the
    // first item of the list.
    CDSMidiasSociais->FieldByName(QStringLiteral("CLC_COD"))->SetAsInteger(0);
    CDSMidiasSociais->FieldByName(QStringLiteral("CLC_TIP"))->SetAsInteger(0);
    CDSMidiasSociais->FieldByName(QStringLiteral("CLC_INF"))->SetAsString(m_inscricao);
    carregaEdicao();
    CbbTipo->setFocus();
}

void TFrameMidiasSociais::BtnAlteraClick()
{
    if (CDSMidiasSociais->IsEmpty())
        return;
    CDSMidiasSociais->Edit();
    carregaEdicao();
    CbbTipo->setFocus();
}

void TFrameMidiasSociais::BtnGravaClick()
{
    // Read once at the start; it later decides between adding and changing at the service.
    const TDataSetState s = CDSMidiasSociais->State();
    if (s != dsInsert && s != dsEdit)
        return;
    const int tipo = CbbTipo->currentIndex();
    const QString descricao = EdtDescricao->text().trimmed();
    const QString contato = EdtContato->text().trimmed();
    if (descricao.isEmpty()) {
        Messages::information(QStringLiteral("Favor informar a descrição!"));
        EdtDescricao->setFocus();
        return;
    }
    // A site is its address alone.
    if (tipo != 3 && contato.isEmpty()) {
        Messages::information(QStringLiteral("Favor informar o contato!"));
        EdtContato->setFocus();
        return;
    }
    TMidiasSociaisRoot root;
    TMidiasSociaisDTO d;
    d.CLC_CON = contato;
    d.CLC_MDS = descricao;
    d.CLC_TIP = tipo;
    d.CLC_INF = m_inscricao;
    // Blank for a new row; for a change, the key that was loaded or received when the record was
    // added.
    d._id = CDSMidiasSociais->FieldByName(QStringLiteral("_id"))->AsString();
    root.midiassociais << d;
    QString id = d._id;
    try {
        Ampulheta a;
        if (s == dsInsert) {
            // An empty reply is treated like a result without Dados. Both leave the record set in
            // insert and the panel open, so BtnGrava can be pressed again.
            const QString resposta = api()->PostOrPut(root, TTipoOperacao::toPost);
            const TResultRoot r = resposta.isEmpty() ? TResultRoot{} : TResultRoot::FromJson(resposta.toUtf8());
            // Nothing accepted: the row stays typed in the frame.
            if (r.Dados.isEmpty())
                return;
            // One record was sent, so the first entry is its key; without it in the row, a later
            // change or removal could not name the record.
            id = r.Dados.first().Id;
        } else {
            api()->PostOrPut(root, TTipoOperacao::toPut);
        }
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    // Reached when the service call has not thrown and, for an insert, has returned a key. Until
    // here the row is untouched, so a failure leaves it in insert or edit with the typed text
    // still in the boxes.
    CDSMidiasSociais->FieldByName(QStringLiteral("_id"))->SetAsString(id);
    CDSMidiasSociais->FieldByName(QStringLiteral("CLC_TIP"))->SetAsInteger(tipo);
    CDSMidiasSociais->FieldByName(QStringLiteral("TIPOMIDIA"))->SetAsString(TZeltoApiMidiasSociais::GetTipoMidia(tipo));
    CDSMidiasSociais->FieldByName(QStringLiteral("CLC_NOM"))->SetAsString(descricao);
    CDSMidiasSociais->FieldByName(QStringLiteral("CLC_CON"))->SetAsString(contato);
    CDSMidiasSociais->Post();
    estados();
    DBGMidiasSociais->setFocus();
}

void TFrameMidiasSociais::BtnExcluiClick()
{
    if (CDSMidiasSociais->IsEmpty() || CDSMidiasSociais->State() != dsBrowse)
        return;
    if (!Messages::confirm(QStringLiteral("Confirma a Exclusão?")))
        return;
    try {
        Ampulheta a;
        if (!api()->Delete(CDSMidiasSociais->FieldByName(QStringLiteral("_id"))->AsString()))
            return;
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    // The row goes after the service has confirmed the removal; a refusal or an error returns
    // earlier and keeps it listed.
    CDSMidiasSociais->Delete();
    estados();
}

void TFrameMidiasSociais::BtnCancelaClick()
{
    // Nothing has been sent to the service at this point, so dropping the local insert or edit is
    // enough.
    if (Messages::confirm(QStringLiteral("Deseja Cancelar?")))
        CDSMidiasSociais->Cancel();
    estados();
}
