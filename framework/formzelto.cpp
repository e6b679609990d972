/*
 * Carries a data screen from creation to close around its grids: CriaTela hands over the parameter
 * and restores the layouts, user actions change columns, order and defaults, and FormClose stores
 * the result. The steps share m_listGrid, which RestauraLayouts fills with a record for each grid
 * that has a data source, the default-order items change, and OrdenaColuna and GravaLayouts read;
 * a grid without a record is not saved. Popup actions find their target through GridAtivo, which
 * falls back on the grid noted when the menu was opened. Grid exports first build a separate
 * dataset and then meet in ExportaDataSetExcel, which checks permission, writes and opens the
 * workbook.
 */
#include <framework/formzelto.h>
#include <platform/relogio.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/gridhelpers.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <framework/addcoluna.h>
#include <framework/dbgrid.h>
#include <framework/formhelpers.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <framework/xlsxwriter.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>

namespace {

// Exports and HTML copies open in the desktop's program for the file.
void abreArquivoExportado(const QString &arquivo)
{
    // fromLocalFile is needed because a plain path is not a URL: in "C:/x.xlsx" the drive letter
    // would be taken for the scheme.
    QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

const QString kErroRestauracao = QStringLiteral("Houve um erro na restauração da tela!\rTela padrão será carregada.");

// The form's class name as stored in TEL_FOR.
QString nomeClasse(const QObject *o) { return QString::fromLatin1(o->metaObject()->className()); }

} // namespace

// m_preparar keeps the fact that a parameter was given, because CriaTela clears m_parametro after
// use. The actions are made here, before any grid is known, so FormCreate and descendants can hide
// or change them even on a screen that never gets the menu itself.
TFormZelto::TFormZelto(QWidget *aOwner, TFrmDM *dm, TParametro *parametroTela) : TFrmlibFormZelto(aOwner), m_dm(dm)
{
    if (parametroTela)
        parametroTela->AOwner = aOwner;
    m_parametro = parametroTela;
    m_preparar = parametroTela != nullptr;
    criaPopup();
}

bool TFormZelto::conectado() const
{
    return m_dm && m_dm->Conectado();
}

const TClientDataSet *TFormZelto::usuarioAtual() const
{
    return m_dm ? &m_dm->QryAcesso() : nullptr;
}

// Without a module the first argument is false and the user is null, so GridLayout decides with
// nothing to go on but its own rule. Both restore and save ask here, which keeps the enabled menu
// items in step with what GravaLayouts will store.
bool TFormZelto::podeConfigurar() const
{
    return GridLayout::PodeConfigurarGrid(m_dm && m_dm->pUsuarioSupervisor, usuarioAtual());
}

TFormZelto::~TFormZelto() = default;

void TFormZelto::criaPopup()
{
    // The slots are virtual and are called through member pointers, so a descendant's override
    // runs without a new connection. Each action is a child of the form, which deletes it.
    auto item = [this](const char *nome, const QString &texto, void (TFormZelto::*slot)()) {
        auto *a = new QAction(texto, this);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto separador = [this](const char *nome) {
        auto *a = new QAction(this);
        a->setSeparator(true);
        a->setObjectName(QLatin1String(nome));
        return a;
    };
    PopColuna = item("PopColuna", QStringLiteral("Colunas do grid"), &TFormZelto::PopColunaClick);
    OrdemDefaut1 = item("OrdemDefaut1", QStringLiteral("Ordem default crescente"), &TFormZelto::OrdemDefaut1Click);
    OrdemDefaultDecrescente1 = item("OrdemDefaultDecrescente1", QStringLiteral("Ordem default decrescente"),
                                    &TFormZelto::OrdemDefaultDecrescente1Click);
    N1 = separador("N1");
    PopRestaurar = item("PopRestaurar", QStringLiteral("Restaurar padrão"), &TFormZelto::PopRestaurarClick);
    N2 = separador("N2");
    MenSelect = item("MenSelect", QStringLiteral("Copia select"), &TFormZelto::MenSelectClick);
    MenExportaExcel = item("MenExportaExcel", QStringLiteral("Exporta excel"), &TFormZelto::MenExportaExcelClick);
    ExportaExcelGrade = item("ExportaExcelGrade", QStringLiteral("Exporta excel grade"), &TFormZelto::ExportaExcelGradeClick);
    MenCopiarColuna = item("MenCopiarColuna", QStringLiteral("Copiar coluna"), &TFormZelto::MenCopiarColunaClick);
    MenSalvaTClientDataSet = item("MenSalvaTClientDataSet", QStringLiteral("Salva TClientDataSet"),
                                  &TFormZelto::MenSalvaTClientDataSetClick);
}

// Builds the menu on the first call and returns the same one afterwards. QMenu does not take
// ownership of added actions, so they stay the form's and a change to one shows for all grids.
QMenu *TFormZelto::menuTela()
{
    // The menu window exists only on screens that have grids.
    if (!PopTela) {
        PopTela = new QMenu(this);
        PopTela->setObjectName(QStringLiteral("PopTela"));
        PopTela->addActions({PopColuna, OrdemDefaut1, OrdemDefaultDecrescente1, N1, PopRestaurar, N2, MenSelect,
                             MenExportaExcel, ExportaExcelGrade, MenCopiarColuna, MenSalvaTClientDataSet});
        connect(PopTela, &QMenu::aboutToShow, this, &TFormZelto::PopTelaPopup);
    }
    return PopTela;
}

void TFormZelto::SetIndiceOrdem(int) {}
void TFormZelto::SetPaginaPesquisa() {}
void TFormZelto::SetPaginaCadastro() {}
QString TFormZelto::GetTextoTela() { return QString(); }
// The base keeps nothing of the parameter. A screen that needs its values must copy them in the
// override, since CriaTela drops the pointer right after this call.
void TFormZelto::SetParametroTela(TParametro *) {}
void TFormZelto::CancelaFiltro() {}
QString TFormZelto::GetTabelaPadrao() { return QString(); }
// With the three defaults 0, "1" and 1, PreencheExcel leaves no empty row on top, writes bold
// titles in row 1 and puts record 1 in row 1 + 1 = 2.
int TFormZelto::GetLinhaInicialExcel() { return 0; }
void TFormZelto::AntesExportarExcel() {}
QString TFormZelto::GetLinhaTituloExcel() { return QStringLiteral("1"); }
int TFormZelto::GetDeslocamentoLinhaExcel() { return 1; }

// It calls virtual hooks, and inside a constructor C++ reaches only the overrides of the class
// being built. That is why the most derived constructor has to make the call, not a base one.
void TFormZelto::CriaTela()
{
    if (m_criada)
        return;
    // Set before the hooks run, so a CriaTela or FormShow reached from inside one of them does not
    // start the creation again.
    m_criada = true;
    // Must come before FormCreate: an override can fill mWhereOrigem here, and RestauraLayouts
    // reads it at its end to choose the page.
    SetParametroTela(m_parametro);
    // The caller may free a temporary parameter as soon as the screen exists.
    m_parametro = nullptr;
    // The creation by parameter adds the development caption; a dialog's own constructor does not.
    if (m_preparar && m_dm)
        PreparaFormulario(this, m_dm->Sistema());
    FormCreate();
}

void TFormZelto::FormCreate()
{
    // With no module the pointer is null and both items below are hidden.
    const TSistema *sistema = m_dm ? &m_dm->Sistema() : nullptr;
    N2->setVisible(sistema && (sistema->SetorDesenvolvimento() || sistema->GetVerificaSetorTeste(QStringLiteral("1"))));
    MenSalvaTClientDataSet->setVisible(sistema && sistema->SetorDesenvolvimento());
    if (!fDesconsideraConfiguraGrid)
        RestauraLayouts();
}

void TFormZelto::FormShow()
{
    // Covers a screen whose constructor did not call CriaTela. Its parameter is then read only at
    // this point, so it must live until the first show.
    if (!m_criada)
        CriaTela();
    // Each showing allows one more save; FormClose sets the flag again.
    m_layoutsGravados = false;
    TFrmlibFormZelto::FormShow();
}

void TFormZelto::FormClose()
{
    // A dialog can come here twice, from done and from the close itself. The flag is raised before
    // the save, so the second pass writes nothing and still reaches the base class.
    if (!fDesconsideraConfiguraGrid && !m_layoutsGravados) {
        m_layoutsGravados = true;
        GravaLayouts();
    }
    TFrmlibFormZelto::FormClose();
}

void TFormZelto::done(int r)
{
    FormClose();
    TFrmlibFormZelto::done(r);
}

// Visits each grid that has a data source, attaches the menu, adds its record and applies the
// stored columns. The record is added on every path, also without a connection or a stored row,
// because the default-order items and GravaLayouts look it up later.
void TFormZelto::RestauraLayouts()
{
    m_listGrid.clear();
    const bool pode = podeConfigurar();
    const int usuario = GridLayout::ChaveUsuario(usuarioAtual());
    const bool restauraGrid = m_dm && m_dm->Sistema().GetRestauraGrid();
    for (TDBGrid *grid : findChildren<TDBGrid *>()) {
        if (!grid->DataSource())
            continue;
        TListGrid registro;
        registro.fDBGrid = grid->objectName();
        menuTela();
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in viewport coordinates, hence the mapping through viewport().
        // m_gridMenu is set first because opening the menu runs PopTelaPopup, which may need it
        // through GridAtivo.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &pos) {
            m_gridMenu = grid;
            PopTela->popup(grid->viewport()->mapToGlobal(pos));
        });
        // These actions are shared by all grids of the screen, so the permission is the user's and
        // not the grid's.
        for (QAction *a : {PopColuna, OrdemDefaut1, OrdemDefaultDecrescente1, PopRestaurar})
            a->setEnabled(pode);
        if (pode && grid->objectName().compare(QLatin1String("DBGPesquisa"), Qt::CaseInsensitive) == 0) {
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            grid->setSelectionMode(QAbstractItemView::SingleSelection);
            grid->setSelectionBehavior(QAbstractItemView::SelectItems);
            grid->setTabKeyNavigation(true);
        }
        if (!conectado()) {
            m_listGrid.append(registro);
            continue;
        }
        // Reading errors reach the screen's creation.
        const TelaLayoutStore::Linha linha =
            TelaLayoutStore(m_dm->Conexao()).Le(nomeClasse(this), grid->objectName(), usuario);
        if (!linha.encontrada) {
            m_listGrid.append(registro);
            continue;
        }
        registro.fOrdemDefault = linha.ind;
        m_listGrid.append(registro);
        // When the system asks for default grids the stored columns are ignored but the default
        // order field is kept. GravaLayouts stops on the same setting, so the stored row is not
        // overwritten with the default columns.
        if (restauraGrid) {
            RestauraColunasPadrao(grid);
            continue;
        }
        // The list holds its own copy of the record by now, so the direction goes into that copy.
        // An empty value leaves the record's initial direction.
        if (!linha.tpi.isEmpty())
            m_listGrid.last().fIndexGrid = linha.tpi;
        // A row with only the legacy stream of the old program carries no layout we can read.
        if (linha.ccu.trimmed().isEmpty())
            continue;
        // Text that cannot be read costs only this grid its layout: the user is told, the default
        // columns come in and the loop goes on.
        const Result<QList<TFieldsDTO>> elementos = GridLayout::LeJson(linha.ccu);
        if (!elementos) {
            Messages::information(kErroRestauracao);
            RestauraColunasPadrao(grid);
            continue;
        }
        QList<TColumn> colunas = GridLayout::ColunasDoLayout(elementos.value(), grid->DataSource());
        // Hidden columns are dropped while walking, so i counts visible ones. With A visible, B
        // hidden and C visible, B is removed at 1, C moves to 1, and a default order on C gives
        // SetIndiceOrdem(1). The hook runs before SetColumns, so an override still finds the
        // grid's earlier columns.
        for (int i = 0; i < colunas.size();) {
            if (colunas[i].FieldName.trimmed() == registro.fOrdemDefault && !registro.fOrdemDefault.isEmpty())
                SetIndiceOrdem(i);
            if (colunas[i].Visible)
                ++i;
            else
                colunas.removeAt(i);
        }
        grid->SetColumns(colunas);
    }
    // Chosen after the loop, so the page hooks find the columns and the default order already in
    // place.
    if (!mWhereOrigem.isEmpty())
        SetPaginaCadastro();
    else
        SetPaginaPesquisa();
}

