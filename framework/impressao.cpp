/*
 * Prints a stored document: it gathers the data as text records, adds the branch header and
 * parameters, renders the document's template and sends the pages to e-mail, a file, a preview or
 * a printer. TFrmImpressao::ImprimeDocumento drives this, and the kind's DOT_TIP decides whether
 * the data comes from SQL, from the screen's datasets or from built-in queries. Every source ends
 * in one ReportData, whose master records carry their detail rows, so the later steps are the same
 * for all. In designer mode the same data goes to the template editor instead. The services handed
 * in at registration supply the database, the output device and the optional helpers.
 */
#include <framework/impressao.h>
#include <platform/relogio.h>
#include <framework/impressaoamostra.h>
#include <framework/impressaoextratocaixa.h>
#include <framework/impressaofechamentocaixa.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/numberwords.h>
#include <core/reportengine.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <framework/formulario.h>
#include <framework/formzelto_rules.h>
#include <framework/parametro.h>
#include <framework/xlsxwriter.h>
#include <platform/mail/pdvmailsmtp.h>

#include <QtCore/QBuffer>
#include <QtCore/QMap>
#include <QtCore/QScopeGuard>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace {


// The kinds as numbers only: the list reaches the query as text.
QString listaTiposDocumento(const QString &tipos)
{
    // Each part must convert to a whole number or it is dropped: "3, 80,x" gives "3,80". When
    // nothing is left the result is empty, and CarregaDocumentos then skips its query, since "in
    // ()" is not valid SQL.
    QStringList numeros;
    for (const QString &parte : tipos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = parte.trimmed().toInt(&ok);
        if (ok)
            numeros << QString::number(n);
    }
    return numeros.join(QLatin1Char(','));
}

// A column's value as the report prints it: dates as the shop reads them, amounts with their
// column's decimals and thousands grouping, pictures left to the report's pictures.
QString textoColunaRelatorio(const QVariant &v, const FbColumn &coluna)
{
    // A null prints as nothing, not as 0 or a zero date. cabecalhoRelatorio relies on this when
    // the branch has no row: its columns still reach the template, with empty texts.
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight counts as "no time": 5 March at 00:00:00 prints as 05/03 and
        // the year, while one second later it prints with hours, minutes and seconds.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString();
    case QMetaType::Double:
        return FloatToStr(v.toDouble());
    default:
        break;
    }
    // Currency's type id is given at run time, so it cannot be a case label above. The column's
    // scale sets the decimals, whatever its sign: -2 gives ",0.00" and -3 gives ",0.000", while
    // anything beyond four places is held at four.
    if (v.typeId() == qMetaTypeId<Currency>())
        return FormatFloat(QStringLiteral(",0.") + QString(std::clamp(coluna.scale < 0 ? -coluna.scale : coluna.scale, 0, 4),
                                                           QLatin1Char('0')),
                           v.value<Currency>());
    return v.toString();
}

// A dataset's order: its fields with their direction (true: descending).
using OrdemDados = QList<QPair<QString, bool>>;

// One row on its way to the report: the values the order reads, and the record it prints.
struct LinhaRelatorio {
    // The raw values of the order's fields, in the order's own sequence, so that chave[i] belongs
    // to ordem[i]. They are kept beside the printed texts because those sort badly: as text
    // "10,00" comes before "9,00".
    QVariantList chave;
    ReportRecord registro;
};

