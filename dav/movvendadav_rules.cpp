/*
 * Decides what the DAV editor may do and carries it out on the datasets: it builds the queries,
 * keeps the marks, enables the commands, completes the header, totals it and saves it. An edit
 * starts in NovoRegistro or on a stored record, is completed by the Procura methods and
 * CalculaTotais, is checked by ValidaGravacao and ends in Grava. Grava doesn't run the checks
 * itself, so the caller has to call ValidaGravacao first. Settings come from one ConfigDav, filled
 * from the shop's properties, and questions to the operator go through the dialog and
 * authorisation interfaces.
 */
#include <dav/movvendadav_rules.h>
#include <platform/relogio.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/pafcontrol.h>
#include <core/screenhelpers.h>
#include <core/sqlcomando.h>
#include <core/transactionguard.h>
#include <core/validators.h>
#include <dav/davregistros.h>

#include <QtCore/QScopeGuard>

namespace {

// Shared by the manager's password request, the operator dialog and, with the limit appended, the
// authorisation request in ValidaGravacao.
const QString kTituloDescontoMaximo = QStringLiteral("Desconto acima do máximo permitido para cliente");

// A column the dataset lacks reads as empty text, and blanks around the value are cut, so callers
// can compare directly with codes such as 'A'.
QString davTexto(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

// A missing or null column counts as zero, which lets the totals add and subtract without testing
// each amount.
Currency davValor(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// Missing and null both read as 0, which callers treat as "no code": they test for > 0 or <= 0.
int davInteiro(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// A column the dataset lacks is skipped without an error, so a misspelt name here goes unnoticed.
// Use FieldByName where the column must exist.
void davAtribui(TClientDataSet &ds, const char *campo, const QVariant &valor)
{
    if (TField *f = ds.FindField(QLatin1String(campo)))
        f->SetValue(valor);
}

// The methods that fill or save the header ask this before writing, so a call made while the list
// is merely browsed changes nothing.
bool davEditando(const TClientDataSet &ds)
{
    return ds.State() == dsEdit || ds.State() == dsInsert;
}

QString davPercentual(const Currency &valor)
{
    return FormatFloat(QStringLiteral(",0.00 %"), valor);
}

// These texts have to equal those of the TIPO_DAV case in SQLEntrada, trailing blank of "Orcamento
// " included, so a row just saved reads the same as after a new search. Codes other than P and C
// give "Orcamento " here.
QString davTipoTexto(const QString &frm)
{
    if (frm == QLatin1String("P"))
        return QStringLiteral("Pedido Venda");
    if (frm == QLatin1String("C"))
        return QStringLiteral("Condicional");
    return QStringLiteral("Orcamento ");
}

} // namespace

// Copies the shop's properties once into a plain struct. The text settings are trimmed because the
// rules compare them with single letters.
ConfigDav ConfigDav::Carrega(const TClientDataSet &propriedade, int tipoPDV)
{
    const Propriedades p(propriedade);
    ConfigDav c;
    c.tipoPauta = p.texto(QStringLiteral("PRS_TPTA")).trimmed();
    c.cdq = p.inteiro(QStringLiteral("PRS_CDQ"));
    c.upv = p.texto(QStringLiteral("PRS_UPV")).trimmed();
    c.upa = p.texto(QStringLiteral("PRS_UPA")).trimmed();
    c.pmd = Currency::fromVariant(p.valor(QStringLiteral("PRS_PMD")));
    c.bpmd = p.texto(QStringLiteral("PRS_BPMD")).trimmed();
    c.ldmp = Currency::fromVariant(p.valor(QStringLiteral("PRS_LDMP")));
    c.bev = p.texto(QStringLiteral("PRS_BEV")).trimmed();
    c.idav = p.inteiro(QStringLiteral("PRS_IDAV"));
    c.rfid = p.texto(QStringLiteral("PRS_RFID")).trimmed();
    // This value comes from the caller, not from the property dataset.
    c.tipoPDV = tipoPDV;
    c.tpp = p.texto(QStringLiteral("PRS_TPP")).trimmed();
    c.dpv = Currency::fromVariant(p.valor(QStringLiteral("PRS_DPV")));
    c.dpa = Currency::fromVariant(p.valor(QStringLiteral("PRS_DPA")));
    c.tppl = p.texto(QStringLiteral("PRS_TPPL")).trimmed();
    c.ppdt = p.texto(QStringLiteral("PRS_PPDT")).trimmed();
    c.tdpp = p.texto(QStringLiteral("PRS_TDPP")).trimmed();
    c.pdsl = Currency::fromVariant(p.valor(QStringLiteral("PRS_PDSL")));
    // A null PRS_CDE keeps the struct's own default; a stored value is held within 0 to 4, so 7
    // becomes 4 and -1 becomes 0.
    if (!p.valor(QStringLiteral("PRS_CDE")).isNull())
        c.cde = qBound(0, p.inteiro(QStringLiteral("PRS_CDE")), 4);
    c.dcs = p.inteiro(QStringLiteral("PRS_DCS"));
    c.dmd = p.inteiro(QStringLiteral("PRS_DMD"));
    c.off = p.texto(QStringLiteral("PRS_OFF")).trimmed();
    c.cuni = p.texto(QStringLiteral("PRS_CUNI")).trimmed();
    c.bmpi = p.texto(QStringLiteral("PRS_BMPI")).trimmed();
    return c;
}

// A motive that isn't a number becomes 0. The mode is trimmed and put in capitals, so "vn " is
// compared as "VN". The database, records and dialogs are kept by reference and must outlive this
// object; the authorisation gate may be null.
MovVendaDavRules::MovVendaDavRules(FbDatabase &db, DavRegistros &registros, const ConfigDav &config,
                                   const QString &motivo, const QString &modo, DavDialogos &dialogos,
                                   Autorizacao *autorizacao)
    : m_db(db),
      m_registros(registros),
      m_config(config),
      m_motivo(motivo.trimmed().toInt()),
      m_modo(modo.trimmed().toUpper()),
      m_dialogos(dialogos),
      m_autorizacao(autorizacao)
{
}

// The gate is looked for when a rule first needs an approval, so an editor built without one works
// until such a rule is met.
Autorizacao &MovVendaDavRules::portao() const
{
    if (!m_autorizacao)
        PDV_SERVICO_AUSENTE("portão de autorização");
    return *m_autorizacao;
}

// Only the fiscal note editor, mode "N", gets the "N.F." caption; "V", "VN" and the main menu
// share the other one.
QString MovVendaDavRules::CaptionGeraVenda() const
{
    return m_modo == QLatin1String("N") ? QStringLiteral("F7-Gera N.F.") : QStringLiteral("F7-Gera venda");
}

// The text ends inside its where clause, so that SQLPesquisa can append further " and ..."
// conditions; an order by added here would break that. SELECAO, TOTALSELECAO and TOTALMARCADO are
// constants in the select, there to give the client dataset columns in which MarcaSelecao keeps
// its marks.
QString MovVendaDavRules::SQLEntrada() const
{
    // The motive is the opener's number, written as one. The editor never writes DAV_FLJ: without
    // it the condition is joined by its code alone, so a stored DAV shows its condition's name.
    return QStringLiteral(
               "select DOCUMENTOAUXILIARVENDA.*, CDP_NOM, CLI_RAZ, FUN_NOM, CDP_LDV, "
               "cast(case DAV_FPA when '1' then '1 - Dinheiro ' when '2' then '2 - Cheque   ' "
               "when '3' then '3 - Cartão   ' when '4' then '4 - Crediário' when '5' then '5 - Cred Shop' "
               "when '6' then '6 - Folha    ' when '7' then '7 - Boleto   ' when '8' then '8 - Depósito ' "
               "when '9' then '9 - Pix      ' end as varchar(13)) as FORMAPAGTO, "
               "cast('' as varchar(1)) as SELECAO, "
               "cast(case DAV_SIT when 'A' then 'Aberto    ' when 'F' then 'Finalizado' when 'C' then 'Cancelado ' end "
               "as varchar(10)) as SITUACAO, "
               "cast(0 as numeric(15,2)) as TOTALSELECAO, cast(0 as integer) as TOTALMARCADO, NFS_NRO, "
               "cast(case DAV_FRM when 'P' then 'Pedido Venda' when 'C' then 'Condicional' when 'O' then 'Orcamento ' "
               "end "
               "as varchar(12)) as TIPO_DAV, "
               "cast(case DAV_VAV when 'A' then 'Atacado' when 'V' then 'Varejo' end as varchar(7)) as PAUTA, "
               "GRC_DST, CLI_DDD, CLI_FON, CLI_DDC, CLI_CEL, EPT_NOM "
               "from DOCUMENTOAUXILIARVENDA "
               "left join CONDICAOPAGTO on CDP_COD = DAV_CDP and CDP_FLJ = coalesce(DAV_FLJ, CDP_FLJ) "
               "left join CLIENTE on CLI_TIP = DAV_TPC and CLI_INF = DAV_INC "
               "left join FUNCIONARIO on FUN_COD = DAV_FUN "
               "left join NOTAFISCAL on NFS_COD = DAV_NTF "
               "left join GRUPOCLIENTE on GRC_COD = CLI_GRC "
               "left join PAUTA on EPT_PAT = DAV_EPT "
               "where DAV_MOT = %1")
        .arg(m_motivo);
}

// Only fixed codes go into the SQL text, while dates travel as parameters. The map is cleared
// first so that dates of an earlier search don't stay behind without a placeholder.
QString MovVendaDavRules::SQLPesquisa(const FiltroDav &f, QVariantMap &params) const
{
    params.clear();
    QString filtro;
    switch (f.situacao) {
    case FiltroDav::Aberto: filtro += QStringLiteral(" and DAV_SIT = 'A' "); break;
    case FiltroDav::Finalizado: filtro += QStringLiteral(" and DAV_SIT = 'F' "); break;
    case FiltroDav::Cancelado: filtro += QStringLiteral(" and DAV_SIT = 'C' "); break;
    case FiltroDav::Todas: break;
    }
    switch (f.tipo) {
    case FiltroDav::PedidoVenda: filtro += QStringLiteral(" and DAV_FRM = 'P' "); break;
    case FiltroDav::Orcamento: filtro += QStringLiteral(" and DAV_FRM = 'O' "); break;
    case FiltroDav::Condicional: filtro += QStringLiteral(" and DAV_FRM = 'C' "); break;
    case FiltroDav::Todos: break;
    }
    // The condition and its parameter are made together, so a placeholder can't exist without its
    // value. A valid first issue date adds " and DAV_DTE >= :DTE_INICIAL " and the entry
    // DTE_INICIAL; an invalid one adds neither.
    const auto data = [&](const QDate &d, const char *condicao, const char *nome) {
        if (!d.isValid())
            return QString();
        params.insert(QLatin1String(nome), d);
        return QLatin1String(condicao) + QLatin1String(nome) + QLatin1Char(' ');
    };
    filtro += data(f.emissaoInicial, " and DAV_DTE >= :", "DTE_INICIAL");
    filtro += data(f.emissaoFinal, " and DAV_DTE <= :", "DTE_FINAL");
    // One date is enough; the other side then stays open. Cancellation and closing share the
    // column DAV_DTF, so the situation inside the brackets tells them apart: a first cancellation
    // date alone adds DAV_SIT = 'C' and DAV_DTF >= :DTC_INICIAL.
    const auto periodo = [&](bool habilitado, const char *sit, const QDate &ini, const QDate &fim, const char *nomeIni,
                             const char *nomeFim) {
        if (!habilitado || (!ini.isValid() && !fim.isValid()))
            return;
        filtro += QStringLiteral(" and (DAV_SIT = '%1' ").arg(QLatin1String(sit));
        filtro += data(ini, " and DAV_DTF >= :", nomeIni);
        filtro += data(fim, " and DAV_DTF <= :", nomeFim);
        filtro += QStringLiteral(") ");
    };
    periodo(DatasCancelamento(f.situacao), "C", f.cancelamentoInicial, f.cancelamentoFinal, "DTC_INICIAL", "DTC_FINAL");
    periodo(DatasFinalizacao(f.situacao), "F", f.finalizacaoInicial, f.finalizacaoFinal, "DTF_INICIAL", "DTF_FINAL");
    return SQLEntrada() + filtro;
}

// Splits the lines of one DAV into two datasets: returned goods, situation 'E', and the rest. A
// line with a null situation would show in neither, as SQL comparisons with null aren't true.
// SUBTOTAL is computed here for stored lines and again in BeforePost for edited ones.
QString MovVendaDavRules::SQLItens(bool devolucao)
{
    return QStringLiteral("select DOCUMENTOAUXILIARVENDAITENS.*, PRO_CCP, PRO_NOM, COR_NOM, PRO_UND, PRO_GRD, "
                          "PRO_G01, PRO_G02, PRO_G03, PRO_G04, PRO_G05, PRO_G06, PRO_G07, PRO_G08, PRO_G09, PRO_G10, "
                          "PRO_G11, PRO_G12, PRO_G13, PRO_G14, cast(DAI_QTD * DAI_PRU as numeric(14,2)) as SUBTOTAL "
                          "from DOCUMENTOAUXILIARVENDAITENS "
                          "left join PRODUTO on PRO_COD = DAI_PRO left join COR on COR_COD = PRO_COR "
                          "where DAI_DAV = :DAV_COD and ")
           + (devolucao ? QStringLiteral("DAI_SIT = 'E'") : QStringLiteral("DAI_SIT <> 'E'"))
           + QStringLiteral(" order by DAI_COD");
}

void MovVendaDavRules::PreparaLista(TClientDataSet &lista)
{
    // The database fills these when the row is written.
    for (const char *c : {"DAV_USE", "DAV_COD"})
        if (TField *f = lista.FindField(QLatin1String(c)))
            f->SetRequired(false);
}

// Sale and cancelled lines sit in the same dataset and the two pages differ by this filter alone,
// which is why code that adds up lines has to lift it first.
QString MovVendaDavRules::FiltroPagina(bool cancelados)
{
    return cancelados ? QStringLiteral("DAI_SIT = 'C' ") : QStringLiteral("DAI_SIT = 'S' ");
}

// Installs the hooks that complete a line as it is created and posted. BeforePost uses this
// object's database, so the rules must live as long as lines can be posted in the dataset.
void MovVendaDavRules::PreparaItens(TClientDataSet &itens, bool devolucao)
{
    // Filled by the key hook, the link to the header or the database default.
    for (const char *c : {"DAI_COD", "DAI_DAV", "DAI_DTE", "DAI_PRC"})
        if (TField *f = itens.FindField(QLatin1String(c)))
            f->SetRequired(false);
    // A returned good is a line of situation 'E' of the DAV it is typed in.
    itens.OnNewRecord = [devolucao](TClientDataSet &ds) {
        davAtribui(ds, "DAI_SIT", devolucao ? QStringLiteral("E") : QStringLiteral("S"));
        // The number is padded to two digits, giving DAI_Q01 to DAI_Q14, and each size present
        // starts at 0 instead of null.
        for (int i = 1; i <= 14; ++i)
            if (TField *f = ds.FindField(QStringLiteral("DAI_Q%1").arg(i, 2, 10, QLatin1Char('0'))))
                f->SetAsInteger(0);
        davAtribui(ds, "DAI_DTE", Relogio::hoje());
    };
    itens.BeforePost = [this](TClientDataSet &ds) {
        // The key is drawn only for an inserted line that has none, so posting an existing line
        // again keeps its key.
        if (ds.State() == dsInsert && ds.FieldByName(QStringLiteral("DAI_COD"))->IsNull())
            ds.FieldByName(QStringLiteral("DAI_COD"))
                ->SetAsInteger(int(m_db.generatorValue(QStringLiteral("GEN_DAI_COD"))));
        // Keeps the shown subtotal in step with quantity and price: 0.333 at 9.99 is 3.3267 and is
        // stored as 3.33.
        if (TField *s = ds.FindField(QStringLiteral("SUBTOTAL")))
            s->SetAsCurrency((davValor(ds, "DAI_QTD") * davValor(ds, "DAI_PRU")).roundTo(2));
    };
}

// Toggles the mark of the current DAV. Only an open one, situation 'A', can be marked; on other
// rows and on an empty list the call does nothing.
void MovVendaDavRules::MarcaSelecao(TClientDataSet &lista)
{
    if (lista.IsEmpty() || davTexto(lista, "DAV_SIT") != QLatin1String("A"))
        return;
    const bool marcar = davTexto(lista, "SELECAO") != QLatin1String("X");
    // The mark is the screen's, not a change of the DAV.
    const bool log = lista.LogChanges();
    // With logging on, the mark would enter the change log and a later ApplyUpdates would try to
    // write it. The guard puts the old setting back even if Post throws.
    lista.SetLogChanges(false);
    auto volta = qScopeGuard([&] { lista.SetLogChanges(log); });
    lista.Edit();
    lista.FieldByName(QStringLiteral("SELECAO"))->SetAsString(marcar ? QStringLiteral("X") : QString());
    // The row carries its own total and a 1 while marked, zeros otherwise, so plain column sums
    // give the selection: marking DAVs of 100.00 and 50.00 yields 150.00 and a count of 2.
    lista.FieldByName(QStringLiteral("TOTALSELECAO"))
        ->SetAsCurrency(marcar ? davValor(lista, "DAV_TOT").roundTo(2) : Currency());
    lista.FieldByName(QStringLiteral("TOTALMARCADO"))->SetAsInteger(marcar ? 1 : 0);
    lista.Post();
}

// The title carries the direction from one call to the next, and the returned text must be passed
// in next time. With "D" and three open DAVs, one of them marked, the other two get marked and "S"
// comes back.
QString MovVendaDavRules::MarcaTodos(TClientDataSet &lista, const QString &titulo)
{
    // A single row is simply toggled, and the title stays as it was.
    if (lista.RecordCount() == 1) {
        MarcaSelecao(lista);
        return titulo;
    }
    const bool desmarca = titulo == QLatin1String("S");
    const TBookmark marca = lista.GetBookmark();
    lista.DisableControls();
    // MarcaSelecao flips whatever it finds, so the loop passes it only rows whose mark still has
    // to change; calling it on the others would undo them.
    for (lista.First(); !lista.Eof(); lista.Next())
        if (davTexto(lista, "DAV_SIT") == QLatin1String("A")
            && (davTexto(lista, "SELECAO") == QLatin1String("X")) == desmarca)
            MarcaSelecao(lista);
    if (lista.BookmarkValid(marca))
        lista.GotoBookmark(marca);
    lista.EnableControls();
    return desmarca ? QStringLiteral("D") : QStringLiteral("S");
}

// Adds the ones written by MarcaSelecao; a closed list counts as nothing marked.
int MovVendaDavRules::Marcados(const TClientDataSet &lista)
{
    return lista.Active() ? lista.Sum(QStringLiteral("TOTALMARCADO")).toInt() : 0;
}

Currency MovVendaDavRules::TotalSelecao(const TClientDataSet &lista)
{
    return lista.Active() ? Currency::fromVariant(lista.Sum(QStringLiteral("TOTALSELECAO"))) : Currency();
}

// Works purely from the states passed in and touches no dataset. The permission is the last term
// of its conditions, so it is asked only when the state already allows the command.
HabilitacaoDav MovVendaDavRules::Habilita(const EntradaHabilitacaoDav &e, const Permissao &permite) const
{
    HabilitacaoDav h;
    const bool browse = e.estadoLista == dsBrowse;
    const bool editando = e.estadoLista == dsEdit || e.estadoLista == dsInsert;
    // A closed line dataset counts as idle; otherwise the header could not be edited or saved
    // while the lines aren't open.
    const bool itensBrowse = e.estadoItens == dsBrowse || e.estadoItens == dsInactive;
    const bool itemEditando = e.estadoItens == dsEdit || e.estadoItens == dsInsert;
    // Setting the filter flag turns off the commands that act on the list, since each of them
    // starts from this value.
    const bool livre = browse && !e.filtro;
    const bool umDav = livre && e.registros > 0;
    h.inclui = livre && e.marcados == 0 && permite(QStringLiteral("BtnInclui"));
    h.altera = umDav && e.marcados == 0 && e.situacao == QLatin1String("A") && permite(QStringLiteral("BtnAltera"));
    h.cancela = umDav && e.marcados == 0 && e.situacao == QLatin1String("A") && permite(QStringLiteral("BtnExclui"));
    h.imprime = umDav && e.marcados == 0 && e.situacao != QLatin1String("C") && !e.temNota && m_config.tipoPDV == 0
                && m_config.idav > 0 && permite(QStringLiteral("BtnImprime"));
    // The number of marks separates the commands: with none the DAV can be changed, cancelled or
    // printed, with exactly one it can go to a sale, with two or more it can be merged.
    h.mescla = umDav && e.marcados >= 2 && permite(QStringLiteral("BtnMescla"));
    const bool vemDeVenda =
        m_modo == QLatin1String("V") || m_modo == QLatin1String("VN") || m_modo == QLatin1String("N");
    h.geraVenda = umDav && e.marcados == 1 && vemDeVenda && permite(QStringLiteral("BtnGeraVenda"));
    // While a line is being typed the header can't be saved or abandoned; the line has to be
    // stored or dropped first.
    h.grava = h.cancelaEdicao = editando && itensBrowse;
    h.cabecalho = editando && itensBrowse;
    h.outras = editando;
    h.codigoBarras = editando && itensBrowse;
    h.itemInclui = editando && itensBrowse && permite(QStringLiteral("BtnItensInclui"));
    h.itemCancela = h.itemInclui && e.linhasPagina > 0 && permite(QStringLiteral("BtnItensExclui"));
    h.itemGrava = h.itemCancelaEdicao = itemEditando;
    h.grade = itemEditando;
    // While the DAV is edited the returns can be typed, subject to permission; while browsing the
    // button follows the flag the caller passes in.
    h.devolucao = editando ? (!e.filtro && e.marcados == 0 && itensBrowse && permite(QStringLiteral("BtnDevolucao")))
                           : e.devolucao;
    h.conferencia = umDav && e.marcados == 0;
    return h;
}

// Fills a header already in insert state. The code is drawn now, ahead of the save. DAV_SEQ is
// provisional: Grava replaces it with a number reserved inside its transaction.
void MovVendaDavRules::NovoRegistro(TClientDataSet &lista)
{
    davAtribui(lista, "DAV_COD", int(m_db.generatorValue(QStringLiteral("GEN_DAV_COD"))));
    davAtribui(lista, "DAV_MOT", m_motivo);
    davAtribui(lista, "DAV_SEQ", m_registros.ProximoSequencial(m_motivo));
    davAtribui(lista, "DAV_FRM", m_config.tipoPDV != 0 ? QStringLiteral("O") : QStringLiteral("C"));
    davAtribui(lista, "DAV_SIT", QStringLiteral("A"));
    davAtribui(lista, "DAV_FPA", QStringLiteral("1"));
    davAtribui(lista, "DAV_TIC", QStringLiteral("1"));
    davAtribui(lista, "DAV_DTE", Relogio::hoje());
    // SITUACAO is worked out by the query, so a new row has to be given its text by hand until the
    // list is read again.
    davAtribui(lista, "SITUACAO", QStringLiteral("Aberto"));
    for (const char *c :
         {"DAV_TOP", "DAV_PAP", "DAV_PAC", "DAV_ACR", "DAV_PDP", "DAV_PDE", "DAV_DES", "DAV_TOT", "DAV_DEV"})
        davAtribui(lista, c, QVariant::fromValue(Currency()));
    for (const char *c : {"FUN_NOM", "DAV_INC", "CLI_RAZ"})
        davAtribui(lista, c, QVariant());
}

// Tells the type by length and check digits, after cutting outer blanks only. A text of 14 must
// pass as CNPJ and one of 11 as CPF; six characters give "EX" without a check. Whatever fits none
// of these keeps the current type.
QString MovVendaDavRules::TipoDocumento(const QString &documento, const QString &tipoAtual)
{
    const QString d = documento.trimmed();
    if (d.size() == 14 && ValidarCNPJ(d))
        return QStringLiteral("CNPJ");
    if (d.size() == 11 && ValidarCPF(d))
        return QStringLiteral("CPF");
    if (d.size() == 6)
        return QStringLiteral("EX");
    return tipoAtual;
}

// Returns false only when the lookup finds nobody; outside an edit it returns true without
// looking. On payment form 6, shown as "Folha" in the list, the person is searched among the
// employees with FUN_VND 'S' instead of the customers.
bool MovVendaDavRules::ProcuraCliente(TClientDataSet &lista, const QString &tipo, const QString &documento)
{
    if (!davEditando(lista))
        return true;
    // Phones are cleared whenever the customer changes or goes, so those of the previous one don't
    // stay beside the new name.
    const auto limpaTelefones = [&] {
        for (const char *c : {"CLI_DDD", "CLI_FON", "CLI_DDC", "CLI_CEL"})
            davAtribui(lista, c, QVariant());
    };
    const QString doc = documento.trimmed();
    if (davTexto(lista, "DAV_FPA") == QLatin1String("6")) {
        const QVariantMap f =
            Sql::linhaPorNome(m_db,
                              QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_TIP = ? and FUN_INF = ? "
                                             "and FUN_VND = 'S'"),
                              {tipo, doc});
        if (f.isEmpty())
            return false;
        davAtribui(lista, "CLI_RAZ", f.value(QStringLiteral("FUN_NOM")));
        limpaTelefones();
        return true;
    }
    // Emptying the document is a valid way to remove the customer, hence true; whether this DAV
    // needs one is decided later by ValidaGravacao.
    if (doc.isEmpty()) {
        for (const char *c : {"CLI_RAZ", "DAV_TPC", "DAV_INC"})
            davAtribui(lista, c, QVariant());
        limpaTelefones();
        return true;
    }
    const QVariantMap c =
        Sql::linhaPorNome(m_db,
                          QStringLiteral("select CLI_RAZ, CLI_DDD, CLI_FON, CLI_DDC, CLI_CEL from CLIENTE "
                                         "where CLI_TIP = ? and CLI_INF = ?"),
                          {tipo, doc});
    // The name and type go but DAV_INC is left as typed, so the operator can correct the document.
    if (c.isEmpty()) {
        for (const char *n : {"CLI_RAZ", "DAV_TPC"})
            davAtribui(lista, n, QVariant());
        limpaTelefones();
        return false;
    }
    // Columns are copied by name, so a column added to this select reaches the header as soon as
    // the dataset has a field of the same name.
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        davAtribui(lista, it.key().toLatin1().constData(), it.value());
    return true;
}

// Unlike ProcuraCliente, this looks the seller up outside an edit too, so the answer can be used
// as a plain check. It writes the name alone; the seller's code isn't set here.
bool MovVendaDavRules::ProcuraVendedor(TClientDataSet &lista, int codigo)
{
    const QVariantMap f = Sql::linhaPorNome(
        m_db, QStringLiteral("select FUN_COD, FUN_NOM from FUNCIONARIO where FUN_COD = ? and FUN_VND = 'S'"), {codigo});
    if (f.isEmpty())
        return false;
    if (davEditando(lista))
        davAtribui(lista, "FUN_NOM", f.value(QStringLiteral("FUN_NOM")));
    return true;
}

// The condition must be active, 'A', for the DAV's kind of price: CDP_SIA for wholesale and
// CDP_SIT otherwise. Outside an edit the result says only whether it exists.
bool MovVendaDavRules::ProcuraCondicao(TClientDataSet &lista, int codigo, int entrada, int formaEntrada)
{
    const bool atacado = davTexto(lista, "DAV_VAV") == QLatin1String("A");
    const QVariantMap c = Sql::linhaPorNome(
        m_db,
        QStringLiteral("select CDP_COD, CDP_NOM, CDP_FLJ, CDP_ACR, CDP_DES, CDP_DEA from CONDICAOPAGTO "
                       "where CDP_COD = ? and %1 = 'A'")
            .arg(atacado ? QStringLiteral("CDP_SIA") : QStringLiteral("CDP_SIT")),
        {codigo});
    if (c.isEmpty())
        return false;
    if (!davEditando(lista))
        return true;
    davAtribui(lista, "DAV_CDP", c.value(QStringLiteral("CDP_COD")));
    davAtribui(lista, "CDP_NOM", c.value(QStringLiteral("CDP_NOM")));
    const int flj = c.value(QStringLiteral("CDP_FLJ")).toInt();
    // A positive CDP_FLJ also sets the payment form, so 4 makes DAV_FPA "4"; zero leaves the form
    // as it was.
    if (flj > 0)
        davAtribui(lista, "DAV_FPA", QString::number(flj));
    // Passing the same code as on entry keeps percentages the operator may have changed by hand; a
    // new condition has to differ in code and form to bring its own. Wholesale takes the discount
    // from CDP_DEA.
    if (codigo != entrada && davInteiro(lista, "DAV_FLJ") != formaEntrada) {
        davAtribui(lista, "DAV_PAC", QVariant::fromValue(Currency::fromVariant(c.value(QStringLiteral("CDP_ACR")))));
        davAtribui(lista, "DAV_PDE",
                   QVariant::fromValue(Currency::fromVariant(
                       c.value(atacado ? QStringLiteral("CDP_DEA") : QStringLiteral("CDP_DES")))));
    }
    return true;
}

// Rewrites DAV_TOP and DAV_TOT from the lines and leaves the line dataset as it was found, with
// filter, position and controls put back. It acts only while the header is being edited; closed
// lines count as zero.
void MovVendaDavRules::CalculaTotais(TClientDataSet &lista, TClientDataSet &itens)
{
    if (!davEditando(lista))
        return;
    Currency top;
    if (itens.Active()) {
        const bool filtrado = itens.Filtered();
        const QString filtro = itens.Filter();
        const TBookmark marca = itens.GetBookmark();
        itens.DisableControls();
        // With the filter on, a total taken from the cancelled page would find no sale line and
        // come out as zero.
        itens.SetFiltered(false);
        // Rounding happens per line, so the total matches the subtotals shown: three lines of
        // 0.333 at 9.99 give 3 x 3.33 = 9.99, whereas rounding the sum once would give 9.98.
        for (itens.First(); !itens.Eof(); itens.Next())
            if (davTexto(itens, "DAI_SIT") == QLatin1String("S"))
                top += (davValor(itens, "DAI_QTD") * davValor(itens, "DAI_PRU")).roundTo(2);
        itens.SetFilter(filtro);
        itens.SetFiltered(filtrado);
        if (itens.BookmarkValid(marca))
            itens.GotoBookmark(marca);
        itens.EnableControls();
    }
    davAtribui(lista, "DAV_TOP", QVariant::fromValue(top));
    // Products less returns, plus surcharge, less discount: 100.00 - 10.00 + 5.00 - 3.00 = 92.00.
    // Surcharge and discount are read as amounts; percentages aren't converted here, so the
    // amounts must be up to date before the call.
    const Currency tot = top - davValor(lista, "DAV_DEV") + davValor(lista, "DAV_ACR") - davValor(lista, "DAV_DES");
    davAtribui(lista, "DAV_TOT", QVariant::fromValue(tot.roundTo(2)));
}

// The first rule broken ends the check, and foco names the field the screen should go to; it stays
// Nenhum when all pass. The call can open a password or operator dialog, so it isn't a silent
// test.
Result<void> MovVendaDavRules::ValidaGravacao(TClientDataSet &lista, CampoDav &foco)
{
    foco = CampoDav::Nenhum;
    const bool semCliente = davTexto(lista, "DAV_INC").isEmpty();
    const QString frm = davTexto(lista, "DAV_FRM");
    // Orders and conditionals need a customer unless paid in cash, form 1. The fiscal note editor
    // and a DAV with returned value need one whatever the type.
    const bool exigeCliente =
        (frm == QLatin1String("P") || frm == QLatin1String("C")) && davTexto(lista, "DAV_FPA") != QLatin1String("1");
    if (semCliente && (exigeCliente || m_modo == QLatin1String("N") || davValor(lista, "DAV_DEV") > Currency())) {
        foco = CampoDav::Cliente;
        return Failure(QStringLiteral("Favor informar cliente!"));
    }
    const Currency pde = davValor(lista, "DAV_PDE");
    const Currency pdp = davValor(lista, "DAV_PDP");
    if (pde > Currency() && davInteiro(lista, "DAV_CDP") <= 0) {
        foco = CampoDav::Condicao;
        return Failure(QStringLiteral("Quando informado desconto, favor informar a condição de pagamento!"));
    }
    // A maximum of zero turns this rule off. With a maximum of 10, discounts of 6 and 5 add up to
    // 11 and need approval; exactly 10 passes.
    if (m_config.pmd > Currency() && pdp + pde > m_config.pmd) {
        const QString recusa = QStringLiteral("Desconto acima do máximo permitido para cliente ")
                               + davPercentual(m_config.pmd) + QStringLiteral("! Favor verificar.");
        // "S" refuses outright, "L" wants the manager's password and "V" the operator's
        // identification. Other settings go straight to the authorisation below.
        bool liberado = m_config.bpmd != QLatin1String("S");
        if (liberado && m_config.bpmd == QLatin1String("L"))
            liberado = portao().PedeSenhaGerente(m_db, kTituloDescontoMaximo);
        else if (liberado && m_config.bpmd == QLatin1String("V"))
            liberado = m_dialogos.InformaOperador(kTituloDescontoMaximo);
        // Passing the password or the operator dialog isn't enough: the operation must be
        // authorised here as well.
        if (liberado)
            liberado = portao().AutorizaOperacao(m_db, QStringLiteral("PRS_BPMD"),
                                                 kTituloDescontoMaximo + QLatin1Char(' ') + davPercentual(m_config.pmd),
                                                 0, 0, QString(), nullptr, QString());
        if (!liberado) {
            foco = CampoDav::Desconto;
            return Failure(recusa);
        }
    }
    const int cdp = davInteiro(lista, "DAV_CDP");
    if (cdp > 0 && m_config.ldmp > Currency()) {
        const QVariantMap c = Sql::linhaPorNome(
            m_db, QStringLiteral("select CDP_DES, CDP_DEA from CONDICAOPAGTO where CDP_COD = ? and CDP_FLJ = ?"),
            {cdp, davInteiro(lista, "DAV_FLJ")});
        if (!c.isEmpty()) {
            const bool varejo = davTexto(lista, "DAV_VAV") == QLatin1String("V");
            // The shop's margin is added to the condition's own discount: 5 + 3 allows 8.00, and
            // 8.01 is refused. No approval lifts this limit, not even the one given above.
            const Currency limite =
                (m_config.ldmp
                 + Currency::fromVariant(c.value(varejo ? QStringLiteral("CDP_DES") : QStringLiteral("CDP_DEA"))))
                    .roundTo(2);
            if ((pde + pdp).roundTo(2) > limite) {
                foco = CampoDav::Desconto;
                return Failure(QStringLiteral("Desconto acima de ") + davPercentual(limite)
                               + QStringLiteral(" não é permitido. Favor verificar!"));
            }
        }
    }
    return {};
}

// Saves header, lines, number, digests and PAF counts in one transaction. A row the database
// refuses comes back as a Failure with its text, while other errors are thrown. With no edit open
// there is nothing to save and the result is success. antesDeConfirmar runs just before the
// commit, so what it writes through that transaction stands or falls with the DAV.
Result<void> MovVendaDavRules::Grava(TClientDataSet &lista, TClientDataSet &itens, TClientDataSet *devolucao, bool novo,
                                     const std::function<void(FbTransaction &)> &antesDeConfirmar)
{
    if (!davEditando(lista))
        return {};
    // Post below ends the edit, so the state is noted now; reopenPosted needs it to tell an insert
    // from a change if the save is refused.
    const TDataSetState antes = lista.State();
    davAtribui(lista, "TIPO_DAV", davTipoTexto(davTexto(lista, "DAV_FRM")));
    CalculaTotais(lista, itens);
    // A required column left empty stops the save here, before anything is claimed.
    lista.Post();
    const int davCod = davInteiro(lista, "DAV_COD");

    // What the lines' table gains, for its PAF count.
    int linhas = 0;
    // Counted before ApplyUpdates, while the change log still holds the rows. Three lines added
    // and one deleted count 2; a changed line counts 0.
    for (TClientDataSet *ds : {&itens, devolucao})
        if (ds && ds->Active())
            for (const TDataRecord *r : ds->changedRecords())
                linhas += r->status == usInserted ? 1 : (r->status == usDeleted ? -1 : 0);

    TDataSetProvider *provider = lista.Provider();
    QString erro;
    const auto reconcilia = lista.OnReconcileError;
    const auto reconciliaItens = itens.OnReconcileError;
    // Keeps the first error text only and aborts at once. The three datasets share this handler,
    // so a refused line reports just like a refused header.
    const auto anota = [&erro](TClientDataSet &, TUpdateKind kind, const EDatabaseError &e) {
        if (erro.isEmpty())
            erro = reconcileErrorText(kind, e.message()).text;
        return raAbort;
    };
    lista.OnReconcileError = anota;
    itens.OnReconcileError = anota;
    if (devolucao)
        devolucao->OnReconcileError = anota;
    TransactionGuard g(m_db);
    // Declared after the transaction guard and therefore run before it is destroyed: the provider
    // lets go of the transaction while it still exists.
    auto volta = qScopeGuard([&] {
        if (provider)
            provider->SetTransaction(nullptr);
        lista.OnReconcileError = reconcilia;
        itens.OnReconcileError = reconciliaItens;
        if (devolucao)
            devolucao->OnReconcileError = reconciliaItens;
    });
    try {
        // The first Post served to check the required columns, so the record is opened again to
        // take the final number and the digest.
        lista.Edit();
        if (novo)
            davAtribui(lista, "DAV_SEQ", m_registros.ReservaSequencial(g.transaction(), m_motivo));
        // The digest follows the number the DAV is saved with.
        davAtribui(lista, "DAV_MD5", m_registros.DigestCabecalho(g.transaction(), lista, novo));
        lista.Post();
        m_registros.GravaMD5Itens(g.transaction(), {&itens, devolucao});
        // Makes the provider write inside this transaction, so the rows roll back together with
        // the reserved number and the counts.
        if (provider)
            provider->SetTransaction(&g.transaction());
        // An allowance of 0 errors means that one refused row fails the whole save.
        if (lista.ApplyUpdates(0) > 0) {
            // The number drawn goes back with the transaction; the DAV stays in the editor as it
            // was typed (and reserved to this station), so F8 again saves it once.
            g.rollback();
            lista.reopenPosted(antes);
            if (lista.State() == dsBrowse) {
                // Nothing to reopen (the record was undone): the edit ends as it always did.
                lista.CancelUpdates();
                // Only a change holds a reservation to give back here; a new DAV was never
                // reserved.
                if (!novo)
                    m_registros.LiberaDAV(davCod);
            }
            return Failure(erro);
        }
        // Both counts are written inside the transaction, so a save that fails later leaves them
        // untouched. D03 can receive a negative number when more lines were removed than added.
        GravaControlePAF(g.transaction(), QStringLiteral("D02"), novo ? 1 : 0);
        GravaControlePAF(g.transaction(), QStringLiteral("D03"), linhas);
        if (antesDeConfirmar)
            antesDeConfirmar(g.transaction());
        g.commit();
    } catch (const std::exception &) {
        // Nothing was written: the DAV's pending changes go with the transaction.
        lista.CancelUpdates();
        throw;
    }
    // The reservation is released after the commit; earlier, another station could open the DAV
    // and still read the old data.
    m_registros.LiberaDAV(davCod);
    return {};
}

// PRS_BEV decides: "S" forbids cancelling, "E" and "G" ask for an authorisation, other values
// allow it directly. A denied authorisation returns a Failure with empty text, so the caller must
// test the result and not the message.
Result<void> MovVendaDavRules::PodeCancelar()
{
    if (m_config.bev == QLatin1String("S"))
        return Failure(QStringLiteral("Cancelamento de documento auxiliar de venda (DAV) não permitido!"));
    if ((m_config.bev == QLatin1String("E") || m_config.bev == QLatin1String("G"))
        && !portao().AutorizaVenda(m_db, QStringLiteral("Estorno de DAV"), QStringLiteral("VENDA")))
        return Failure(QString());
    return {};
}