// Stores columns, default order and direction under form class, grid name and user, the same key
// RestauraLayouts reads; renaming a class or a grid therefore loses its stored layout. The records
// are cleared on every way out.
void TFormZelto::GravaLayouts()
{
    if (!conectado() || !podeConfigurar() || m_dm->Sistema().GetRestauraGrid()) {
        m_listGrid.clear();
        return;
    }
    const int usuario = GridLayout::ChaveUsuario(usuarioAtual());
    for (TDBGrid *grid : findChildren<TDBGrid *>()) {
        TListGrid *registro = ListGridDe(grid);
        // A closed dataset or a grid with no columns has nothing worth keeping, and writing it
        // would replace a good stored layout with an empty one.
        if (!registro || !grid->DataSource() || !grid->DataSource()->Active() || grid->ColumnCount() == 0)
            continue;
        // The catch sits inside the loop so that a database error on one grid leaves the others to
        // be saved and the screen to close.
        try {
            TelaLayoutStore(m_dm->Conexao())
                .Grava(nomeClasse(this), grid->objectName(), usuario,
                       GridLayout::EscreveJson(GridLayout::ElementosDasColunas(grid->Columns())),
                       registro->fOrdemDefault, registro->fIndexGrid);
        } catch (const FbError &) {
            Messages::caughtError();
        }
    }
    m_listGrid.clear();
}