int comparaValorOrdem(const QVariant &a, const QVariant &b)
{
    // Nulls sort before every value, and two nulls are equal. Ascending rows run null, 1, 2; a
    // descending field turns the result round, so they run 2, 1, null.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // One Currency side is enough to compare both as Currency, and the other side is converted
    // through a double. That way an amount can be ordered against an integer or a floating value.
    if (a.typeId() == qMetaTypeId<Currency>() || b.typeId() == qMetaTypeId<Currency>()) {
        const Currency x =
            a.typeId() == qMetaTypeId<Currency>() ? a.value<Currency>() : Currency::fromDouble(a.toDouble());
        const Currency y =
            b.typeId() == qMetaTypeId<Currency>() ? b.value<Currency>() : Currency::fromDouble(b.toDouble());
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // QVariant::compare answers "unordered" for values it cannot relate, such as types without a
    // common conversion. Those fall through to the caseless text comparison at the end.
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    if (o == QPartialOrdering::Equivalent)
        return 0;
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

QList<ReportRecord> ordenaLinhas(QList<LinhaRelatorio> linhas, const OrdemDados &ordem)
{
    if (!ordem.isEmpty())
        std::stable_sort(linhas.begin(), linhas.end(), [&](const LinhaRelatorio &x, const LinhaRelatorio &y) {
            // The first field that differs decides, and later fields matter only for ties. Because
            // the sort is stable, rows equal in every field stay as the statement or the dataset
            // delivered them. Equal rows must return false here, since std::stable_sort needs a
            // strict ordering; "not greater" in place of "less" would break that.
            for (int i = 0; i < ordem.size(); ++i) {
                const int c = comparaValorOrdem(x.chave.value(i), y.chave.value(i));
                if (c != 0)
                    return ordem[i].second ? c > 0 : c < 0;
            }
            return false;
        });
    QList<ReportRecord> registros;
    registros.reserve(linhas.size());
    // linhas is this function's own copy, so the records can be moved out of it and the keys are
    // dropped with it.
    for (LinhaRelatorio &l : linhas)
        registros << std::move(l.registro);
    return registros;
}

// The positions of the order's fields among the dataset's; a field the dataset lacks stops the
// print with the dataset's own error.
QList<int> posicoesOrdem(const QStringList &nomes, const OrdemDados &ordem)
{
    QList<int> posicoes;
    for (const auto &[campo, desc] : ordem) {
        Q_UNUSED(desc);
        // The names in `nomes` must already be in upper case, as both callers prepare them; only
        // the order's own field is raised here. With columns A, B, C and an order on c then a, the
        // result is 2, 0.
        const qsizetype i = nomes.indexOf(campo.toUpper());
        if (i < 0)
            throw EDatabaseError(DatabaseTexts::fieldNotFound(campo));
        posicoes << int(i);
    }
    return posicoes;
}

// Fields a document adds to each row from the row's values.
using CamposExtras = std::function<void(FbStatement &, ReportRecord &)>;

// The rows of a statement as report records, in the document's order for the dataset.
QList<ReportRecord> linhasConsulta(FbDatabase &db, const QString &sql, const OrdemDados &ordem = {},
                                   const QVariantMap &parametros = {}, const CamposExtras &extras = {},
                                   QList<FbColumn> *colunasLidas = nullptr)
{
    QList<LinhaRelatorio> linhas;
    FbStatement st(db.readTransaction(), sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    const QList<FbColumn> colunas = st.columns();
    // The columns are handed out before a row is read, so the caller knows them even when the
    // query finds nothing. The designer builds its sample rows from them in that case.
    if (colunasLidas)
        *colunasLidas = colunas;
    QStringList nomes;
    for (const FbColumn &c : colunas)
        nomes << c.name.toUpper();
    // Resolved once before the loop, so an order on a missing field stops the print even when the
    // query has no rows.
    const QList<int> posicoes = posicoesOrdem(nomes, ordem);
    while (st.next()) {
        LinhaRelatorio l;
        for (int i = 0; i < colunas.size(); ++i)
            l.registro.campos.insert(colunas[i].name, textoColunaRelatorio(st.value(i), colunas[i]));
        // The hook runs while the statement still stands on this row and after the plain columns
        // are in the record. It can therefore read raw values from the statement and add or
        // replace printed texts.
        if (extras)
            extras(st, l.registro);
        for (int p : posicoes)
            l.chave << st.value(p);
        linhas << std::move(l);
    }
    st.close();
    return ordenaLinhas(std::move(linhas), ordem);
}

// DOCUMENTOORDEM: the fields of the document's dataset `letra` ("C" master, "I" items, "S"
// sub-items) by position, "D" descending.
OrdemDados ordemDocumento(FbDatabase &db, int documento, const QString &letra)
{
    OrdemDados ordem;
    FbStatement st(db.readTransaction(), QStringLiteral("select DIX_DES, DIX_ASC from DOCUMENTOORDEM where DIX_DOC = "
                                                        ":DOC and DIX_TIP = :TIP order by DIX_ORD"));
    st.setParam(QStringLiteral("DOC"), documento);
    st.setParam(QStringLiteral("TIP"), letra);
    st.execute();
    // Any mark other than "D" after trimming, an empty one included, sorts ascending. A document
    // without rows here gets an empty order, which leaves its records as they were delivered.
    while (st.next())
        ordem.append(
            {st.value(0).toString().trimmed(), st.value(1).toString().trimmed().toUpper() == QLatin1String("D")});
    st.close();
    return ordem;
}

// The branch of the settings row, with the job's filter text and title: the header every
// template may print. One record even when the branch is not registered, so the title prints.
ReportRecord cabecalhoRelatorio(FbDatabase &db, const Propriedades &prop, const TConfiguraImpressao &job,
                                QImage *logomarca)
{
    ReportRecord r;
    const int filial = prop.inteiro(QStringLiteral("PRS_COD"));
    FbStatement st(db.readTransaction(),
                   QStringLiteral("select FIL_COD as COD_FILIAL, FIL_APE as APELIDO_FILIAL, FIL_RAZ as RAZAO_FILIAL, "
                                  "FIL_NMF as NOME_FANTASIA_FILIAL, FIL_END as ENDERECO_FILIAL, FIL_NRO as NUMERO_FILIAL, "
                                  "FIL_CPL as COMPLEMENTO_FILIAL, FIL_BAI as BAIRRO_FILIAL, MUN_NOM as MUNICIPIO_FILIAL, "
                                  "MUN_EST as ESTADO_FILIAL, FIL_CEP as CEP_FILIAL, FIL_DDD as DDD_FONE_FILIAL, "
                                  "FIL_FON as FONE_FILIAL, FIL_DDC as DDD_CEL_FILIAL, FIL_CEL as CEL_FILIAL, "
                                  "FIL_DDF as DDD_FAX_FILIAL, FIL_FAX as FAX_FILIAL, FIL_TIP as CPF_CNPJ_FILIAL, "
                                  "FIL_INF as INFORMACAO_CPF_CNPJ_FILIAL, FIL_INE as INSCRICAO_ESTADAL_FILIAL, "
                                  "FIL_INM as INSCRICAO_MUNICIPAL_FILIAL, FIL_EMA as EMAIL_FILIAL, "
                                  "FIL_WEB as WEBSITE_FILIAL, FIL_LGM as LOGOMARCA_FILIAL from FILIAL left join MUNICIPIO "
                                  "on MUN_COD = FIL_MUN where FIL_COD = :FIL_COD"));
    st.setParam(QStringLiteral("FIL_COD"), filial);
    st.execute();
    const QList<FbColumn> colunas = st.columns();
    const bool achou = st.next();
    // The loop runs over the columns and not over a found row, so a template finds every header
    // field in either case. The logo leaves through `logomarca`, because a byte column prints as
    // empty text; bytes that form no picture give a null image, which the callers test for.
    for (int i = 0; i < colunas.size(); ++i) {
        const QVariant v = achou ? st.value(i) : QVariant();
        r.campos.insert(colunas[i].name, textoColunaRelatorio(v, colunas[i]));
        if (colunas[i].name == QLatin1String("LOGOMARCA_FILIAL") && v.typeId() == QMetaType::QByteArray)
            *logomarca = QImage::fromData(v.toByteArray());
    }
    st.close();
    QString filtros = job.fFiltros;
    // A filter of 3500 characters prints as its first 3000 followed by " (...)", 3006 in all, so
    // the reader sees that it was cut.
    if (filtros.size() > 3000)
        filtros = filtros.left(3000) + QStringLiteral(" (...)");
    r.campos.insert(QStringLiteral("FILTROS"), filtros.left(32000));
    r.campos.insert(QStringLiteral("TITULO_RELATORIO"), job.fTitulo.left(100));
    return r;
}

// The header as a dataset of its own, holding every other dataset as its details (a template
// banded on it prints lists on one page), and as a detail of each master record.
void ligaCabecalho(ReportData &dados, const ReportRecord &cabecalho, const QString &principal)
{
    // The order matters. The header copy takes the other datasets as its details before the master
    // records receive "Cabecalho"; the other way round, the header would hold masters that hold
    // the header again. The records given to the masters come from the plain `cabecalho` without
    // details. Every dataset of the document must be in `dados` by now, as one added later would
    // be missing below the header.
    ReportRecord c = cabecalho;
    for (auto it = dados.datasets.cbegin(); it != dados.datasets.cend(); ++it)
        c.detalhes.insert(it.key(), it.value());
    for (ReportRecord &m : dados.datasets[principal])
        m.detalhes.insert(QStringLiteral("Cabecalho"), {cabecalho});
    dados.datasets.insert(QStringLiteral("Cabecalho"), {c});
}

QString juntaSql(const QString &sql, const QString &complemento)
{
    return complemento.isEmpty() ? sql : sql + QLatin1Char(' ') + complemento;
}

// A screen field reaches the printout when it is shown, or hidden and tagged -99; -100 keeps a
// shown one out.
bool campoImprimivel(const TField &f)
{
    // -100 is tested first and wins over visibility. A visible field with tag 0 prints, a hidden
    // one with tag 0 does not, and a hidden one with tag -99 does.
    return f.Tag() != -100 && (f.Visible() || f.Tag() == -99);
}

QList<ReportRecord> registrosTela(TClientDataSet *ds, const OrdemDados &ordem = {}, bool semFiltro = true)
{
    // No dataset, or a closed one, gives an empty list and no error, so a screen may leave the
    // sub-items or totals unset.
    if (!ds || !ds->Active())
        return {};
    QStringList nomes;
    for (int i = 0; i < ds->FieldCount(); ++i)
        nomes << ds->Fields(i)->FieldName().toUpper();
    // A missing order field raises its error here, before the controls are disabled and the filter
    // is dropped, so the screen is left as it was.
    const QList<int> posicoes = posicoesOrdem(nomes, ordem);
    // A filtered items grid still prints all its rows, and shows its filter again afterwards;
    // the master prints the rows the screen shows (a print of the selected record filters it).
    const bool filtrado = semFiltro && ds->Filtered();
    QList<LinhaRelatorio> linhas;
    // The record number is taken before the filter goes and put back after it returns, so both
    // numbers count within the same set of rows. Row 2 of a filtered grid may be row 9 of the
    // whole dataset.
    const int registro = ds->RecNo();
    ds->DisableControls();
    if (filtrado)
        ds->SetFiltered(false);
    ds->First();
    while (!ds->Eof()) {
        LinhaRelatorio l;
        // DisplayText prints what the screen shows, with the field's own format. The order below
        // uses Value instead, so dates and amounts sort by value and not by their text.
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (const TField *f = ds->Fields(i); campoImprimivel(*f))
                l.registro.campos.insert(f->FieldName(), f->DisplayText());
        for (int p : posicoes)
            l.chave << ds->Fields(p)->Value();
        linhas << std::move(l);
        ds->Next();
    }
    if (filtrado)
        ds->SetFiltered(true);
    // On an empty dataset, or with no current record, the saved number lies outside 1..RecordCount
    // and the cursor is left alone.
    if (registro >= 1 && registro <= ds->RecordCount())
        ds->SetRecNo(registro);
    ds->EnableControls();
    return ordenaLinhas(std::move(linhas), ordem);
}

// Every master record gets the items (and sub-items) as details: those whose master fields
// match, or all of them when no field links them.
void ligaDetalhes(ReportData &dados, const QStringList &campos)
{
    QList<ReportRecord> &mestres = dados.datasets[QStringLiteral("Documento")];
    for (ReportRecord &m : mestres) {
        for (const QString &nome : {QStringLiteral("DocumentoItens"), QStringLiteral("DocumentoSubItens")}) {
            QList<ReportRecord> itens;
            for (const ReportRecord &i : dados.datasets.value(nome)) {
                // Rows are linked by their printed texts, so both sides must show a link field in
                // the same format, and campoImprimivel must let it through, or its value is not in
                // the record. With no link fields std::all_of is true for each item, which is how
                // every master gets them all. With one link field, a master showing 12 takes the
                // items showing 12.
                const bool liga = std::all_of(campos.cbegin(), campos.cend(), [&](const QString &c) {
                    return i.campos.value(c) == m.campos.value(c);
                });
                if (liga)
                    itens << i;
            }
            m.detalhes.insert(nome, itens);
        }
    }
}

} // namespace

namespace {

ReportData dadosTela(const TConfiguraImpressao &job, const OrdemDados &mestre, const OrdemDados &itens)
{
    ReportData dados;
    // Only the master keeps the screen's filter (the last argument); the items and the totals use
    // the default and are read without theirs.
    dados.datasets.insert(QStringLiteral("Documento"), registrosTela(job.fDSItens, mestre, false));
    dados.datasets.insert(QStringLiteral("DocumentoItens"), registrosTela(job.fDSSubItens, itens));
    dados.datasets.insert(QStringLiteral("DocumentoTotais"), registrosTela(job.fDSTotalizador));
    QStringList campos;
    // "PED_COD; PED_FIL" becomes the two names PED_COD and PED_FIL: split at ";", trimmed and
    // raised to upper case.
    for (const QString &c : job.FMasterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        campos << c.trimmed().toUpper();
    ligaDetalhes(dados, campos);
    return dados;
}

} // namespace

ReportData DadosTela(const TConfiguraImpressao &job)
{
    // Without the stored order of a document, the rows stay in the sequence of the screen's own
    // datasets, and no database is needed.
    return dadosTela(job, {}, {});
}

QList<ReportRecord> LinhasRelatorio(FbDatabase &db, const QString &sql, const QVariantMap &parametros)
{
    // No order is passed, so the rows come back as the SQL's own "order by" leaves them.
    return linhasConsulta(db, sql, {}, parametros);
}

QList<ReportRecord> LinhasRelatorio(FbDatabase &db, const QString &sql, const QVariantMap &parametros,
                                    const std::function<void(FbStatement &, ReportRecord &)> &extras)
{
    return linhasConsulta(db, sql, {}, parametros, extras);
}

TFrmImpressao::TFrmImpressao(QWidget *aOwner, const QString &tipos, ServicosImpressao servicos)
    : TFrmRelatorio(aOwner, servicos.dm, tipos), m_servicos(std::move(servicos))
{
    // Monta comes first, since CarregaDocumentos fills the dataset and the combo box that it
    // creates.
    Monta();
    CarregaDocumentos();
}

TFrmImpressao::TFrmImpressao(QWidget *aOwner, TParametro *parametro, ServicosImpressao servicos)
    : TFrmRelatorio(aOwner, servicos.dm, parametro), m_servicos(std::move(servicos))
{
    // A screen opened through the factory gets the list of kinds in Parametro and its origin in
    // Parametro2. Both must be set before CarregaDocumentos, which builds its query from
    // Parametro.
    if (parametro) {
        Parametro = parametro->Parametro;
        OrigemTela = parametro->Parametro2;
    }
    Monta();
    CarregaDocumentos();
}

void TFrmImpressao::Monta()
{
    setObjectName(QStringLiteral("FrmImpressao"));
    setWindowTitle(QStringLiteral("Imprimir"));
    CDSRelatorio = new TClientDataSet(this);
    CDSRelatorio->setObjectName(QStringLiteral("CDSRelatorio"));
    auto *linha = new QHBoxLayout(ClientArea());
    auto *rotulo = new QLabel(QStringLiteral("Documento"), ClientArea());
    DBCDocumento = new QComboBox(ClientArea());
    DBCDocumento->setObjectName(QStringLiteral("DBCDocumento"));
    DBCDocumento->setMaxVisibleItems(4);
    rotulo->setBuddy(DBCDocumento);
    linha->addWidget(rotulo);
    linha->addWidget(DBCDocumento, 1);
    // Keeps the dataset's cursor on the chosen document: combo index 0 is record 1. The checks
    // cover the index -1 of an empty combo box and a signal that arrives before the dataset is
    // open or has that record.
    connect(DBCDocumento, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && CDSRelatorio->Active() && i < CDSRelatorio->RecordCount())
            CDSRelatorio->SetRecNo(i + 1);
    });
}

void TFrmImpressao::CarregaDocumentos()
{
    CDSRelatorio->AddField(QStringLiteral("DOC_COD"), ftInteger);
    CDSRelatorio->AddField(QStringLiteral("DOC_DOT"), ftInteger);
    CDSRelatorio->AddField(QStringLiteral("DOC_NOM"), ftString, 100);
    CDSRelatorio->AddField(QStringLiteral("DOC_NIT"), ftInteger);
    CDSRelatorio->CreateDataSet();
    const QString lista = listaTiposDocumento(Parametro);
    // The dataset has already been created at this point, so a dialog without valid kinds still
    // has an open, empty list.
    if (lista.isEmpty())
        return;
    if (!m_servicos.dm)
        PDV_SERVICO_AUSENTE("banco de dados");
    FbStatement st(m_servicos.dm->Conexao().readTransaction(),
                   QStringLiteral("select DOC_COD, DOC_DOT, DOC_NOM, DOC_NIT from DOCUMENTO where DOC_DOT in (") + lista
                       + QStringLiteral(") order by DOC_COD"));
    st.execute();
    while (st.next()) {
        // The record goes in before its combo item: adding the first item to an empty combo box
        // makes it current and fires the handler set in Monta, which then needs record 1. Both
        // lists must grow in step and in the same order, because that handler matches them by
        // position alone.
        CDSRelatorio->AppendRecord({st.value(0), st.value(1), st.value(2), st.value(3)});
        DBCDocumento->addItem(st.value(2).toString());
    }
    st.close();
    CDSRelatorio->First();
    // -1 shows no document when the query found none; otherwise dataset and combo box both start
    // on the first one.
    DBCDocumento->setCurrentIndex(CDSRelatorio->IsEmpty() ? -1 : 0);
}

void TFrmImpressao::FormShow()
{
    TFrmRelatorio::FormShow();
    DBCDocumento->setFocus();
}

namespace {

// A built-in document's datasets: each detail also under every master record, as the
// templates' detail bands read them.
ReportData dadosComDetalhes(const QString &nomeMestre, QList<ReportRecord> mestres,
                            const QList<QPair<QString, QList<ReportRecord>>> &detalhes)
{
    ReportData dados;
    // The details are put into the masters before the masters are stored, because insert keeps a
    // copy and later changes to `mestres` would not reach it. Every master gets the full lists,
    // with no link between fields.
    for (ReportRecord &m : mestres)
        for (const auto &[nome, linhas] : detalhes)
            m.detalhes.insert(nome, linhas);
    for (const auto &[nome, linhas] : detalhes)
        dados.datasets.insert(nome, linhas);
    dados.datasets.insert(nomeMestre, mestres);
    return dados;
}

// The payment booklet (kind 3): the receivables the job's master condition selects with their
// customer and sale, the sale's items, and the instalments of its item condition numbered
// against the till entry's last receivable.
ReportData dadosCarnePagamento(FbDatabase &db, const TConfiguraImpressao &job)
{
    // The text ends in a blank, so the job's condition can follow directly. All joins are left
    // joins: a receivable without a matching sale stays in the result, with MOV_COD as 0. The
    // coalesce calls keep one null discount from emptying the whole sum, so 5.00, null and 2.00
    // give 7.00.
    const QString mestre = QStringLiteral(
        "select CLI_RAZ as CLIENTE_RAZAO, CLI_END as CLIENTE_ENDERECO, CLI_NRO as CLIENTE_NUMERO, "
        "CLI_BAI as CLIENTE_BAIRRO, CLI_CEP as CLIENTE_CEP, CLI_CPL as CLIENTE_COMPLEMENTO, "
        "MUN_NOM as CLIENTE_MUNICIPIO, MUN_EST as CLIENTE_UF, CLI_INF as CLIENTE_CPF_CNPJ, "
        "CLI_INE as CLIENTE_INSCRICAO_ESTADUAL, CLI_DDD as CLIENTE_DDD, CLI_FON as CLIENTE_FONE, "
        "CLI_DDC as CLIENTE_DDC, CLI_CEL as CLIENTE_CELULAR, MOV_TOP as TOTAL_PRODUTOS, MOV_DEV as TOTAL_DEVOLUCAO, "
        "cast(coalesce(MOV_DES, 0) + coalesce(MOV_DAD, 0) + coalesce(MOV_DSP, 0) as numeric(15,2)) as TOTAL_DESCONTOS, "
        "MOV_ACR as TOTAL_ACRESCIMO, MOV_VFR as TOTAL_FRETE, MOV_TOT as TOTAL_GERAL, FUN_NOM as FUNCIONARIO, "
        "CDP_NOM as CONDICAO_PAGTO, MOV_SEQ as MOVIMENTO, coalesce(MOV_COD, 0) as MOV_COD, MOV_DTE as EMISSAO, "
        "MOV_OBS as OBSERVACAO_1, MOV_OB2 as OBSERVACAO_2, MOV_OB3 as OBSERVACAO_3, NFS_NRO as NUMERO_NOTA_FISCAL, "
        "MOV_ECF as NUMERO_CUPOM_FISCAL from RECEBER "
        "left join CLIENTE on CLI_TIP = REC_TPC and CLI_INF = REC_INF "
        "left join MUNICIPIO on MUN_COD = CLI_MUN "
        "left join FUNCIONARIO on FUN_COD = REC_FUN "
        "left join MOVIMENTO on MOV_DTF = REC_DTA and MOV_PEF = REC_PER and MOV_MCF = REC_MCX and MOV_MOT = 1 "
        "and MOV_SIT = 'S' "
        "left join CONDICAOPAGTO on CDP_COD = MOV_CDP and CDP_FLJ = MOV_FLJ "
        "left join NOTAFISCAL on NFS_MOV = MOV_COD ");
    // The amounts in words, of the totals without their sign.
    const auto extenso = [](const char *coluna, const char *campo) {
        // The returned function is called after this lambda has ended, so both names are captured
        // by value; they are pointers to literals, which last as long as the program. It reads the
        // raw amount from the statement, not the printed text: -150.00 is written out as 150.00,
        // cut at 270 characters.
        return [coluna, campo](FbStatement &st, ReportRecord &r) {
            r.campos.insert(QLatin1String(campo),
                            ValorPorExtenso(Currency::fromVariant(st.value(QLatin1String(coluna))).abs()).left(270));
        };
    };
    const QList<ReportRecord> carne =
        linhasConsulta(db, mestre + job.fWhereCampos, {}, {}, extenso("TOTAL_GERAL", "TOTAL_GERAL_EXTENSO"));
    // The items belong to the sale of the first receivable, so the job's condition should select
    // the receivables of one sale. With no receivable, or none with a sale, the number is 0.
    const int venda = carne.isEmpty() ? 0 : carne.first().campos.value(QStringLiteral("MOV_COD")).toInt();
    // For 3 pieces at 10.00 with a discount of 3.00, VALOR_TOTAL is 30.00, TOTAL_LIQUIDO 27.00 and
    // VALOR_LIQUIDO 9.00. The nullif turns a quantity of 0 into null, so the unit values print
    // empty instead of stopping the query with a division by zero.
    const QList<ReportRecord> itens = linhasConsulta(
        db,
        QStringLiteral("select PRO_NOM as PRODUTO_NOME, PRO_CCP as PRODUTO_CODIGO, PRO_UND as PRODUTO_UNIDADE, "
                       "MOI_QTD as QUANTIDADE, MOI_PRU as VALOR_UNITARIO, MOI_PRU as VALOR_APLICADO, "
                       "cast(MOI_QTD * MOI_PRU as numeric(15,2)) as VALOR_TOTAL, "
                       "cast(MOI_VLQ / nullif(MOI_QTD, 0) as numeric(15,2)) as LIQUIDO_UNITARIO, "
                       "cast(coalesce(MOI_DES, 0) as numeric(15,2)) as VALOR_DESCONTO_ITEM, "
                       "cast(MOI_QTD * MOI_PRU - coalesce(MOI_DES, 0) as numeric(15,2)) as TOTAL_LIQUIDO, "
                       "cast((MOI_QTD * MOI_PRU - coalesce(MOI_DES, 0)) / nullif(MOI_QTD, 0) as numeric(15,2)) "
                       "as VALOR_LIQUIDO from MOVIMENTOITENS left join PRODUTO on PRO_COD = MOI_PRO "
                       "left join MOVIMENTO on MOV_COD = MOI_MOV where MOI_MOV = :MOV order by MOI_COD"),
        {}, {{QStringLiteral("MOV"), venda}});
    // Numbered against the till entry's last receivable, in instalment order whatever order the
    // condition leaves.
    QList<ReportRecord> parcelas = linhasConsulta(
        db,
        QStringLiteral(
            "select R1.REC_DTV as PARCELA_VENCIMENTO, R1.REC_SLD as PARCELA_VALOR, "
            "R1.REC_COD || '/' || (select max(R2.REC_COD) from RECEBER R2 where R2.REC_DTA = R1.REC_DTA "
            "and R2.REC_PER = R1.REC_PER and R2.REC_MCX = R1.REC_MCX) as NUMERO, R1.REC_COD as ORDEM_PARCELA "
            "from RECEBER R1 left join MOVIMENTO on MOV_DTF = R1.REC_DTA and MOV_PEF = R1.REC_PER "
            "and MOV_MCF = R1.REC_MCX and MOV_MOT = 1 and MOV_SIT = 'S' ")
            + job.fWhereItens,
        {{QStringLiteral("ORDEM_PARCELA"), false}}, {}, extenso("PARCELA_VALOR", "VALOR_EXTENSO"));
    // ORDEM_PARCELA exists for the sort alone and is taken out again, so templates do not see it.
    // Receivables 9, 10 and 11 of one till entry stay in that order and print as 9/11, 10/11 and
    // 11/11; sorted by the NUMERO text, 9/11 would come last.
    for (ReportRecord &r : parcelas)
        r.campos.remove(QStringLiteral("ORDEM_PARCELA"));
    return dadosComDetalhes(
        QStringLiteral("plCarnePagto"), carne,
        {{QStringLiteral("plCarnePagtoItens"), itens}, {QStringLiteral("plCarnePagtoParcelas"), parcelas}});
}

struct CampoDav {
    // Must match a field of the caller's header dataset, because dadosDav copies each value by
    // this name. A null rotulo keeps the field's label, and size 0 stands for types without a
    // length.
    const char *nome;
    TFieldType tipo;
    int tamanho;
    const char *rotulo;
};

// The DAV's datasets as the report form fixes them.
const CampoDav kCamposDav[] = {
    {"DAV_COD", ftInteger, 0, nullptr},       {"DAV_SEQ", ftLargeint, 0, "Código DAV"},
    {"DAV_DTE", ftDate, 0, "Emissão"},        {"SITUACAO", ftString, 10, nullptr},
    {"DAV_TPC", ftString, 4, "Tipo"},         {"DAV_INC", ftString, 14, "Incrição"},
    {"CLI_RAZ", ftString, 60, "Colaborador"}, {"DAV_TOT", ftCurrency, 0, "Total"},
    {"PAUTA", ftString, 7, nullptr},          {"NFS_NRO", ftInteger, 0, "Nota Fiscal"},
    {"DAV_FUN", ftInteger, 0, nullptr},       {"FUN_NOM", ftString, 60, nullptr},
    {"DAV_CDP", ftInteger, 0, nullptr},       {"CDP_NOM", ftString, 40, nullptr},
    {"DAV_FPA", ftString, 1, nullptr},        {"DAV_TOP", ftCurrency, 0, nullptr},
    {"DAV_PAP", ftCurrency, 0, nullptr},      {"DAV_PAC", ftCurrency, 0, nullptr},
    {"DAV_ACR", ftCurrency, 0, nullptr},      {"DAV_PDP", ftCurrency, 0, nullptr},
    {"DAV_PDE", ftCurrency, 0, nullptr},      {"DAV_DES", ftCurrency, 0, nullptr},
    {"DAV_OBS", ftString, 50, nullptr},       {"CLI_DDD", ftString, 2, nullptr},
    {"CLI_FON", ftString, 8, nullptr},        {"CLI_DDC", ftString, 2, nullptr},
    {"CLI_CEL", ftString, 9, nullptr},        {"DAV_DEV", ftCurrency, 0, nullptr},
    {"DAV_DTF", ftDate, 0, "Finalizado"},
};

void campoDav(TClientDataSet &ds, const QString &nome, TFieldType tipo, int tamanho, const QString &casasQuantidade,
              const char *rotulo = nullptr)
{
    TField *f = ds.AddField(nome, tipo, tamanho);
    if (rotulo)
        f->SetDisplayLabel(QString::fromUtf8(rotulo));
    if (tipo == ftCurrency)
        f->SetDisplayFormat(QStringLiteral(",0.00"));
    // The quantity alone follows the shop's number of decimals; every other floating field prints
    // with two.
    if (tipo == ftFloat)
        f->SetDisplayFormat(nome == QLatin1String("DAI_QTD") ? casasQuantidade : QStringLiteral(",0.00"));
}

// The items' fields; `porTamanho`: those of one row per item and size.
void camposItensDav(TClientDataSet &ds, bool porTamanho, const QString &casasQuantidade)
{
    // Wraps campoDav for plain names; the numbered fields below call campoDav themselves. Fields
    // are created in the order of these calls.
    const auto campo = [&](const char *n, TFieldType t, int tam = 0, const char *rotulo = nullptr) {
        campoDav(ds, QString::fromLatin1(n), t, tam, casasQuantidade, rotulo);
    };
    campo("DAI_COD", ftInteger);
    campo("DAI_DAV", ftInteger);
    campo("DAI_PRO", ftInteger);
    if (!porTamanho) {
        campo("DAI_GRD", ftInteger);
        // The number is padded to two digits, from DAI_Q01 to DAI_Q14, and pairs with PRO_G01 to
        // PRO_G14. dadosDav builds the same names when it splits an item by size, so both ranges
        // must change together.
        for (int n = 1; n <= 14; ++n)
            campoDav(ds, QStringLiteral("DAI_Q%1").arg(n, 2, 10, QLatin1Char('0')), ftInteger, 0, casasQuantidade);
    }
    campo("PRO_CCP", ftString, 14);
    campo("PRO_NOM", ftString, 120);
    campo("COR_NOM", ftString, 60);
    campo("PRO_UND", ftString, 6);
    if (porTamanho)
        campo("PRO_TAM", ftString, 3);
    campo("DAI_QTD", ftFloat);
    campo("DAI_PRU", ftFloat);
    campo("SubTotal", ftCurrency);
    if (!porTamanho)
        for (int n = 1; n <= 14; ++n)
            campoDav(ds, QStringLiteral("PRO_G%1").arg(n, 2, 10, QLatin1Char('0')), ftString, 3, casasQuantidade);
    campo("DAI_SIT", ftString, 1);
    if (!porTamanho) {
        campo("DAI_PMO", ftString, 1);
        campo("DAI_CEC", ftString, 24, "Código EPC");
        campo("DAI_CBA", ftString, 60);
        campo("DAI_MD5", ftString, 32);
    }
    campo("TIPO", ftString, 9);
    campo("ORDEM", ftInteger);
}

QList<ReportRecord> registrosDav(TClientDataSet &ds)
{
    QList<ReportRecord> linhas;
    // Takes every field, shown or hidden, as its display text. The walk follows the index in use
    // and leaves the cursor at the end.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ReportRecord r;
        for (int i = 0; i < ds.FieldCount(); ++i)
            r.campos.insert(ds.Fields(i)->FieldName(), ds.Fields(i)->DisplayText());
        linhas << r;
    }
    return linhas;
}

// The DAV (kind 80) from the caller's datasets: its header's current record, every item with
// "VENDA" or "DEVOLUÇÃO", and one row per item and size (one "UND" row for an item without a
// grid); sale lines before returned ones.
ReportData dadosDav(QObject &dono, const TConfiguraImpressao &job, const QString &casasQuantidade)
{
    TClientDataSet *origem = job.fCDSItens;
    TClientDataSet *origemItens = job.fCDSSubItens;
    // The three datasets belong to `dono` and die with it. Their object names are part of the
    // contract: amostrasDav finds them by name to build sample rows from their fields.
    auto *cab = new TClientDataSet(&dono);
    cab->setObjectName(QStringLiteral("CDSDav"));
    for (const CampoDav &c : kCamposDav)
        campoDav(*cab, QString::fromLatin1(c.nome), c.tipo, c.tamanho, casasQuantidade, c.rotulo);
    cab->CreateDataSet();
    auto *itens = new TClientDataSet(&dono);
    itens->setObjectName(QStringLiteral("CDSDavItens"));
    camposItensDav(*itens, false, casasQuantidade);
    itens->CreateDataSet();
    auto *tamanhos = new TClientDataSet(&dono);
    tamanhos->setObjectName(QStringLiteral("CDSDavItensTam"));
    camposItensDav(*tamanhos, true, casasQuantidade);
    tamanhos->CreateDataSet();

    // Only the record the caller stands on is copied. With a missing, closed or empty header
    // dataset the DAV has no master record, and the designer then gets samples from amostrasDav.
    if (origem && origem->Active() && !origem->IsEmpty()) {
        cab->Append();
        for (int i = 0; i < cab->FieldCount(); ++i)
            cab->Fields(i)->SetValue(origem->FieldByName(cab->Fields(i)->FieldName())->Value());
        cab->Post();
    }
    if (origemItens && origemItens->Active()) {
        const int registro = origemItens->RecNo();
        origemItens->DisableControls();
        // Puts the caller's cursor and controls back on every way out, also when a field access
        // below throws. A record number outside the dataset, as with an empty one, is left alone.
        const auto volta = qScopeGuard([&] {
            if (registro >= 1 && registro <= origemItens->RecordCount())
                origemItens->SetRecNo(registro);
            origemItens->EnableControls();
        });
        for (origemItens->First(); !origemItens->Eof(); origemItens->Next()) {
            // Only "S" counts as a sale; any other mark, an empty one included, makes the line a
            // return. ORDEM 1 or 2 then sorts the sales before the returns.
            const bool venda =
                origemItens->FieldByName(QStringLiteral("DAI_SIT"))->AsString().trimmed() == QLatin1String("S");
            const int ordem = venda ? 1 : 2;
            const QString tipo = venda ? QStringLiteral("VENDA") : QStringLiteral("DEVOLUÇÃO");
            itens->Append();
            // The fields both have: the editor's lines carry table columns the report does not fix.
            for (int i = 0; i < origemItens->FieldCount(); ++i) {
                const TField *f = origemItens->Fields(i);
                if (TField *destino = itens->FindField(f->FieldName()))
                    destino->SetValue(f->Value());
            }
            // A subtotal handed over by the caller is kept; only a null one is worked out, rounded
            // to two decimals: 3 pieces at 9.99 give 29.97. This must happen before Post, while
            // the new record can still be edited.
            if (TField *sub = itens->FieldByName(QStringLiteral("SubTotal")); sub->IsNull())
                sub->SetAsCurrency((Currency::fromDouble(itens->FieldByName(QStringLiteral("DAI_QTD"))->AsFloat())
                                    * Currency::fromDouble(itens->FieldByName(QStringLiteral("DAI_PRU"))->AsFloat()))
                                       .roundTo(2));
            itens->FieldByName(QStringLiteral("ORDEM"))->SetAsInteger(ordem);
            itens->FieldByName(QStringLiteral("TIPO"))->SetAsString(tipo);
            itens->Post();
            const double preco = itens->FieldByName(QStringLiteral("DAI_PRU"))->AsFloat();
            // Writes one row of the size dataset. It reads the item back from `itens`, so it must
            // run after that record is posted and while it is still the current one. The row's
            // subtotal covers its own size: 2 pieces at 15.50 give 31.00.
            const auto linhaTamanho = [&](const QString &tamanho, double quantidade) {
                tamanhos->Append();
                for (const char *c :
                     {"DAI_COD", "DAI_DAV", "DAI_PRO", "PRO_CCP", "PRO_NOM", "COR_NOM", "PRO_UND", "DAI_SIT"})
                    tamanhos->FieldByName(QString::fromLatin1(c))
                        ->SetValue(itens->FieldByName(QString::fromLatin1(c))->Value());
                tamanhos->FieldByName(QStringLiteral("PRO_TAM"))->SetAsString(tamanho);
                tamanhos->FieldByName(QStringLiteral("DAI_QTD"))->SetAsFloat(quantidade);
                tamanhos->FieldByName(QStringLiteral("DAI_PRU"))->SetAsFloat(preco);
                tamanhos->FieldByName(QStringLiteral("SubTotal"))
                    ->SetAsCurrency(Currency::fromDouble(quantidade * preco));
                tamanhos->FieldByName(QStringLiteral("ORDEM"))->SetAsInteger(ordem);
                tamanhos->FieldByName(QStringLiteral("TIPO"))->SetAsString(tipo);
                tamanhos->Post();
            };
            // An item with a grid gives one row per size that has a quantity: with 2 in DAI_Q01, 1
            // in DAI_Q03 and nothing else, two rows appear, named by PRO_G01 and PRO_G03. Sizes at
            // 0 are left out, while a negative quantity still gets its row.
            if (itens->FieldByName(QStringLiteral("DAI_GRD"))->AsInteger() != 0) {
                for (int n = 1; n <= 14; ++n) {
                    const QString col = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
                    const int q = itens->FieldByName(QStringLiteral("DAI_Q") + col)->AsInteger();
                    if (q != 0)
                        linhaTamanho(itens->FieldByName(QStringLiteral("PRO_G") + col)->AsString(), q);
                }
            } else {
                // Without a grid the whole DAI_QTD goes into one row, with its decimals, whereas
                // the size columns are integers.
                linhaTamanho(QStringLiteral("UND"), itens->FieldByName(QStringLiteral("DAI_QTD"))->AsFloat());
            }
        }
    }
    // Sale lines first; the order of entry stays within each.
    for (TClientDataSet *ds : {itens, tamanhos}) {
        ds->AddIndex(QStringLiteral("ORDEM"), QStringLiteral("ORDEM"));
        ds->SetIndexName(QStringLiteral("ORDEM"));
    }
    // The records are read only now, after both indexes are in use, because registrosDav follows
    // the index. Read earlier, returns would print between the sales.
    return dadosComDetalhes(QStringLiteral("plDav"), registrosDav(*cab),
                            {{QStringLiteral("plDavItens"), registrosDav(*itens)},
                             {QStringLiteral("plDavItensTam"), registrosDav(*tamanhos)}});
}

// The rendered report as worksheet rows: each printed line a row, its texts in column order.
XlsxWriter planilhaRelatorio(const QList<ReportPage> &paginas, const QString &nome)
{
    XlsxWriter planilha;
    planilha.SetNomePlanilha(FormZeltoRules::NomePlanilha(nome));
    for (const ReportPage &p : paginas) {
        // Keyed by line and then by column, so the texts sort themselves whatever order the page
        // lists them in. Two texts at the same line and column share one key, and the later one
        // replaces the earlier. Items that are not text are left out.
        QMap<int, QMap<int, QString>> linhas;
        for (const ReportItem &i : p.itens)
            if (i.tipo == ReportItem::Tipo::Texto)
                linhas[i.linha].insert(i.coluna, i.texto.trimmed());
        for (int l = 0; l < p.linhas; ++l) {
            QVariantList celulas;
            for (const QString &t : linhas.value(l))
                celulas << t;
            if (!celulas.isEmpty())
                planilha.AdicionaLinha(celulas);
        }
    }
    return planilha;
}

// The default template of `nome` from the installation's template store, checked before it is
// kept: a 2xx answer whose body the engine reads.
QByteArray modeloPadrao(const ServicosImpressao &servicos, const QString &nome)
{
    if (!servicos.buscaModeloPadrao)
        PDV_SERVICO_AUSENTE("loja de modelos de documento");
    const QString grupo = nome.left(3);
    const QString caminho =
        QStringLiteral("relatorios/") + grupo + QLatin1Char('/') + grupo + QStringLiteral("_000.rtm");
    const RespostaModeloPadrao r = servicos.buscaModeloPadrao(caminho);
    // Status 0 stands for no HTTP answer at all, so the reason is the transport's own error text;
    // any other failure names its code, such as "HTTP 404".
    if (r.status < 200 || r.status > 299) {
        const QString motivo = r.status == 0 ? r.erro : QStringLiteral("HTTP %1").arg(r.status);
        throw PdvError(QStringLiteral("Não foi possível obter o modelo padrão do documento %1: %2").arg(nome, motivo));
    }
    if (r.corpo.trimmed().isEmpty())
        throw PdvError(
            QStringLiteral("Não foi possível obter o modelo padrão do documento %1: resposta vazia").arg(nome));
    try {
        // The parsed result is thrown away; the call is there to fail before modeloDocumento
        // stores the bytes. An error page answered with status 200 would otherwise be kept as the
        // document's template. The error is raised again with the document's name in front of the
        // parser's reason.
        ReportTemplate::parse(QString::fromUtf8(r.corpo));
    } catch (const PdvError &e) {
        throw PdvError(QStringLiteral("O modelo padrão do documento %1 não é válido: %2").arg(nome, e.message()));
    }
    return r.corpo;
}

// The document's template: the stored one, or the store's default kept in its row for the next print.
QByteArray modeloDocumento(const ServicosImpressao &servicos, FbDatabase &db, const QString &nomeModelo,
                           QString *nomeLido)
{
    QByteArray modelo;
    QVariant pasta, tipoItem, modificado;
    bool achou = false;
    {
        FbStatement st(db.readTransaction(),
                       QStringLiteral("select first 1 NAME, TEMPLATE, FOLDER_ID, ITEM_TYPE, MODIFIED "
                                      "from RB_ITEM where NAME = :NAME and FOLDER_ID >= 0"));
        st.setParam(QStringLiteral("NAME"), nomeModelo);
        st.execute();
        // FOLDER_ID, ITEM_TYPE and MODIFIED are kept together with the text, since they identify
        // this very row in the update further down. nomeLido changes only when a row is found.
        if (st.next()) {
            achou = true;
            *nomeLido = st.value(0).toString().trimmed();
            modelo = st.value(1).toByteArray();
            pasta = st.value(2);
            tipoItem = st.value(3);
            modificado = st.value(4);
        }
        st.close();
    }
    // A missing row is an error, while a row with a blank template is the sign to fetch the
    // default. Documents therefore need their RB_ITEM row before they can be printed.
    if (!achou)
        throw PdvError(QStringLiteral("Modelo %1 não encontrado.").arg(nomeModelo));
    if (!modelo.trimmed().isEmpty())
        return modelo;
    // The default is fetched and checked before the write transaction begins, so a slow or failing
    // answer holds no transaction open and changes nothing.
    modelo = modeloPadrao(servicos, *nomeLido);
    TransactionGuard guarda(db);
    // The condition repeats the values that were read, MODIFIED included. If the designer saved a
    // template in the meantime, its new stamp no longer matches, no row is updated and the saved
    // template stays; this print still uses the fetched text.
    FbStatement st(guarda.transaction(),
                   QStringLiteral("update RB_ITEM set TEMPLATE = :TEMPLATE where FOLDER_ID = :FOLDER_ID "
                                  "and NAME = :NAME and ITEM_TYPE = :ITEM_TYPE and MODIFIED = :MODIFIED"));
    st.setParam(QStringLiteral("TEMPLATE"), modelo);
    st.setParam(QStringLiteral("FOLDER_ID"), pasta);
    st.setParam(QStringLiteral("NAME"), *nomeLido);
    st.setParam(QStringLiteral("ITEM_TYPE"), tipoItem);
    st.setParam(QStringLiteral("MODIFIED"), modificado);
    st.execute();
    st.close();
    guarda.commit();
    return modelo;
}

// The parameters every template may read.
QHash<QString, QString> parametrosRelatorio(const TSistema &sistema, const TConfiguraImpressao &job,
                                            const Propriedades &prop)
{
    QHash<QString, QString> p;
    p.insert(QStringLiteral("ppMascara"), GetMascaraProduto(prop));
    p.insert(QStringLiteral("ppMascaraQuantidade"),
             mascaraQuantidadeRelatorio(prop.inteiro(QStringLiteral("PRS_CDQ"))));
    // The flags reach the template as the texts "True" and "False". ppDestacarQuebra and
    // ppDestaqueQuebra exist only for a report with a break, and any non-empty fDestaqueQuebra
    // counts as highlighted.
    const bool quebra = !job.fQuebra.isEmpty();
    p.insert(QStringLiteral("ppQuebra"), quebra ? QStringLiteral("True") : QStringLiteral("False"));
    if (quebra) {
        p.insert(QStringLiteral("ppDestacarQuebra"), job.fQuebra);
        p.insert(QStringLiteral("ppDestaqueQuebra"),
                 job.fDestaqueQuebra.isEmpty() ? QStringLiteral("False") : QStringLiteral("True"));
    }
    // The data folder is looked at first and the user's report folder second; the first logo found
    // ends the search. File names are joined straight onto the folder texts here and in
    // ImprimeDocumento, so those texts must end in a separator. Without a logo file the parameter
    // is absent.
    for (const QString &pasta :
         {sistema.GetPathDataSistema(), sistema.GetPathUserSistemaReport()}) {
        if (QFile::exists(pasta + QStringLiteral("LogoEmpresa.JPG"))) {
            p.insert(QStringLiteral("ppImagem"), pasta + QStringLiteral("LogoEmpresa.JPG"));
            break;
        }
    }
    return p;
}

// The report as a PDF attachment to the job's recipient over its SMTP server (explicit TLS).
void enviaEmailRelatorio(const ServicosImpressao &servicos, const TConfiguraImpressao &job,
                         const QList<ReportPage> &paginas, const QString &nome)
{
    const TEmailImpressao &e = job.Email();
    bool ok = false;
    const int porta = e.Port.trimmed().toInt(&ok);
    // Checked before any work on the PDF: " 587 " is accepted as 587, while an empty text, "abc"
    // or "0" stops the sending.
    if (!ok || porta <= 0)
        throw PdvError(QStringLiteral("Porta do servidor de e-mail inválida: %1").arg(e.Port));
    QByteArray pdf;
    {
        // The block ends the buffer's life before the bytes are used as an attachment, so the PDF
        // is complete by then.
        QBuffer destino(&pdf);
        destino.open(QIODevice::WriteOnly);
        ReportOutput::pdf(paginas, destino, nome);
    }
    // A blank attachment name falls back on the document's name. The suffix is added further down
    // only where it is missing: "Nota" becomes "Nota.pdf", and "Nota.PDF" stays.
    const QString arquivo = e.NomeArquivo.trimmed().isEmpty() ? nome : e.NomeArquivo.trimmed();
    TPdvMailSMTP mail;
    mail.Clear();
    mail.Host = e.HostAddress.trimmed();
    mail.Port = porta;
    mail.Username = e.UserName;
    mail.Password = e.PassWord;
    mail.From = e.FromAddress.trimmed();
    mail.FromName = mail.From;
    // Explicit TLS is fixed here; the job's AutenticacaoSSL, AutenticacaoTLS and MetodoTLS are not
    // read in this function, so setting them does not change the connection.
    mail.SetTLS = true;
    mail.SetSSL = false;
    mail.TimeoutSegundos = 30;
    mail.ArquivoCA = servicos.arquivoCAEmail;
    mail.AddAddress(e.Destinatario);
    mail.SetSubject(e.NomeArquivo);
    mail.SetBody(e.Conteudo);
    mail.SetAltBody(e.Conteudo);
    mail.AddAttachment(pdf, arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                                ? arquivo
                                : arquivo + QStringLiteral(".pdf"));
    mail.Send();
}

void abreArquivoExportado(const ServicosImpressao &servicos, const QString &arquivo)
{
    // The opener is optional. Without it the exported file is simply left in its folder.
    if (servicos.abreArquivo)
        servicos.abreArquivo(arquivo);
}

bool temDadosEmbutidos(int tipoDocumento)
{
    // This list and the branches of dadosEmbutidos must agree. That function takes the DAV for
    // whatever it does not name, so a kind added only here would print the DAV's datasets.
    return tipoDocumento == 2 || tipoDocumento == 3 || tipoDocumento == 10 || tipoDocumento == 80
           || ImpressaoVenda::TemDados(tipoDocumento);
}

// The built-in datasets of a kind "C" document, their datasets owned by `formulario`.
ReportData dadosEmbutidos(const ServicosImpressao &servicos, FbDatabase &db, QObject &formulario, int tipoDocumento,
                          TConfiguraImpressao &job, const Propriedades &prop, QString *principal)
{
    ReportData dados;
    // ImpressaoVenda is asked first, so a kind it has data for goes there. Each branch also names
    // its master dataset in `principal`, which ligaCabecalho needs in order to attach the header
    // to the right records.
    if (ImpressaoVenda::TemDados(tipoDocumento)) {
        dados = ImpressaoVenda::Dados(db, tipoDocumento, job, prop, servicos.precoReferencia, principal,
                                      servicos.fotoProduto);
    } else if (tipoDocumento == 2) {
        dados = DadosExtratoCaixa(db, job.fWhereCampos, prop);
        *principal = QStringLiteral("plCaixaExtrato");
    } else if (tipoDocumento == 10) {
        dados = DadosFechamentoCaixa(db, job.fWhereCampos, prop);
        *principal = QStringLiteral("FechamentoCaixa");
    } else if (tipoDocumento == 3) {
        dados = dadosCarnePagamento(db, job);
        *principal = QStringLiteral("plCarnePagto");
    } else {
        dados = dadosDav(formulario, job, mascaraQuantidadeRelatorio(prop.inteiro(QStringLiteral("PRS_CDQ"))));
        *principal = QStringLiteral("plDav");
        // Must come after dadosDav: it replaces the index definitions of the open datasets, and
        // dadosDav has read its rows by the index ORDEM before that.
        TConfiguraImpressao::OrdenacaoDescrenteCDSs(formulario);
    }
    return dados;
}

// The designer's sample rows in a screen copy whose screen dataset is closed or empty.
void amostrasTela(ReportData &dados, const TConfiguraImpressao &job, int linhas)
{
    const auto vazio = [](const TClientDataSet *ds) { return !ds || !ds->Active() || ds->IsEmpty(); };
    // Only the fields the screen would print.
    const auto campos = [](const TClientDataSet &ds) {
        QList<CampoAmostra> todos = CamposAmostra(ds);
        // The fields come from `ds` itself, so each name is found in it. Those that registrosTela
        // would leave out are dropped, and the designer offers no field that the real print lacks.
        todos.erase(std::remove_if(todos.begin(), todos.end(),
                                   [&](const CampoAmostra &c) { return !campoImprimivel(*ds.FieldByName(c.nome)); }),
                    todos.end());
        return todos;
    };
    QList<ReportRecord> &mestres = dados.datasets[QStringLiteral("Documento")];
    // The masters are settled before the items, because the loop below attaches the sample items
    // to whatever master records exist then. A dataset the screen never set gets no samples, since
    // its fields are unknown.
    if (vazio(job.fDSItens) && job.fDSItens)
        mestres = LinhasAmostra(campos(*job.fDSItens), linhas);
    if (job.fDSSubItens && vazio(job.fDSSubItens)) {
        const QList<ReportRecord> itens = LinhasAmostra(campos(*job.fDSSubItens), linhas);
        dados.datasets.insert(QStringLiteral("DocumentoItens"), itens);
        for (ReportRecord &m : mestres)
            m.detalhes.insert(QStringLiteral("DocumentoItens"), itens);
    }
}

// The designer's sample rows in the DAV's datasets the caller left empty.
void amostrasDav(ReportData &dados, QObject &formulario, int linhas)
{
    QList<ReportRecord> &mestres = dados.datasets[QStringLiteral("plDav")];
    for (const char *nome : {"plDavItens", "plDavItensTam"}) {
        const QString pipeline = QString::fromLatin1(nome);
        if (!dados.datasets.value(pipeline).isEmpty())
            continue;
        // Dropping "pl" and adding "CDS" turns "plDavItens" into "CDSDavItens", the object name
        // given in dadosDav. Renaming either side alone would quietly leave the designer without
        // sample rows.
        const QString cds = QStringLiteral("CDS") + pipeline.mid(2);
        if (const auto *ds = formulario.findChild<TClientDataSet *>(cds)) {
            const QList<ReportRecord> itens = LinhasAmostra(CamposAmostra(*ds), linhas);
            dados.datasets.insert(pipeline, itens);
            for (ReportRecord &m : mestres)
                m.detalhes.insert(pipeline, itens);
        }
    }
    // Sample masters come last, so that they can take over both detail lists as they stand by now,
    // whether real or sampled.
    if (mestres.isEmpty())
        if (const auto *ds = formulario.findChild<TClientDataSet *>(QStringLiteral("CDSDav"))) {
            mestres = LinhasAmostra(CamposAmostra(*ds), linhas);
            for (ReportRecord &m : mestres)
                for (const char *nome : {"plDavItens", "plDavItensTam"})
                    m.detalhes.insert(QString::fromLatin1(nome), dados.datasets.value(QString::fromLatin1(nome)));
        }
}

const char *const kRecusaPreviaCabecalho = "Atenção, Não é permitido fazer Pré-Visualização do Cabeçalho/Rodapé!";

// The designer mode: the job's stored template opened in the designer over the document's data,
// nothing fetched; what the operator saves is kept in its row (a new one in the designer's
// folder) only when it reads back as a template.
void editaModelo(const ServicosImpressao &servicos, FbDatabase &db, const TConfiguraImpressao &job,
                 const ReportData &dados, const QString &titulo,
                 const QString &nomeDocumento)
{
    if (!servicos.dispositivo)
        PDV_SERVICO_AUSENTE("impressão de documentos");
    const QString nome = job.FileName();
    QString texto;
    {
        FbStatement st(db.readTransaction(), QStringLiteral("select first 1 TEMPLATE from RB_ITEM where NAME = :NAME "
                                                            "and FOLDER_ID >= 0"));
        st.setParam(QStringLiteral("NAME"), nome);
        st.execute();
        // Without a row the text stays empty and the designer opens on an empty template; saving
        // then leads to the insert below.
        if (st.next())
            texto = QString::fromUtf8(st.value(0).toByteArray());
        st.close();
    }
    // The shared header and footer are known by the job's kind, 128 or 129, or by the document's
    // name. For them a refusal text goes to the designer; an empty text leaves the preview open.
    const bool cabecalhoRodape = job.fCodigoDocto == 128 || job.fCodigoDocto == 129
                                 || nomeDocumento == QStringLiteral("Cabeçalho Padrão Documentos")
                                 || nomeDocumento == QStringLiteral("Rodapé Padrão Documentos");
    QString editado = texto;
    // A false answer means nothing is to be saved, so the row keeps its template and stamp.
    if (!servicos.dispositivo->edita(
            editado, dados, titulo, cabecalhoRodape ? QString::fromUtf8(kRecusaPreviaCabecalho) : QString()))
        return;
    // Throws on a text that is no template, before the transaction begins. The error travels up to
    // ImprimeDocumento, which shows it, and the stored template stays.
    ReportTemplate::parse(editado);
    // The report explorer's modification stamp: days since 30 December 1899.
    const double modificado =
        QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(Relogio::agora()) / 86400000.0;
    TransactionGuard guarda(db);
    int alterados = 0;
    {
        FbStatement st(guarda.transaction(),
                       QStringLiteral("update RB_ITEM set TEMPLATE = :TEMPLATE, MODIFIED = :MODIFIED "
                                      "where NAME = :NAME and FOLDER_ID >= 0"));
        st.setParam(QStringLiteral("TEMPLATE"), editado.toUtf8());
        // The hours are the fraction of the day: noon on 1 January 1900 is 2.5. The new stamp also
        // makes a pending update in modeloDocumento miss this row.
        st.setParam(QStringLiteral("MODIFIED"), modificado);
        st.setParam(QStringLiteral("NAME"), nome);
        st.execute();
        alterados = st.rowsAffected();
        st.close();
    }
    // The update's count decides, not the earlier read, and both statements are in one
    // transaction, so the result is either the changed row or the new one.
    if (alterados == 0) {
        FbStatement st(
            guarda.transaction(),
            QStringLiteral("insert into RB_ITEM (ITEM_ID, FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, "
                           "TEMPLATE) values (gen_id(ITEM_ID_GEN, 1), 2, :NAME, 210, 1, :MODIFIED, :TEMPLATE)"));
        st.setParam(QStringLiteral("NAME"), nome);
        st.setParam(QStringLiteral("MODIFIED"), modificado);
        st.setParam(QStringLiteral("TEMPLATE"), editado.toUtf8());
        st.execute();
        st.close();
    }
    guarda.commit();
}

} // namespace

