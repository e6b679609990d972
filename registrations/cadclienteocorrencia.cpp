/*
 * Keeps the notes of one customer, chosen by type and registration, and shows them as a timeline.
 * CDSCadastro holds the notes being edited, while CDSTela is an in-memory list of display lines
 * that MontaHistorico rebuilds from m_regras. Moving in the timeline moves CDSCadastro to the note
 * with the same code, and m_movendo keeps that link quiet while lines are filled in. Saving and
 * deleting may first go to the head office, through a server or a direct database connection,
 * before the local record is written or removed. Both then rebuild the timeline.
 */
#include <registrations/cadclienteocorrencia.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/conexaomatriz.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/gridlayout.h>
#include <framework/parametro.h>
#include <registrations/cadclienteocorrencia_rules.h>
#include <registrations/camposligados.h>
#include <registrations/movagendadortarefas_rules.h>

#include <QtGui/QColor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

namespace {

// The installation's switch of sharing notes with the head office: "CompartilhaOcorrenciaMatriz"
// of section "Clientes" in the data folder's "ZeltoLocal", off unless "S".
bool ocorrenciaCompartilhaMatriz(const TFrmDM &dm)
{
    const TIniFile ini(dm.Sistema().GetPathDataSistema() + QStringLiteral("ZeltoLocal"));
    // A missing entry reads as "N". The value is trimmed and uppercased before the test, so " s"
    // also switches sharing on.
    return ini.ReadString(QStringLiteral("Clientes"), QStringLiteral("CompartilhaOcorrenciaMatriz"),
                          QStringLiteral("N"))
               .trimmed()
               .toUpper()
           == QLatin1String("S");
}

// Copies the current record into a plain structure for the rules, so the dataset must be open and
// on a record. A null COC_ORI is read as 1, the origin that OnNewRecord gives to notes entered
// here.
NotaOcorrencia ocorrenciaAtual(TClientDataSet &ds)
{
    NotaOcorrencia n;
    n.COC_COD = ds.FieldByName(QStringLiteral("COC_COD"))->AsInteger();
    n.COC_ORI = ds.FieldByName(QStringLiteral("COC_ORI"))->IsNull()
                    ? 1
                    : ds.FieldByName(QStringLiteral("COC_ORI"))->AsInteger();
    n.COC_DTE = ds.FieldByName(QStringLiteral("COC_DTE"))->AsDateTime().date();
    n.COC_AVS = ds.FieldByName(QStringLiteral("COC_AVS"))->AsString().trimmed();
    n.COC_OBS = ds.FieldByName(QStringLiteral("COC_OBS"))->AsString();
    return n;
}

} // namespace

TFrmCadClienteOcorrencia::TFrmCadClienteOcorrencia(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    // These two values must be read before monta, which hands them to the rules object and to the
    // query's parameters. Without a parameter both stay as they were initialised.
    if (parametro) {
        m_tipo = parametro->Parametro;
        m_inscricao = parametro->Parametro2;
    }
    monta();
    CriaTela();
}

// Defaulted here, where the rules header is included, because deleting the object held by m_regras
// needs its complete class.
TFrmCadClienteOcorrencia::~TFrmCadClienteOcorrencia() = default;

// Trims the value so that a padded "S " still equals "S" in the callers' comparisons.
QString TFrmCadClienteOcorrencia::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