// Matches by object name, so grids need distinct names within a screen; with equal names the first
// record answers for both. The pointer goes into m_listGrid and is valid only until that list
// changes.
TListGrid *TFormZelto::ListGridDe(const TDBGrid *grid)
{
    if (!grid)
        return nullptr;
    for (TListGrid &l : m_listGrid)
        if (l.fDBGrid == grid->objectName())
            return &l;
    return nullptr;
}

// The form's own focus widget is tried first, then the application's if it lies inside this form,
// and last the grid of the latest popup. The result is null when no grid has focus and no menu was
// opened, so callers must test it.
TDBGrid *TFormZelto::GridAtivo() const
{
    if (auto *g = qobject_cast<TDBGrid *>(focusWidget()))
        return g;
    if (auto *g = qobject_cast<TDBGrid *>(QApplication::focusWidget()); g && isAncestorOf(g))
        return g;
    return m_gridMenu;
}

// Resolves the grid, then its dataset, then the column's field, and leaves quietly when one is
// missing or cannot be sorted. BuscaCampo remembers the sorted field by name, so the sort mark can
// be found again after the columns are replaced.
void TFormZelto::OrdenaColuna(int column, TClientDataSet *clientDataSet, TDBGrid *dbGrid)
{
    if (fDesconsideraConfiguraGrid)
        return;
    TDBGrid *grid = dbGrid ? dbGrid : GridAtivo();
    if (!grid)
        return;
    TClientDataSet *ds = clientDataSet ? clientDataSet : grid->DataSource();
    if (!ds || !ds->Active() || grid->ColumnCount() == 0)
        return;
    TField *field = grid->ColumnField(column);
    if (!FormZeltoRules::CampoOrdenavel(field))
        return;
    try {
        BuscaCampo = field->FieldName();
        BuscaTipo = field->DataType();
        // Only the first sort of the screen uses the grid's saved direction; without a record it
        // is "C", ascending. It must run before OrdemDescendente, which raises mPrimeiraVez by
        // reference.
        if (mPrimeiraVez == 0) {
            const TListGrid *registro = ListGridDe(grid);
            OrdemDefault = registro ? registro->fOrdemDefault : QString();
            IndexGrid = registro ? registro->fIndexGrid : QStringLiteral("C");
        }
        // The index name is read before AplicaOrdem changes it, because the current index tells
        // whether this click reverses the order.
        const bool descendente = FormZeltoRules::OrdemDescendente(mPrimeiraVez, IndexGrid, ds->IndexName(), BuscaCampo);
        FormZeltoRules::AplicaOrdem(*ds, BuscaCampo, descendente);
        grid->SetSortColumn(column);
        grid->SetSelectedIndex(column);
    } catch (const EDatabaseError &) {
        Messages::information(kErroRestauracao);
        RestauraColunasPadrao(grid);
    }
}