void TFrmImpressao::MostraModelo(const QString &arquivo, int tipoDocumento, TConfiguraImpressao &job,
                                 const QString &titulo)
{
    if (!m_servicos.dm)
        PDV_SERVICO_AUSENTE("banco de dados");
    if (!m_servicos.dispositivo)
        PDV_SERVICO_AUSENTE("impressão de documentos");
    if (!temDadosEmbutidos(tipoDocumento))
        throw PdvError(QStringLiteral("Documento %1 sem dados para o modelo %2.").arg(tipoDocumento).arg(arquivo));
    FbDatabase &db = m_servicos.dm->Conexao();
    const Propriedades prop(m_servicos.dm->QryPropriedade());
    // Owns the client datasets that a built-in document creates and frees them on return. The
    // report works on records of text copied out of them.
    QObject formulario;
    QString principal;
    ReportData dados = dadosEmbutidos(m_servicos, db, formulario, tipoDocumento, job, prop, &principal);
    QImage logomarca;
    ligaCabecalho(dados, cabecalhoRelatorio(db, prop, job, &logomarca), principal);
    if (!logomarca.isNull())
        dados.imagens.insert(QStringLiteral("LOGOMARCA_FILIAL"), logomarca);
    dados.parametros = parametrosRelatorio(m_servicos.dm->Sistema(), job, prop);
    // The product mask is given a second time under this name, besides the ppMascara of
    // parametrosRelatorio.
    dados.parametros.insert(QStringLiteral("Mascara"), GetMascaraProduto(prop));
    // The template comes straight from `arquivo`; RB_ITEM and the store are not used. Nothing is
    // caught in this method, so a bad template or a failed query reaches the caller, unlike in
    // ImprimeDocumento.
    m_servicos.dispositivo->mostra(ReportTemplate::load(arquivo).render(dados), titulo);
}