void TFrmCadClienteOcorrencia::monta()
{
    setObjectName(QStringLiteral("FrmCadClienteOcorrencia"));
    setWindowTitle(QStringLiteral("Ocorrências"));
    resize(720, 520);
    m_regras = std::make_unique<CadClienteOcorrenciaRules>(m_dm.Conexao(), m_tipo, m_inscricao);
    m_compartilha = ocorrenciaCompartilhaMatriz(m_dm);
    // The query joins CLIENTE, so the provider is told which table the changes belong to.
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CLIENTEOCORRENCIA"));
    SQLCadastro = QStringLiteral("select CLIENTEOCORRENCIA.*, CLI_RAZ from CLIENTEOCORRENCIA inner join CLIENTE on "
                                 "CLI_TIP = COC_TIP and CLI_INF = COC_INF where COC_TIP = :COC_TIP and "
                                 "COC_INF = :COC_INF order by COC_COD");
    CDSCadastro->SetParam(QStringLiteral("COC_TIP"), m_tipo);
    CDSCadastro->SetParam(QStringLiteral("COC_INF"), m_inscricao);
    // CLI_RAZ comes from the joined table and isn't a column of CLIENTEOCORRENCIA. Clearing its
    // provider flags keeps it out of the updates, and this waits for AfterOpen because the field
    // is looked up in the opened dataset.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        if (TField *f = ds.FindField(QStringLiteral("CLI_RAZ")))
            f->SetProviderFlags(0);
    };
    // Fills in the customer key, the next code and the defaults of a new note: today at midnight,
    // origin 1, type "A". The sharing mark follows the installation's switch. An error such as a
    // failed ProximoCodigo is reported here and doesn't leave the handler.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            ds.FieldByName(QStringLiteral("COC_TIP"))->SetAsString(m_tipo);
            ds.FieldByName(QStringLiteral("COC_INF"))->SetAsString(m_inscricao);
            ds.FieldByName(QStringLiteral("COC_COD"))->SetAsInteger(m_regras->ProximoCodigo());
            ds.FieldByName(QStringLiteral("COC_DTE"))->SetAsDateTime(QDateTime(Relogio::hoje(), QTime(0, 0)));
            ds.FieldByName(QStringLiteral("COC_ORI"))->SetAsInteger(1);
            ds.FieldByName(QStringLiteral("COC_AVS"))->SetAsString(QStringLiteral("A"));
            ds.FieldByName(QStringLiteral("COC_CPM"))
                ->SetAsString(m_compartilha ? QStringLiteral("S") : QStringLiteral("N"));
        } catch (const PdvError &) {
            Messages::caughtError();
        }
    };

    // The timeline takes the search page's place.
    DBGPesquisa->setVisible(false);
    CDSTela = new TClientDataSet(this);
    CDSTela->SetName(QStringLiteral("CDSTela"));
    // Marca is filled only on a note's headline, and the bold, colour and icon callbacks below
    // rely on that. Codigo links a line to its COC_COD.
    CDSTela->AddField(QStringLiteral("Marca"), ftString, 1)->SetVisible(false);
    CDSTela->AddField(QStringLiteral("Codigo"), ftInteger)->SetVisible(false);
    TField *linha = CDSTela->AddField(QStringLiteral("Linha"), ftString, 80);
    linha->SetDisplayLabel(QStringLiteral("Histórico"));
    linha->SetDisplayWidth(80);
    CDSTela->AddField(QStringLiteral("Ordem"), ftInteger)->SetVisible(false);
    TField *agenda = CDSTela->AddField(QStringLiteral("Agenda"), ftString, 1);
    agenda->SetDisplayLabel(QString());
    agenda->SetDisplayWidth(3);
    CDSTela->CreateDataSet();
    DBGHistorico = new TDBGrid(TabPesquisaGrid);
    DBGHistorico->setObjectName(QStringLiteral("DBGHistorico"));
    DBGHistorico->SetDataSource(CDSTela);
    DBGHistorico->SetColumns(GridLayout::ColunasPadrao(*CDSTela));
    if (auto *l = TabPesquisaGrid->layout())
        l->addWidget(DBGHistorico);
    // The colour is read once and copied into the callback, so a changed PRS_CSE shows the next
    // time the form is built.
    const QColor aviso =
        TFrmlibFormZelto::CorDelphi(Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_CSE")));
    DBGHistorico->NegritoLinha = [](const TClientDataSet &ds, int row) {
        return !ds.valueAt(row, ds.fieldIndex(QStringLiteral("Marca"))).toString().trimmed().isEmpty();
    };
    // Headlines marked "A" take the configured colour, "B" red and any other mark black. A line
    // without a mark returns an invalid colour, which names none of its own.
    DBGHistorico->CorTextoLinha = [aviso](const TClientDataSet &ds, int row) {
        const QString m = ds.valueAt(row, ds.fieldIndex(QStringLiteral("Marca"))).toString().trimmed();
        if (m == QLatin1String("A"))
            return aviso;
        if (m == QLatin1String("B"))
            return QColor(Qt::red);
        return m.isEmpty() ? QColor() : QColor(Qt::black);
    };
    // Headlines carry the agenda's icon; a click on that column opens the note's tasks.
    const QIcon iconeAgenda = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    DBGHistorico->IconeCelula = [iconeAgenda](const TClientDataSet &ds, int row, const TField *f) {
        if (!f || f->FieldName() != QLatin1String("Agenda")
            || ds.valueAt(row, ds.fieldIndex(QStringLiteral("Marca"))).toString().trimmed().isEmpty())
            return QIcon();
        return iconeAgenda;
    };
    connect(DBGHistorico, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const TField *f = DBGHistorico->ColumnField(index.column());
        if (f && f->FieldName() == QLatin1String("Agenda"))
            AbreAgenda();
    });
    DBGHistorico->SetDestacaLinhaAtual(propriedade("PRS_GSCL") == QLatin1String("S"));
    // The timeline and the notes follow each other.
    connect(CDSTela, &TClientDataSet::currentChanged, this, [this] {
        // Only a browsing CDSCadastro is moved, since a Locate during insert or edit would leave
        // the record being worked on. m_movendo stops the handler from running inside itself and
        // while MontaHistorico appends lines.
        if (m_movendo || !CDSTela->Active() || CDSTela->IsEmpty() || !CDSCadastro->Active()
            || CDSCadastro->State() != dsBrowse)
            return;
        m_movendo = true;
        CDSCadastro->Locate(QStringLiteral("COC_COD"), CDSTela->FieldByName(QStringLiteral("Codigo"))->AsInteger(), {});
        m_movendo = false;
    });

    auto *form = new QFormLayout(TabCadastro);
    DBEEmissao = EditorLigado(TabCadastro, CDSCadastro, "DBEEmissao", "COC_DTE", 10);
    form->addRow(QStringLiteral("Emissão"), DBEEmissao);
    DBCAviso = ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCAviso"), QStringLiteral("COC_AVS"),
                           {{QStringLiteral("Adverte"), QStringLiteral("A")},
                            {QStringLiteral("Bloqueia"), QStringLiteral("B")},
                            {QStringLiteral("Normal"), QStringLiteral("N")}});
    form->addRow(QStringLiteral("Tipo"), DBCAviso);
    QList<QPair<QString, QString>> origens;
    for (int o : {1, 4, 5, 6, 7, 8})
        origens.append({CadClienteOcorrenciaRules::TextoOrigem(o), QString::number(o)});
    DBCOrigem = ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCOrigem"), QStringLiteral("COC_ORI"), origens);
    // The origin is set by code, so the combo only displays it.
    DBCOrigem->setEnabled(false);
    form->addRow(QStringLiteral("Origem"), DBCOrigem);
    DBCCompartilha = CaixaLigada(TabCadastro, CDSCadastro, QStringLiteral("DBCCompartilha"), QStringLiteral("COC_CPM"),
                                 QStringLiteral("Compartilha com a matriz"));
    form->addRow(QString(), DBCCompartilha);
    DBMObservacao = new QPlainTextEdit(TabCadastro);
    DBMObservacao->setObjectName(QStringLiteral("DBMObservacao"));
    form->addRow(QStringLiteral("Observações"), DBMObservacao);
    // DBMObservacao isn't bound to the dataset. Its text is loaded only in browse state, so
    // signals fired during an edit don't overwrite what the user has typed; BtnGravaClick copies
    // it back to COC_OBS. estados runs in every state, as it decides which editors are open.
    const auto mostraTexto = [this] {
        if (CDSCadastro->Active() && CDSCadastro->State() == dsBrowse)
            DBMObservacao->setPlainText(
                CDSCadastro->IsEmpty() ? QString() : CDSCadastro->FieldByName(QStringLiteral("COC_OBS"))->AsString());
        estados();
    };
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, mostraTexto);
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, mostraTexto);
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, mostraTexto);
}