// Replaces only the columns and the sort mark; the dataset keeps its index. The mark goes to the
// position BuscaCampo has among the new columns, or to -1 when nothing was sorted or the field is
// absent.
void TFormZelto::RestauraColunasPadrao(TDBGrid *dbGrid)
{
    if (!dbGrid || !dbGrid->DataSource())
        return;
    const QList<TColumn> colunas = GridLayout::ColunasPadrao(*dbGrid->DataSource());
    dbGrid->SetColumns(colunas);
    int ordem = -1;
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas[i].FieldName == BuscaCampo && !BuscaCampo.isEmpty())
            ordem = i;
    dbGrid->SetSortColumn(ordem);
}

bool TFormZelto::ExcelInstalado()
{
    // The spreadsheet is written by the program itself.
    return true;
}

// Worked out at every opening, since the grid in focus and the fields of its dataset may differ
// from the last time.
void TFormZelto::PopTelaPopup()
{
    TDBGrid *grid = GridAtivo();
    TClientDataSet *ds = grid ? grid->DataSource() : nullptr;
    ExportaExcelGrade->setEnabled(ds && FormZeltoRules::TemGrade(*ds, grid->Tag()));
}

void TFormZelto::PopColunaClick()
{
    TDBGrid *grid = GridAtivo();
    if (!grid)
        return;
    TClientDataSet lista;
    if (TFrmAddColuna::Executa(this, m_dm, GetTabelaPadrao(), grid, lista))
        aplicaSeletor(grid, lista);
}