std::unique_ptr<TFrmImpressao> CriaTelaImpressao(QWidget *owner, const QString &tipos)
{
    const QString classe = QStringLiteral("TFrmImpressao");
    // An unregistered screen gives an empty pointer and no error; the caller decides what that
    // means, as MostraModeloArquivo does.
    if (!TFormulario::FabricaRegistrada(classe))
        return {};
    TParametro parametro;
    parametro.AOwner = owner;
    parametro.Modal = true;
    parametro.Parametro = tipos;
    TAberturaTela semMostrar;
    // Creates the dialog without showing it, because the caller wants its printing methods and not
    // the choice of documents.
    semMostrar.abrirTela = false;
    std::unique_ptr<QWidget> tela(TFormulario::Abre(classe, parametro, semMostrar));
    // Ownership changes hands only once the type is known: if the factory made something else,
    // `tela` still owns it and deletes it on return. The release must stay next to the new
    // pointer, so that one owner exists at a time.
    auto *dialogo = qobject_cast<TFrmImpressao *>(tela.get());
    if (!dialogo)
        return {};
    tela.release();
    return std::unique_ptr<TFrmImpressao>(dialogo);
}

void MostraModeloArquivo(const QString &arquivo, int tipoDocumento, TConfiguraImpressao &job, const QString &titulo)
{
    const std::unique_ptr<TFrmImpressao> dialogo = CriaTelaImpressao(nullptr, QString::number(tipoDocumento));
    if (!dialogo)
        PDV_SERVICO_AUSENTE("impressão de documentos");
    dialogo->MostraModelo(arquivo, tipoDocumento, job, titulo);
}

