/*
 * Registers states: abbreviation, name, region and interstate rate, bound to the dataset of the
 * base registration screen. The constructors build the edits and dataset handlers before the base
 * creates the screen. Inserting and altering differ in whether the abbreviation can be edited, and
 * a save goes through CadEstadoRules before the base stores anything. Key presses in the
 * abbreviation edit are filtered on the way.
 */
#include <registrations/cadestado.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <registrations/camposligados.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>

TFrmCadEstado::TFrmCadEstado(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    // Runs in this constructor, not the base one, so virtual calls made from it reach the
    // overrides of this class. It comes after monta, so the edits and rules already exist.
    CriaTela();
}

TFrmCadEstado::TFrmCadEstado(QWidget *aOwner, TFrmDM &dm, bool modal) : TFrmCadastro(aOwner, &dm, modal), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadEstado::~TFrmCadEstado() = default;

void TFrmCadEstado::monta()
{
    setObjectName(QStringLiteral("FrmCadEstado"));
    setWindowTitle(QStringLiteral("Estados"));
    resize(640, 440);
    m_regras = std::make_unique<CadEstadoRules>(m_dm.Conexao());
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("ESTADO"));

    auto *form = new QFormLayout(TabCadastro);
    DBESigla = EditorLigado(TabCadastro, CDSCadastro, "DBESigla", "EST_SIG", 2, true);
    DBESigla->setMaximumWidth(60);
    DBESigla->installEventFilter(this);
    form->addRow(QStringLiteral("Sigla"), DBESigla);
    DBENome = EditorLigado(TabCadastro, CDSCadastro, "DBENome", "EST_NOM", 0, true);
    form->addRow(QStringLiteral("Nome"), DBENome);
    // The record stores the digit in EST_REG, not the name. Changing a digit here would change the
    // meaning of rows already saved.
    DBCRegiao = ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCRegiao"), QStringLiteral("EST_REG"),
                            {{QStringLiteral("1"), QStringLiteral("Norte")},
                             {QStringLiteral("2"), QStringLiteral("Nordeste")},
                             {QStringLiteral("3"), QStringLiteral("Centro-Oeste")},
                             {QStringLiteral("4"), QStringLiteral("Sudeste")},
                             {QStringLiteral("5"), QStringLiteral("Sul")},
                             {QStringLiteral("6"), QStringLiteral("Exterior")}});
    form->addRow(QStringLiteral("Região"), DBCRegiao);
    DBEAliquota = EditorLigado(TabCadastro, CDSCadastro, "DBEAliquota", "EST_ALQ");
    DBEAliquota->setMaximumWidth(90);
    DBEAliquota->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Alíquota interestadual"), DBEAliquota);

    CDSCadastro->OnNewRecord = [](TClientDataSet &ds) { CadEstadoRules::NovoRegistro(ds); };
    // The fields exist only once the dataset is open, so titles and visibility are set here. Every
    // field is hidden first and shown only if it is in the table, so a column added to the query
    // stays out of the list until it gets a title.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        const QList<QPair<const char *, const char *>> titulos{
            {"EST_SIG", "Sigla"}, {"EST_NOM", "Nome"}, {"REGIAO", "Região"}, {"EST_ALQ", "Alíquota interestadual"}};
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            f->SetVisible(false);
            for (const auto &[campo, titulo] : titulos)
                if (f->FieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    f->SetDisplayLabel(QString::fromUtf8(titulo));
                }
        }
        // The text shown for REGIAO is worked out from the EST_REG of the current row, so it
        // follows the code even while the record is being edited.
        if (TField *f = ds.FindField(QStringLiteral("REGIAO")))
            f->OnGetText = [&ds](const TField &, bool) {
                const TField *regiao = ds.FindField(QStringLiteral("EST_REG"));
                return CadEstadoRules::NomeRegiao(regiao ? regiao->AsString() : QString());
            };
    };
}

void TFrmCadEstado::FormCreate()
{
    // Set before the base method runs, so that the list query is already in place for it.
    SQLCadastro = CadEstadoRules::SQLLista();
    TFrmCadastro::FormCreate();
}

bool TFrmCadEstado::eventFilter(QObject *watched, QEvent *event)
{
    // Ahead of the screen's own key handling, so a refused key goes nowhere.
    if (watched == DBESigla && event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        const QString texto = tecla->text();
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        // Enter and non-printing keys such as Backspace and Tab pass through; only a single
        // printable character that TeclaSigla rejects is swallowed.
        if (!enter && texto.size() == 1 && texto.at(0).isPrint() && !CadEstadoRules::TeclaSigla(texto.at(0)))
            return true;
    }
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmCadEstado::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // An earlier alteration may have left the edit disabled, and a disabled edit cannot take the
    // focus requested next.
    DBESigla->setEnabled(true);
    DBESigla->setFocus();
}

void TFrmCadEstado::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    // The abbreviation of a stored state stays fixed during an alteration, so the focus goes to
    // the name instead.
    DBESigla->setEnabled(false);
    DBENome->setFocus();
}

void TFrmCadEstado::BtnGravaClick()
{
    // Read before the save, since the state changes once the record is stored. Outside an insert
    // or edit there is nothing to save.
    const int estado = CDSCadastro->State();
    if (estado != dsEdit && estado != dsInsert)
        return;
    Result<void> r;
    try {
        // The flag tells the rules whether this is a new state. An exception or a refusal returns
        // before the base save, leaving the record open with what was typed.
        r = m_regras->ValidaGravacao(CDSCadastro->FieldByName(QStringLiteral("EST_SIG"))->AsString(),
                                     estado == dsInsert);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!r) {
        Messages::information(r.message());
        DBESigla->setFocus();
        return;
    }
    TFrmCadastro::BtnGravaClick();
    // Unlocked only when the dataset is back in browse. If the base save did not go through, the
    // record is still being edited and the abbreviation keeps its lock.
    if (CDSCadastro->State() == dsBrowse)
        DBESigla->setEnabled(true);
}