void TFrmCadClienteOcorrencia::FormCreate()
{
    TFrmCadastro::FormCreate();
    MontaHistorico();
}

void TFrmCadClienteOcorrencia::FormShow()
{
    TFrmCadastro::FormShow();
    DBCCompartilha->setVisible(m_compartilha);
    // Starting on the last line also moves CDSCadastro to that line's note, through the
    // currentChanged link.
    if (CDSTela->Active() && !CDSTela->IsEmpty()) {
        CDSTela->Last();
        DBGHistorico->setFocus();
    }
}

// Opens the editors that suit the dataset's state. The date can be typed only for a new note. The
// text is open for a new note and for an edited one that isn't shared: with COC_CPM "S" it is
// enabled in dsInsert but disabled in dsEdit.
void TFrmCadClienteOcorrencia::estados()
{
    const TDataSetState s = CDSCadastro->Active() ? CDSCadastro->State() : dsInactive;
    const bool compartilhada = s != dsInactive && !CDSCadastro->IsEmpty()
                               && CDSCadastro->FieldByName(QStringLiteral("COC_CPM"))->AsString() == QLatin1String("S");
    DBEEmissao->setEnabled(s == dsInsert);
    DBMObservacao->setEnabled(s == dsInsert || (s == dsEdit && !compartilhada));
}