QString mascaraQuantidadeRelatorio(int casas)
{
    // 3 places give ",0.000" and 0 places give ",0."; a negative number counts as 0 and anything
    // above 8 as 8.
    return QStringLiteral(",0.") + QStringLiteral("00000000").left(std::clamp(casas, 0, 8));
}

void TFrmImpressao::ImprimeDocumento(TConfiguraImpressao *job, bool montaPDFMarketing)
{
    if (!job)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out. The printing below has many early returns, and each
    // override needs exactly one restore, because Qt stacks them.
    struct Cursor {
        ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } volta;
    try {
        if (!m_servicos.dm)
            PDV_SERVICO_AUSENTE("banco de dados");
        FbDatabase &db = m_servicos.dm->Conexao();
        const TSistema &sistema = m_servicos.dm->Sistema();
        QString tipo, sqlCampos, sqlItens, sqlAgrupa, sqlUniao, sqlSubItens, nome, saida, agrupa, impressora;
        int copias = 0, tipoDocumento = 0, nroItens = 0;
        {
            // The whole row is copied into locals and the statement closed before any other query
            // runs. The inner join means that a document whose kind is not in DOCUMENTOTIPO counts
            // as not found.
            FbStatement st(
                db.readTransaction(),
                QStringLiteral("select DOT_TIP, DOT_SQL, DOT_SQI, DOT_SGI, DOT_SQU, DOT_SQS, DOC_NOM, DOC_TII, "
                               "DOC_NRC, DOC_AGR, DOC_IMP, DOC_DOT, DOC_NIT from DOCUMENTO inner join DOCUMENTOTIPO on "
                               "DOT_COD = DOC_DOT where DOC_COD = :DOC_COD"));
            st.setParam(QStringLiteral("DOC_COD"), job->fCodigoRelatorio);
            st.execute();
            if (!st.next()) {
                st.close();
                Messages::information(QStringLiteral("Documento %1 não cadastrado!").arg(job->fCodigoDocto));
                return;
            }
            tipo = st.value(0).toString().trimmed();
            sqlCampos = st.value(1).toString();
            sqlItens = st.value(2).toString();
            sqlAgrupa = st.value(3).toString();
            sqlUniao = st.value(4).toString();
            sqlSubItens = st.value(5).toString();
            nome = st.value(6).toString().trimmed();
            saida = st.value(7).toString().trimmed().toUpper();
            copias = st.value(8).toInt();
            agrupa = st.value(9).toString().trimmed().toUpper();
            impressora = st.value(10).toString().trimmed();
            tipoDocumento = st.value(11).toInt();
            nroItens = st.value(12).toInt();
            st.close();
        }
        job->fTipo = tipo;
        const Propriedades prop(m_servicos.dm->QryPropriedade());
        const int doc = job->fCodigoRelatorio;
        const bool designer = job->fModo == TModoImpressao::miConfigura;

        // The built-in datasets live as long as this print; the job's are the caller's.
        QObject formulario;
        ReportData dados;
        QString principal = QStringLiteral("Documento");
        if (tipo == QLatin1String("S")) {
            // A query the job brings takes the place of the kind's own, and blanks count as none.
            // The job's condition is appended in both cases, so it must fit the query in use.
            const QString mestre = job->fSqlCampos.trimmed().isEmpty() ? sqlCampos : job->fSqlCampos;
            if (mestre.trimmed().isEmpty()) {
                Messages::information(QStringLiteral("SQL não encontrado para este documento."));
                return;
            }
            dados.datasets.insert(
                QStringLiteral("Documento"),
                linhasConsulta(db, juntaSql(mestre, job->fWhereCampos), ordemDocumento(db, doc, QStringLiteral("C"))));
            QString itens;
            // The designer shows the items of the newest sale or order.
            const QString whereItens = designer && tipoDocumento == 45
                                           ? QStringLiteral(" where MOV_COD = (select max(mov_cod) from movimento) ")
                                       : designer && tipoDocumento == 8
                                           ? QStringLiteral(" where PED_COD = (select max(PED_COD) from PEDIDO) ")
                                           : job->fWhereItens;
            // The parts are joined as query, condition, grouping. With the job's own query the
            // kind's grouping follows only when there is no condition; with the kind's query it
            // always follows.
            if (!job->fSqlItens.trimmed().isEmpty())
                itens = juntaSql(juntaSql(job->fSqlItens, whereItens),
                                 whereItens.trimmed().isEmpty() ? sqlAgrupa : QString());
            else if (!sqlItens.trimmed().isEmpty())
                itens = juntaSql(juntaSql(sqlItens, whereItens), sqlAgrupa);
            if (!itens.trimmed().isEmpty()) {
                // The second half comes after the grouping of the first, and its own condition
                // closes the statement, so both halves must give matching columns.
                if (!job->fWhereUnion.isEmpty())
                    itens += QStringLiteral(" UNION ALL ") + sqlUniao + QLatin1Char(' ') + job->fWhereUnion;
                QList<FbColumn> colunas;
                QList<ReportRecord> linhas =
                    linhasConsulta(db, itens, ordemDocumento(db, doc, QStringLiteral("I")), {}, {}, &colunas);
                // Only the two kinds that were switched to their newest sale or order are cut
                // here, to DOC_NIT rows; a limit of 0 leaves them whole. If no row came at all,
                // samples are made from the columns the query reported.
                if (designer && (tipoDocumento == 45 || tipoDocumento == 8) && nroItens > 0 && linhas.size() > nroItens)
                    linhas = linhas.mid(0, nroItens);
                if (designer && linhas.isEmpty())
                    linhas = LinhasAmostra(CamposAmostra(colunas), nroItens);
                dados.datasets.insert(QStringLiteral("DocumentoItens"), linhas);
            }
            const QString sub = job->fSqlSubItens.trimmed().isEmpty() ? sqlSubItens : job->fSqlSubItens;
            if (!sub.trimmed().isEmpty())
                dados.datasets.insert(QStringLiteral("DocumentoSubItens"),
                                      linhasConsulta(db, juntaSql(sub, job->fWhereSubItens),
                                                     ordemDocumento(db, doc, QStringLiteral("S"))));
            // No link fields are given, so every master record carries all items and sub-items.
            // The conditions in the job must already limit them to the document being printed.
            ligaDetalhes(dados, {});
        } else if (tipo == QLatin1String("T")) {
            dados = dadosTela(*job, ordemDocumento(db, doc, QStringLiteral("C")),
                              ordemDocumento(db, doc, QStringLiteral("I")));
            if (designer)
                amostrasTela(dados, *job, nroItens);
        } else if (tipo == QLatin1String("C") && temDadosEmbutidos(tipoDocumento)) {
            dados = dadosEmbutidos(m_servicos, db, formulario, tipoDocumento, *job, prop, &principal);
            if (designer && tipoDocumento == 80)
                amostrasDav(dados, formulario, nroItens);
        } else {
            qWarning().noquote() << "Impressão de documento: o tipo" << tipoDocumento << "de espécie" << tipo
                                 << "não é impresso por este programa.";
            Messages::information(QStringLiteral("Imprimir: esta função ainda não está disponível nesta versão do sistema."));
            return;
        }

        QImage logomarca;
        // Comes after all branches, because the header takes every dataset present as its details.
        // `principal` is "Documento" unless a built-in document has named another master.
        ligaCabecalho(dados, cabecalhoRelatorio(db, prop, *job, &logomarca), principal);
        if (!logomarca.isNull())
            dados.imagens.insert(QStringLiteral("LOGOMARCA_FILIAL"), logomarca);
        // The designer leaves here, before the parameters are set and before modeloDocumento could
        // fetch and store a default template.
        if (designer) {
            editaModelo(m_servicos, db, *job, dados,
                        QStringLiteral("Relatório %1 - Tipo documento %2 - %3").arg(doc).arg(tipoDocumento).arg(nome),
                        nome);
            return;
        }
        dados.parametros = parametrosRelatorio(sistema, *job, prop);

        // The template is written to the user's report folder and always read from there.
        QString nomeModelo = job->FileName();
        const QByteArray modelo = modeloDocumento(m_servicos, db, job->FileName(), &nomeModelo);
        const QString pasta = sistema.GetPathUserSistemaReport();
        QDir().mkpath(pasta);
        const QString cache = pasta + nomeModelo + QStringLiteral(".rtm");
        // The old copy goes first, so that a template left by an earlier print cannot be the one
        // that is loaded.
        QFile::remove(cache);
        ReportOutput::gravaTexto(QString::fromUtf8(modelo), cache);
        const QList<ReportPage> paginas = ReportTemplate::load(cache).render(dados);

        // The station's own choice for this document, kept under "Documento_" plus its code, wins
        // over DOC_IMP. It is written to the job before the output is chosen, so the caller can
        // read it even after an e-mail or a file.
        const QString local = TIniFile(sistema.GetPathDataSistema() + QStringLiteral("ZeltoLocal"))
                                  .ReadString(QStringLiteral("Impressora personalizada"),
                                              QStringLiteral("Documento_%1").arg(job->fCodigoRelatorio), QString())
                                  .trimmed();
        job->fImpressora = local.isEmpty() ? impressora : local;

        // From here the first output that applies ends the print: a recipient wins over the
        // marketing PDF, which wins over the document's own DOC_TII. Of its letters, "P", "H" and
        // "E" write files, "V" previews, and everything else goes to the printer.
        if (!job->Email().Destinatario.trimmed().isEmpty()) {
            enviaEmailRelatorio(m_servicos, *job, paginas, nome);
            if (job->Email().MostraMsg)
                Messages::information(QStringLiteral("E-mail enviado com sucesso!"));
            return;
        }
        if (montaPDFMarketing) {
            // The name is fixed, so each such PDF is written to the same path in the user's
            // documents folder, and it is not opened.
            ReportOutput::pdf(paginas, sistema.GetPathUserSistemaDocments() + QStringLiteral("Documento.pdf"),
                              nome);
            return;
        }
        if (saida == QLatin1String("P")) {
            ReportOutput::pdf(paginas, pasta + nome + QStringLiteral(".pdf"), nome);
            abreArquivoExportado(m_servicos, pasta + nome + QStringLiteral(".pdf"));
            return;
        }
        if (saida == QLatin1String("H")) {
            ReportOutput::gravaTexto(ReportOutput::html(paginas), pasta + nome + QStringLiteral(".html"));
            return;
        }
        if (saida == QLatin1String("E")) {
            const QString arquivo = pasta + nome + QStringLiteral(".xlsx");
            // Grava reports failure through its result and does not have to throw. Turning it into
            // an exception brings it to the common error message and keeps the missing file from
            // being opened.
            if (const Result<> gravou = planilhaRelatorio(paginas, nome).Grava(arquivo); !gravou)
                throw PdvError(gravou.message());
            abreArquivoExportado(m_servicos, arquivo);
            return;
        }
        if (!m_servicos.dispositivo)
            PDV_SERVICO_AUSENTE("impressão de documentos");
        const bool previa = saida == QLatin1String("V");
        // Grouped copies go out as one job that carries the number: 3 copies are one call with 3.
        // Ungrouped, they are 3 calls with 1 each. A count of 0 prints nothing in either case. The
        // preview runs through the same loop, so it opens once when grouped and once per copy
        // otherwise.
        const int vezes = agrupa == QLatin1String("S") ? (copias > 0 ? 1 : 0) : copias;
        const QString titulo =
            QStringLiteral("Relatório %1 - Tipo documento %2 - %3").arg(doc).arg(tipoDocumento).arg(nome);
        for (int i = 0; i < vezes; ++i) {
            if (previa)
                m_servicos.dispositivo->mostra(paginas, titulo);
            else
                m_servicos.dispositivo->imprime(paginas, job->fImpressora,
                                                         agrupa == QLatin1String("S") ? copias : 1);
        }
    } catch (...) {
        // Every exception from the printing ends here: it is logged with the document's code and
        // shown to the operator. The caller gets no sign of the failure, so it must not take a
        // normal return as proof of a printout.
        const QString texto = errorText();
        qWarning().noquote() << "Impressão de documento" << job->fCodigoRelatorio << "falhou:" << texto;
        Messages::error(texto);
    }
}

void RegistraTelaImpressao(const ServicosImpressao &servicos)
{
    // The factory keeps its own copy of the services and hands one to each dialog. The database
    // and device pointers inside are not owned, so both objects must live as long as the
    // registered factory can be used.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmImpressao"), &TFrmImpressao::staticMetaObject,
                                  [servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmImpressao(owner, parametro, servicos);
                                  });
}

void RegistraTelaImpressao(TFrmDM &dm, ReportDevice &dispositivo)
{
    // Only the database and the device are set. The other services keep their defaults: a blank
    // stored template then stops in modeloPadrao for want of a store, and exported files are
    // written without being opened.
    ServicosImpressao servicos;
    servicos.dm = &dm;
    servicos.dispositivo = &dispositivo;
    RegistraTelaImpressao(servicos);
}