// The columns may have moved or gone, so the sorted field is searched by name and marked at its
// new position.
void TFormZelto::aplicaSeletor(TDBGrid *grid, TClientDataSet &lista)
{
    QList<TColumn> colunas = GridLayout::ColunasDoSeletor(lista);
    grid->SetColumns(colunas);
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas[i].FieldName == BuscaCampo && !BuscaCampo.isEmpty())
            grid->SetSortColumn(i);
    // A dataset tag larger than the number of columns now shown is cleared: tag 5 with 4 columns
    // becomes 0, with 5 columns it stays 5.
    if (grid->DataSource() && grid->ColumnCount() < grid->DataSource()->Tag())
        grid->DataSource()->SetTag(0);
}

// Changes only the grid's record, for the selected column; the rows on screen keep their order,
// and the choice reaches the database when GravaLayouts runs. Calculated fields are refused, as
// they are for sorting. OrdemDescendente takes "C" as ascending and anything else as descending.
void TFormZelto::ordemDefault(const QString &direcao)
{
    TDBGrid *grid = GridAtivo();
    const TField *field = grid ? grid->ColumnField(grid->SelectedIndex()) : nullptr;
    TListGrid *registro = ListGridDe(grid);
    if (!field || field->Calculated() || !registro)
        return;
    registro->fOrdemDefault = field->FieldName().trimmed();
    registro->fIndexGrid = direcao;
}