// Empties the timeline and fills it again from the notes that m_regras reads, not from
// CDSCadastro. If the reading fails, the message is shown and the timeline stays empty.
void TFrmCadClienteOcorrencia::MontaHistorico()
{
    CDSTela->EmptyDataSet();
    QList<LinhaOcorrenciaCliente> linhas;
    try {
        linhas = m_regras->MontaHistorico(m_regras->Notas());
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    int ordem = 0;
    // Without this flag each appended line could make CDSCadastro search for its note.
    m_movendo = true;
    for (const LinhaOcorrenciaCliente &l : linhas) {
        CDSTela->Append();
        CDSTela->FieldByName(QStringLiteral("Marca"))->SetAsString(l.Marca);
        // A line with code 0 leaves Codigo null, so it isn't tied to a note.
        if (l.Codigo)
            CDSTela->FieldByName(QStringLiteral("Codigo"))->SetAsInteger(l.Codigo);
        CDSTela->FieldByName(QStringLiteral("Linha"))->SetAsString(l.Linha);
        CDSTela->FieldByName(QStringLiteral("Ordem"))->SetAsInteger(++ordem);
        CDSTela->Post();
    }
    m_movendo = false;
    // The flag is already down, so this move takes CDSCadastro along to the first line's note.
    CDSTela->First();
}

void TFrmCadClienteOcorrencia::AbreAgenda()
{
    if (!CDSTela->Active() || CDSTela->IsEmpty() || !CDSCadastro->Active() || CDSCadastro->IsEmpty()
        || CDSCadastro->State() != dsBrowse)
        return;
    // The position is kept because MontaHistorico goes back to the first line.
    const int linha = CDSTela->RecNo();
    TCamposAgenda campos;
    // Ties the tasks to this note: its code is the integration key, its text the description, and
    // the customer's type and registration go with it. campos and p live on the stack, so they are
    // valid only until this method returns.
    campos.FOrigem = TOrigem::oriColaboradorOcorrencia;
    campos.FIntegracao = CDSCadastro->FieldByName(QStringLiteral("COC_COD"))->AsInteger();
    campos.FDescricao = CDSCadastro->FieldByName(QStringLiteral("COC_OBS"))->AsString();
    campos.FTipoCliente = m_tipo;
    campos.FInscricaoCliente = m_inscricao;
    TParametro p;
    p.AOwner = this;
    p.SubParametro = &campos;
    // Abre hands back the window and the caller frees it. The timeline is rebuilt afterwards, so
    // it is read again once the tasks have been opened.
    delete TFormulario::Abre(QStringLiteral("TFrmMovAgendadorTarefas"), p);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MontaHistorico();
    if (linha > 0 && linha <= CDSTela->RecordCount())
        CDSTela->SetRecNo(linha);
    QApplication::restoreOverrideCursor();
}

void TFrmCadClienteOcorrencia::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // The base class may not have started an insert, so the focus moves only if it did.
    if (CDSCadastro->State() == dsInsert)
        DBEEmissao->setFocus();
}

void TFrmCadClienteOcorrencia::BtnAlteraClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // Notes whose origin counts as the system's can't be edited. A null origin is tested as 1.
    if (CadClienteOcorrenciaRules::OrigemDoSistema(ocorrenciaAtual(*CDSCadastro).COC_ORI)) {
        Messages::information(QStringLiteral("Alteração não permitida!"));
        return;
    }
    TFrmCadastro::BtnAlteraClick();
    DBMObservacao->setFocus();
}

void TFrmCadClienteOcorrencia::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // The note is copied while its record still exists, because the head office's copy is removed
    // first.
    const NotaOcorrencia nota = ocorrenciaAtual(*CDSCadastro);
    if (CadClienteOcorrenciaRules::OrigemDoSistema(nota.COC_ORI)) {
        Messages::information(QStringLiteral("Exclusão não permitida!"));
        return;
    }
    if (!Messages::confirm(QStringLiteral("Confirma a exclusão?")))
        return;
    const int filial = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
    // Only PRS_OFF "N" involves the head office; with another value the note is deleted just here.
    // With PRS_APIW "S" the server does the remote part, otherwise a direct connection does.
    if (propriedade("PRS_OFF") == QLatin1String("N")) {
        if (propriedade("PRS_APIW") == QLatin1String("S")) {
            const Result<> r = m_regras->ExcluiServidor(
                ParametroRetaguarda::DaInstalacao(propriedade("PRS_IPS"), propriedade("PRS_APIP").toInt()), nota,
                filial);
            // A refusal by the server ends the deletion before the local record is touched, so the
            // note remains on both sides. The direct connection below differs: its failure is only
            // logged.
            if (!r) {
                Messages::error(r.message());
                MontaHistorico();
                return;
            }
        } else if (std::unique_ptr<FbDatabase> matriz = ConectaMatriz(m_dm.Sistema(), m_dm.Conexao(), false)) {
            // The head office's copy goes when it can; the branch's note goes in any case.
            try {
                m_regras->ExcluiMatriz(*matriz, nota, filial);
            } catch (const PdvError &e) {
                qWarning().noquote() << "Ocorrências: cópia da matriz não excluída:" << e.message();
            }
        }
    }
    try {
        CadastroRules::Exclui(*CDSCadastro);
    } catch (const EAbort &) {
        // A silent abort: the rule that refused the delete has said why.
    }
    // With no note left there is nothing to show on the edit page, so the form returns to the
    // search page.
    if (CDSCadastro->IsEmpty())
        SetPaginaPesquisa();
    DSCadastroStateChange();
    MontaHistorico();
}

