/*
 * Holds the rules for sorting and exporting that need no screen, plus the print job's file name
 * and indexes. A grid export passes through MontaCopiaGrid or MontaDataSetGrade, which build a new
 * dataset with visible fields for the sheet and hidden ones for the rest, and PreencheExcel then
 * writes the visible ones row by row. The two sides agree on the field GRUPOEXCEL, which marks
 * rows to be set in bold. Walks over a source dataset are wrapped in Restaura, so the user's
 * current record survives them.
 */
#include <framework/formzelto_rules.h>

#include <core/clientdataset.h>
#include <framework/xlsxwriter.h>

#include <QtCore/QSet>

namespace {

// Values as a worksheet takes them: numbers stay numbers, money as a number.
QVariant valorPlanilha(const TField *f)
{
    // A null gives an empty cell instead of a 0 or an empty date.
    if (f->IsNull())
        return QVariant();
    switch (f->DataType()) {
    case ftInteger:
    case ftLargeint:
        return f->AsLargeInt();
    case ftCurrency:
    case ftFloat:
        return f->AsFloat();
    case ftDate:
        return f->AsDate();
    default:
        return f->DisplayText();
    }
}

// Holds the dataset's place during a walk: notes the record and freezes the controls, then undoes
// both when the scope ends, also on an exception. Without it the grid on screen would scroll along
// and end on the last record. It keeps a reference, so the dataset must outlive it.
struct Restaura {
    TClientDataSet &ds;
    TBookmark marca;
    explicit Restaura(TClientDataSet &d) : ds(d), marca(d.GetBookmark()) { ds.DisableControls(); }
    ~Restaura()
    {
        if (marca && ds.BookmarkValid(marca))
            ds.GotoBookmark(marca);
        ds.EnableControls();
    }
};

// Copies the definition and look of a field, not its value or its visibility. It has to run before
// CreateDataSet, which fixes the structure.
TField *copiaCampo(TClientDataSet &destino, const TField *f)
{
    TField *n = destino.AddField(f->FieldName(), f->DataType(), f->Size());
    n->SetDisplayLabel(f->DisplayLabel());
    n->SetDisplayWidth(f->DisplayWidth());
    n->SetDisplayFormat(f->DisplayFormat());
    n->SetEditMask(f->EditMask());
    return n;
}

// Prefixes of the quantity fields by size; with a two-digit number they give names such as
// PRO_Q01. The order counts, because MontaDataSetGrade lets a later prefix win over an earlier
// one.
const char *const kQuantidades[] = {"PRL_Q", "POS_Q", "RPI_Q", "PRO_Q"};

QString doisDigitos(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

} // namespace

namespace FormZeltoRules {

// Refuses what cannot serve as an index field here: no field, calculated fields and memos. A
// dataset named CDSCADASTROSELECAO, in any letter case, is not sorted at all.
bool CampoOrdenavel(const TField *field)
{
    if (!field || field->Calculated() || field->FieldKind() == fkInternalCalc || field->DataType() == ftMemo)
        return false;
    return field->DataSet() && field->DataSet()->Name().toUpper() != QLatin1String("CDSCADASTROSELECAO");
}

// The first call follows the saved direction, later ones turn the order around. With "C" and field
// NOME the first call gives ascending; the next finds CrescenteNOME in use and gives descending;
// the third finds DecrescenteNOME and gives ascending again. Another field always starts ascending
// after the first call. The counter goes up on every call.
bool OrdemDescendente(int &primeiraVez, const QString &indexGrid, const QString &indiceAtual, const QString &campo)
{
    if (primeiraVez == 0) {
        ++primeiraVez;
        return indexGrid != QLatin1String("C");
    }
    ++primeiraVez;
    return indiceAtual.compare(QStringLiteral("Crescente") + campo, Qt::CaseInsensitive) == 0;
}

// The index name carries direction and field, so a repeated sort finds its index by name and does
// not build it again.
void AplicaOrdem(TClientDataSet &dataSet, const QString &campo, bool descendente)
{
    const QString nome = (descendente ? QStringLiteral("Decrescente") : QStringLiteral("Crescente")) + campo;
    if (!dataSet.HasIndex(nome))
        dataSet.AddIndex(nome, campo, descendente ? ixDescending : 0, descendente ? campo : QString());
    dataSet.SetIndexName(nome);
    // Keeps the number of indexes low by dropping the first listed one, at most one per call. The
    // new index is already selected, so the one in use is not removed: with CrescenteA,
    // DecrescenteA and CrescenteB listed and CrescenteB chosen, CrescenteA goes.
    const QStringList nomes = dataSet.IndexNames();
    if (nomes.size() > 2 && nomes.first() != nome)
        dataSet.DeleteIndex(nomes.first());
}

QString VerificaDadosExportacao(const TClientDataSet *dataSet)
{
    // Any state but browse is refused, so a closed dataset or a record still being edited gives
    // the same warning as an empty one. An empty result means no objection.
    if (dataSet && (dataSet->State() != dsBrowse || dataSet->IsEmpty()))
        return QStringLiteral("Sem informações para exportar.");
    return QString();
}

QString VerificaPermissaoExportacao(const TClientDataSet *qryAcesso)
{
    const TField *f = qryAcesso && qryAcesso->Active() ? qryAcesso->FindField(QStringLiteral("USU_EXEL")) : nullptr;
    if (f && f->AsString() == QLatin1String("N"))
        return QStringLiteral("Usuário sem permissão para exportação de dados!");
    return QString();
}

QString NomePlanilha(const QString &titulo)
{
    // Excel allows 31 characters in a sheet name. The cut comes before the removal, so the result
    // may be shorter than 30; "Vendas 1/2" becomes "Vendas 12".
    QString nome = titulo.left(30);
    for (const QChar c : {u':', u'/', u'?', u'[', u']', u'#'})
        nome.remove(c);
    return nome;
}

// Writes titles and records strictly downwards, since rows are only appended. Positions are
// therefore reached by adding empty rows, and only fields marked visible become columns.
void PreencheExcel(TClientDataSet &dataSet, XlsxWriter &planilha, const LayoutExcel &layout)
{
    std::vector<TField *> campos;
    for (int i = 0; i < dataSet.FieldCount(); ++i)
        if (dataSet.Fields(i)->Visible())
            campos.push_back(dataSet.Fields(i));
    // Text that is not a number converts to 0 and is raised to row 1.
    const int linhaTitulo = std::max(layout.linhaTitulo.toInt(), 1);
    // Rows before the title line stay empty, as the worksheet leaves them.
    for (int r = 1; r < std::max(layout.linhaInicial, 1); ++r)
        planilha.AdicionaLinha({});
    QVariantList titulos;
    for (TField *f : campos)
        titulos << f->DisplayLabel();
    // Linhas() + 1 is the row about to be written, so the titles are bold only when they land on
    // the title row.
    planilha.AdicionaLinha(titulos, planilha.Linhas() + 1 == linhaTitulo);

    Restaura volta(dataSet);
    const TField *grupo = dataSet.FindField(QStringLiteral("GRUPOEXCEL"));
    dataSet.First();
    while (!dataSet.Eof()) {
        QVariantList linha;
        for (TField *f : campos)
            linha << valorPlanilha(f);
        bool negrito = false;
        // A group field sets whole rows in bold: a number does so when it is 0, a text when it is
        // not empty. The "Grade" rows of MontaDataSetGrade use the text form.
        if (grupo) {
            if (grupo->DataType() == ftInteger || grupo->DataType() == ftLargeint)
                negrito = !grupo->IsNull() && grupo->AsInteger() == 0;
            else
                negrito = !grupo->AsString().isEmpty();
        }
        // Record n belongs at row n + deslocamento of the title's row 1.
        const int alvo = dataSet.RecNo() + layout.deslocamentoLinha;
        // With an offset of 3, record 1 aims at row 4 and rows 2 and 3 are filled with empty ones.
        // When the sheet is already past the target, nothing is added and the record takes the
        // next row.
        while (planilha.Linhas() + 1 < alvo)
            planilha.AdicionaLinha({});
        planilha.AdicionaLinha(linha, negrito || alvo == linhaTitulo);
        dataSet.Next();
    }
}

// Builds the copy in two passes: first the visible grid columns, in the grid's order and with its
// titles, then the remaining fields as hidden ones. The hidden ones keep fields such as GRUPOEXCEL
// available to PreencheExcel. Blobs are left out of both, and a field shown in two columns is
// copied once.
void MontaCopiaGrid(TClientDataSet &origem, const QList<TColumn> &colunas, TClientDataSet &copia)
{
    copia.Close();
    copia.ClearFields();
    QSet<QString> usados;
    std::vector<std::pair<TField *, const TField *>> pares;
    for (const TColumn &c : colunas) {
        const TField *f = origem.FindField(c.FieldName);
        if (!f || !c.Visible || f->DataType() == ftBlob || usados.contains(f->FieldName()))
            continue;
        usados.insert(f->FieldName());
        TField *n = copiaCampo(copia, f);
        if (!c.Title.isEmpty())
            n->SetDisplayLabel(c.Title);
        pares.emplace_back(n, f);
    }
    for (int i = 0; i < origem.FieldCount(); ++i) {
        const TField *f = origem.Fields(i);
        if (f->DataType() == ftBlob || usados.contains(f->FieldName()))
            continue;
        TField *n = copiaCampo(copia, f);
        n->SetVisible(false);
        pares.emplace_back(n, f);
    }
    // All fields must exist by now; the pairs then carry each record across without looking up
    // names.
    copia.CreateDataSet();
    Restaura volta(origem);
    origem.First();
    while (!origem.Eof()) {
        copia.Append();
        for (auto &[n, f] : pares)
            n->SetValue(f->Value());
        copia.Post();
        origem.Next();
    }
    copia.First();
}

// A grid tagged 1 counts as having sizes without further test. Otherwise the dataset needs both a
// quantity field for size 01 and a source of size labels, PRO_GRD or GRD_G01.
bool TemGrade(const TClientDataSet &dataSet, int gridTag)
{
    if (gridTag == 1)
        return true;
    bool quantidade = dataSet.FindField(QStringLiteral("MOI_Q01"));
    for (const char *p : kQuantidades)
        quantidade = quantidade || dataSet.FindField(QLatin1String(p) + QStringLiteral("01"));
    const bool grade = dataSet.FindField(QStringLiteral("PRO_GRD")) || dataSet.FindField(QStringLiteral("GRD_G01"));
    return quantidade && grade;
}

// Turns a list with up to 14 sizes per row into a sheet grouped by size set. Each row gets its
// labels packed into one text, the index brings equal texts together, and header rows are added
// wherever the set changes. The walk over the source and the later walk over the result are
// separate, because the groups are known only after sorting.
void MontaDataSetGrade(TClientDataSet &origem, const QList<TColumn> &colunas, TClientDataSet &grade)
{
    grade.Close();
    grade.ClearFields();
    // Sort keys only: the row's position in the source, and 0 for a header or 1 for an item.
    grade.AddField(QStringLiteral("ORDEMCDSGRID"), ftInteger)->SetVisible(false);
    grade.AddField(QStringLiteral("ORDEMEXCEL"), ftInteger)->SetVisible(false);
    QSet<QString> usados;
    std::vector<std::pair<TField *, const TField *>> pares;
    for (const TColumn &c : colunas) {
        const TField *f = origem.FindField(c.FieldName);
        // The source's size labels are skipped because the fields of the same names added below
        // hold quantities as text.
        if (!f || !c.Visible || f->DataType() == ftBlob || usados.contains(f->FieldName()) || f->FieldName().startsWith(QLatin1String("GRD_G")))
            continue;
        usados.insert(f->FieldName());
        TField *n = copiaCampo(grade, f);
        if (!c.Title.isEmpty())
            n->SetDisplayLabel(c.Title);
        pares.emplace_back(n, f);
    }
    grade.AddField(QStringLiteral("GRUPOEXCEL"), ftString, 20)->SetDisplayLabel(QStringLiteral("Grade"));
    std::vector<TField *> tamanhos;
    for (int t = 1; t <= 14; ++t) {
        const QString nome = QStringLiteral("GRD_G") + doisDigitos(t);
        const TField *f = origem.FindField(nome);
        tamanhos.push_back(grade.AddField(nome, ftString, std::max(f ? f->Size() : 10, 10)));
        // Marks the name as taken, or the last pass would add the source's label field a second
        // time.
        usados.insert(nome);
    }
    // Room for the 14 labels of 3 characters each, 42 in all.
    grade.AddField(QStringLiteral("DESCRICAOGRUPOEXCEL"), ftString, 52)->SetVisible(false);
    for (int i = 0; i < origem.FieldCount(); ++i) {
        const TField *f = origem.Fields(i);
        if (f->DataType() == ftBlob || usados.contains(f->FieldName()))
            continue;
        TField *n = copiaCampo(grade, f);
        n->SetVisible(false);
        pares.emplace_back(n, f);
    }
    grade.CreateDataSet();
    TField *ordemGrid = grade.FieldByName(QStringLiteral("ORDEMCDSGRID"));
    TField *ordemExcel = grade.FieldByName(QStringLiteral("ORDEMEXCEL"));
    TField *grupo = grade.FieldByName(QStringLiteral("GRUPOEXCEL"));
    TField *descricao = grade.FieldByName(QStringLiteral("DESCRICAOGRUPOEXCEL"));

    {
        Restaura volta(origem);
        origem.First();
        while (!origem.Eof()) {
            grade.Append();
            ordemGrid->SetAsInteger(origem.RecNo());
            ordemExcel->SetAsInteger(1);
            for (auto &[n, f] : pares)
                n->SetValue(f->Value());
            QString rotulos;
            for (int t = 1; t <= 14; ++t) {
                const TField *g = origem.FindField(QStringLiteral("GRD_G") + doisDigitos(t));
                // Each label takes exactly three places: P, M, GG and an empty one give
                // "P--M--GG----". A longer label is cut, so UNICO becomes UNI, and sets that agree
                // in the first three characters of every label share a group.
                rotulos += ((g ? g->AsString() : QString()) + QStringLiteral("---")).left(3);
            }
            descricao->SetAsString(rotulos);
            // The last prefix the row has wins.
            QString prefixo = QStringLiteral("MOI_Q");
            for (const char *p : kQuantidades)
                if (origem.FindField(QLatin1String(p) + QStringLiteral("01")))
                    prefixo = QLatin1String(p);
            for (int t = 1; t <= 14; ++t) {
                const TField *q = origem.FindField(prefixo + doisDigitos(t));
                const int quantidade = q ? q->AsInteger() : 0;
                // A missing field, zero or a negative quantity leaves the cell blank.
                tamanhos[size_t(t - 1)]->SetAsString(quantidade >= 1 ? QString::number(quantidade) : QString());
            }
            grade.Post();
            origem.Next();
        }
    }
    // Groups by size set, puts the header (0) ahead of the items (1) and keeps the source's order
    // inside each group.
    grade.AddIndex(QStringLiteral("GRADE"), QStringLiteral("DESCRICAOGRUPOEXCEL;ORDEMEXCEL;ORDEMCDSGRID"));
    grade.SetIndexName(QStringLiteral("GRADE"));

    // Takes label t back out of the packed text: for t = 3 it reads three characters from position
    // 6, "GG-", and drops the filler.
    auto chunks = [](const QString &d, int t) {
        QString c = d.mid((t - 1) * 3, 3);
        c.remove(QLatin1Char('-'));
        return c;
    };
    grade.First();
    // The first group's labels become the column titles, which is why that group gets no header
    // row of its own.
    if (!grade.Eof()) {
        const QString primeira = descricao->AsString();
        for (int t = 1; t <= 14; ++t) {
            const QString c = chunks(primeira, t);
            tamanhos[size_t(t - 1)]->SetDisplayLabel(c.isEmpty() ? QStringLiteral("  ") : c);
        }
    }
    // Header rows before every grid that differs from the previous row's.
    std::vector<QString> novas;
    QString anterior;
    bool primeiro = true;
    while (!grade.Eof()) {
        const QString d = descricao->AsString();
        if (!primeiro && d != anterior)
            novas.push_back(d);
        anterior = d;
        primeiro = false;
        grade.Next();
    }
    for (const QString &d : novas) {
        grade.Append();
        // This text makes PreencheExcel set the row in bold. The index moves the row to the top of
        // its group although it is appended last.
        grupo->SetAsString(QStringLiteral("Grade"));
        descricao->SetAsString(d);
        ordemExcel->SetAsInteger(0);
        for (int t = 1; t <= 14; ++t)
            tamanhos[size_t(t - 1)]->SetAsString(chunks(d, t));
        grade.Post();
    }
    grade.First();
}

} // namespace FormZeltoRules

QString TConfiguraImpressao::FileName() const
{
    // These two documents have fixed names, whatever the report code. The others combine both
    // codes padded to three digits: document 7 with report 12 gives PDV007_012, and longer codes
    // are not cut.
    if (fCodigoDocto == 128)
        return QStringLiteral("128_CABECALHO_DOCUMENTOS");
    if (fCodigoDocto == 129)
        return QStringLiteral("129_RODAPE_DOCUMENTOS");
    return QStringLiteral("PDV%1_%2").arg(fCodigoDocto, 3, 10, QLatin1Char('0')).arg(fCodigoRelatorio, 3, 10, QLatin1Char('0'));
}

TConfiguraImpressao::TConfiguraImpressao()
    : m_email(std::make_unique<TEmailImpressao>()),
      m_cdsItens(std::make_unique<TClientDataSet>()),
      m_cdsSubItens(std::make_unique<TClientDataSet>()),
      m_cdsEtiqueta(std::make_unique<TClientDataSet>())
{
    // The public pointers start on datasets the job owns, so they must not be deleted by whoever
    // uses them and end with the job.
    fCDSItens = m_cdsItens.get();
    fCDSSubItens = m_cdsSubItens.get();
    fCDSEtiqueta = m_cdsEtiqueta.get();
}

TConfiguraImpressao::~TConfiguraImpressao() = default;

// Gives each open dataset directly under dono a descending index per stored field, named after it:
// NOME gets NOME_DESC. Older indexes are removed first, which clears the names for the new ones.
void TConfiguraImpressao::OrdenacaoDescrenteCDSs(QObject &dono)
{
    for (TClientDataSet *ds : dono.findChildren<TClientDataSet *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!ds->Active())
            continue;
        // The index in use keeps its definition, so the order the template sees stays.
        const QString emUso = ds->IndexName();
        for (const QString &nome : ds->IndexNames())
            if (nome.compare(emUso, Qt::CaseInsensitive) != 0)
                ds->DeleteIndex(nome);
        for (int i = 0; i < ds->FieldCount(); ++i) {
            const QString campo = ds->Fields(i)->FieldName();
            // Calculated fields get no index, in line with CampoOrdenavel. The descending order
            // comes from the last argument, which lists the fields to reverse, while the options
            // stay 0.
            if (!ds->Fields(i)->Calculated())
                ds->AddIndex(campo + QStringLiteral("_DESC"), campo, 0, campo);
        }
    }
}