void TFormZelto::OrdemDefaut1Click() { ordemDefault(QStringLiteral("C")); }
void TFormZelto::OrdemDefaultDecrescente1Click() { ordemDefault(QStringLiteral("D")); }
void TFormZelto::PopRestaurarClick() { RestauraColunasPadrao(GridAtivo()); }

void TFormZelto::MenSelectClick()
{
    TDBGrid *grid = GridAtivo();
    TClientDataSet *ds = grid ? grid->DataSource() : nullptr;
    TDataSetProvider *provider = ds ? ds->Provider() : nullptr;
    // A detail dataset may have no provider of its own; the SQL copied is then its master's.
    if (!provider && ds && ds->MasterSource())
        provider = ds->MasterSource()->Provider();
    if (!provider || provider->SQL().isEmpty()) {
        Messages::warning(QStringLiteral("CDS Sem SQL para copiar."));
        return;
    }
    QGuiApplication::clipboard()->setText(provider->SQL());
}

// The bar is optional and found by object name, so a screen without one simply shows no progress.
// The maximum is at least 1 because QProgressBar shows a busy animation when minimum and maximum
// are both 0.
void TFormZelto::mostraProgresso(bool visivel, int maximo)
{
    if (auto *barra = findChild<QProgressBar *>(QStringLiteral("PBExecucao"))) {
        barra->setValue(0);
        barra->setMaximum(std::max(maximo, 1));
        barra->setVisible(visivel);
    }
}

void TFormZelto::MenExportaExcelClick()
{
    TDBGrid *grid = GridAtivo();
    TClientDataSet *ds = grid ? grid->DataSource() : nullptr;
    const QString aviso = FormZeltoRules::VerificaDadosExportacao(ds);
    if (!aviso.isEmpty()) {
        Messages::warning(aviso);
        return;
    }
    if (!grid)
        return;
    if (Messages::confirm(QStringLiteral("Exportar dados para planilha excel?"))) {
        mostraProgresso(true, ds->RecordCount());
        ExportaGridExcel(windowTitle(), grid);
    }
    // Also runs after a refused confirmation, so the bar never stays visible.
    mostraProgresso(false, 0);
}

// Exports through a copy, so titles, order and choice of columns come from the grid while the
// screen's dataset keeps its own field settings. The copy need only live until the call returns,
// as the file is written by then.
QString TFormZelto::ExportaGridExcel(const QString &titulo, TDBGrid *dbGrid)
{
    if (!ExcelInstalado()) {
        Messages::information(QStringLiteral("Excel não instalado, favor verificar!"));
        return QString();
    }
    if (!dbGrid || !dbGrid->DataSource())
        return QString();
    TClientDataSet copia;
    FormZeltoRules::MontaCopiaGrid(*dbGrid->DataSource(), dbGrid->Columns(), copia);
    return ExportaDataSetExcel(titulo, &copia);
}