// Returns whether saving may go on, not whether the note was shared. A server refusal turns
// COC_CPM to "N" and still returns true, while a missing connection or a failure on the direct
// path returns false and stops the save. CDSCadastro must be in insert or edit state, since the
// method may write to the record.
bool TFrmCadClienteOcorrencia::compartilhaMatriz()
{
    NotaOcorrencia nota = ocorrenciaAtual(*CDSCadastro);
    const int filial = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
    if (propriedade("PRS_APIW") == QLatin1String("S")) {
        const Result<> r = m_regras->CompartilhaServidor(
            ParametroRetaguarda::DaInstalacao(propriedade("PRS_IPS"), propriedade("PRS_APIP").toInt()), nota, filial);
        if (r) {
            Messages::information(QStringLiteral("Compartilhado com sucesso!"));
        } else {
            // Never shared: the note is kept here as the branch's own.
            Messages::error(r.message());
            CDSCadastro->FieldByName(QStringLiteral("COC_CPM"))->SetAsString(QStringLiteral("N"));
        }
        return true;
    }
    std::unique_ptr<FbDatabase> matriz = ConectaMatriz(m_dm.Sistema(), m_dm.Conexao(), true);
    if (!matriz)
        return false;
    const Result<> r = m_regras->CompartilhaMatriz(*matriz, nota, filial);
    if (!r)
        qWarning().noquote() << "Ocorrências: não compartilhada com a matriz:" << r.message();
    return r.ok();
}

// Takes the memo's text, checks the date, shares the note if it is marked, and only then lets the
// base class save. The order matters: compartilhaMatriz reads the note from the dataset's fields,
// so COC_OBS must hold the final text by then.
void TFrmCadClienteOcorrencia::BtnGravaClick()
{
    if (CDSCadastro->State() != dsInsert && CDSCadastro->State() != dsEdit) {
        TFrmCadastro::BtnGravaClick();
        return;
    }
    TField *obs = CDSCadastro->FieldByName(QStringLiteral("COC_OBS"));
    // A disabled memo means the text may not change, so the field is left alone. Equal text isn't
    // written either.
    if (DBMObservacao->isEnabled() && obs->AsString() != DBMObservacao->toPlainText())
        obs->SetAsString(DBMObservacao->toPlainText());
    // A note without a date stops here, before anything is sent to the head office.
    if (CDSCadastro->FieldByName(QStringLiteral("COC_DTE"))->IsNull()) {
        Messages::information(QStringLiteral("Favor informar emissão!"));
        DBEEmissao->setFocus();
        return;
    }
    if (CDSCadastro->FieldByName(QStringLiteral("COC_CPM"))->AsString() == QLatin1String("S")) {
        const int filial = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
        const QString texto = CadClienteOcorrenciaRules::TextoCompartilhado(obs->AsString(), filial);
        if (texto != obs->AsString())
            obs->SetAsString(texto);
        // On failure the record stays in insert or edit state with its values, so the user can
        // press save again.
        if (!compartilhaMatriz()) {
            Messages::information(
                QStringLiteral("Não foi possível salvar ocorrência na matriz, favor tentar novamente"));
            return;
        }
    }
    TFrmCadastro::BtnGravaClick();
    // Still not browsing means the base class didn't complete the save. The timeline is then left
    // as it is and the user stays in the editors.
    if (CDSCadastro->State() != dsBrowse)
        return;
    MontaHistorico();
    if (CDSTela->Active() && !CDSTela->IsEmpty())
        CDSTela->Last();
    DBGHistorico->setFocus();
}

void RegistraTelaCadClienteOcorrencia(TFrmDM &dm)
{
    // The factory captures dm by reference, so it must stay alive as long as this form can be
    // opened.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadClienteOcorrencia"),
                                  &TFrmCadClienteOcorrencia::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadClienteOcorrencia(owner, dm, parametro);
                                  });
}