QString TFormZelto::ExportaDataSetExcel(const QString &titulo, TClientDataSet *dataSet)
{
    if (!ExcelInstalado()) {
        Messages::information(QStringLiteral("Excel não instalado, favor verificar!"));
        return QString();
    }
    const QString permissao = FormZeltoRules::VerificaPermissaoExportacao(usuarioAtual());
    if (!permissao.isEmpty()) {
        Messages::information(permissao);
        return QString();
    }
    if (!dataSet)
        return QString();
    XlsxWriter planilha;
    const QString nome = FormZeltoRules::NomePlanilha(titulo);
    planilha.SetNomePlanilha(nome);
    // Comes before the three layout getters, so a descendant can prepare here what they return.
    AntesExportarExcel();
    FormZeltoRules::LayoutExcel layout;
    layout.linhaInicial = GetLinhaInicialExcel();
    layout.linhaTitulo = GetLinhaTituloExcel();
    layout.deslocamentoLinha = GetDeslocamentoLinhaExcel();
    FormZeltoRules::PreencheExcel(*dataSet, planilha, layout);
    // NomePlanilha has already taken out : / ? [ ] and #; these are the other characters Windows
    // refuses in a file name. A title such as Vendas: "A" 1/2 becomes Vendas "A" 12 and then
    // Vendas A 12.
    QString base = nome.trimmed();
    for (const QChar c : {u'\\', u'*', u'"', u'<', u'>', u'|'})
        base.remove(c);
    // Reached when the title is blank or made up only of removed characters.
    if (base.isEmpty())
        base = QStringLiteral("Planilha");
    // The user's temporary documents folder is the till's own, known through the module.
    if (!m_dm)
        PDV_SERVICO_AUSENTE("módulo de dados");
    // The time goes down to milliseconds, so exporting the same title twice in a second still
    // gives two files and does not hit one that is open in the spreadsheet program.
    const QString arquivo = QDir(m_dm->Sistema().GetPathUserSistemaDocmentsTemp())
                                .filePath(base + Relogio::agora().toString(QStringLiteral("_yyyyMMdd_hhmmss_zzz"))
                                          + QStringLiteral(".xlsx"));
    if (const Result<> gravou = planilha.Grava(arquivo); !gravou) {
        Messages::error(gravou.message());
        return QString();
    }
    // Set only after a successful write; a failed export leaves the path of the previous one.
    UltimaExportacao = arquivo;
    abreArquivoExportado(arquivo);
    return arquivo;
}

// Asks before building, because MontaDataSetGrade walks the whole dataset. The progress maximum
// comes from the built dataset and so includes the header rows added between grids.
void TFormZelto::ExportaExcelGradeClick()
{
    TDBGrid *grid = GridAtivo();
    TClientDataSet *ds = grid ? grid->DataSource() : nullptr;
    if (!ds || !ds->Active())
        return;
    if (!Messages::confirm(QStringLiteral("Exportar dados para planilha excel?")))
        return;
    TClientDataSet grade;
    FormZeltoRules::MontaDataSetGrade(*ds, grid->Columns(), grade);
    mostraProgresso(true, grade.RecordCount());
    ExportaDataSetExcel(windowTitle(), &grade);
    mostraProgresso(false, 0);
    grade.Close();
}

void TFormZelto::MenCopiarColunaClick()
{
    if (TDBGrid *grid = GridAtivo())
        QGuiApplication::clipboard()->setText(grid->SelectedText());
}

// The file is an HTML page written by ExportaHTML, which reports its path in gravado; nothing is
// opened when it fails.
void TFormZelto::MenSalvaTClientDataSetClick()
{
    TDBGrid *grid = GridAtivo();
    if (!grid || !grid->DataSource())
        return;
    QString gravado;
    if (ExportaHTML(*grid->DataSource(), QString(), &gravado))
        abreArquivoExportado(gravado);
}

// Opens TFrmImpressao without showing it, uses its list of templates to settle on one, and then
// has that same dialog print the job. A code that is not a number becomes 0.
void TFormZelto::ImprimeDocto(const QString &codigoDocto, TClientDataSet *dsItens, TClientDataSet *dsTotalizador,
                              const QString &masterFields, TClientDataSet *dsSubItens, const QString &filtros,
                              const QString &titulo)
{
    TConfiguraImpressao job;
    job.fCodigoDocto = codigoDocto.toInt();
    job.fDSItens = dsItens;
    job.fDSSubItens = dsSubItens;
    job.fDSTotalizador = dsTotalizador;
    job.FMasterFields = masterFields;
    job.fFiltros = filtros;
    job.fTitulo = titulo;

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the cursor back on every return. Override cursors are stacked, so each restore made
    // below for a message or dialog must be followed by a new set, or this destructor would remove
    // one too many.
    struct Cursor {
        ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } volta;
    TParImprimeCDSTela sub;
    TParametro parametro;
    parametro.Parametro = QString::number(job.fCodigoDocto);
    parametro.AOwner = this;
    parametro.Parametro2 = QStringLiteral("modelo");
    parametro.SubParametro = &sub;
    TAberturaTela semMostrar;
    semMostrar.abrirTela = false;
    QWidget *dialogo = TFormulario::Abre(QStringLiteral("TFrmImpressao"), parametro, semMostrar);
    if (!dialogo)
        return;
    // Declared after sub and parametro, so the dialog is destroyed before the parameter objects it
    // was opened with.
    std::unique_ptr<QWidget> dono(dialogo);
    TClientDataSet *modelos = dialogo->findChild<TClientDataSet *>(QStringLiteral("CDSRelatorio"));
    if (modelos && modelos->Active() && modelos->IsEmpty()) {
        QGuiApplication::restoreOverrideCursor();
        Messages::information(QStringLiteral("Documento %1 não cadastrado!").arg(job.fCodigoDocto));
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // A single template is taken without asking; with several the dialog is shown and must be
    // accepted.
    bool escolhido = modelos && modelos->Active() && modelos->RecordCount() == 1;
    if (!escolhido) {
        auto *janela = qobject_cast<QDialog *>(dialogo);
        QGuiApplication::restoreOverrideCursor();
        escolhido = janela && Messages::execModal(janela) == QDialog::Accepted;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (!escolhido || !modelos || !modelos->Active() || modelos->IsEmpty())
        return;
    // Read after the dialog, because the current record of CDSRelatorio is the operator's choice.
    job.fCodigoDocto = modelos->FieldByName(QStringLiteral("DOC_DOT"))->AsInteger();
    job.fCodigoRelatorio = modelos->FieldByName(QStringLiteral("DOC_COD"))->AsInteger();
    // The method is called by name, so this code needs no header of the dialog. The direct
    // connection makes it run before returning, which the pointer to the local job requires.
    QMetaObject::invokeMethod(dialogo, "ImprimeDocumento", Qt::DirectConnection, Q_ARG(TConfiguraImpressao *, &job),
                              Q_ARG(bool, false));
}

void TFormZelto::ConfiguraDocumento(const QString &codigoDocto, TClientDataSet *dsImpressao,
                                    TClientDataSet *dsTotalizador, const QString &masterFields,
                                    TClientDataSet *dsSubImpressao)
{
    // A screen without a module is treated like one outside development and asks for the password
    // too.
    if (!m_dm || !m_dm->Sistema().SetorDesenvolvimento()) {
        InputRequest pedido;
        pedido.caption = QStringLiteral("Favor informar a senha da zelto.");
        pedido.prompt = QStringLiteral("Digite sua senha:");
        pedido.passwordChar = QLatin1Char('*');
        const InputReply resposta = Messages::input(pedido);
        // An installation without a support password never opens the editor.
        const QString senha = installationCredential(InstallationCredential::SupportPassword);
        if (!resposta.accepted || senha.isEmpty() || resposta.text.toUpper() != senha)
            return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TParImprimeCDSTela sub;
    sub.DSImpressao = dsImpressao;
    sub.DSSubImpressao = dsSubImpressao;
    sub.DSTotalizador = dsTotalizador;
    sub.MasterFields = masterFields;
    TParametro parametro;
    parametro.Parametro2 = codigoDocto;
    parametro.Parametro3 = QStringLiteral("T");
    parametro.AOwner = this;
    parametro.SubParametro = &sub;
    QGuiApplication::restoreOverrideCursor();
    // The result is deleted at once, and deleting null does nothing if the screen did not open.
    delete TFormulario::Abre(QStringLiteral("TFrmCadDocumento"), parametro);
    TFormulario::DesregistrarClasse(QStringLiteral("TFrmCadDocumento"));
}
