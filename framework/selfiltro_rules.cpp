/*
 * Runs the typed search over a grid's data set and keeps the marked rows of a catalogue's
 * parameters in step with the returns handed back to the caller. A parameter's marks live twice,
 * in the NMARCA column of its open rows and in comma lists, so the marking methods change both
 * together. Inicializa has to run before pages open, since a cancelled close restores what it
 * stored. AbreTab then builds SQL that brings earlier marks back, the marking methods edit the
 * rows, and Fecha finishes or restores the parameters before the catalogue joins them. The search
 * shares nothing with the marks but the data set passed to it.
 */
#include "selfiltro_rules.h"

#include <core/datasetprovider.h>
#include <core/gridhelpers.h>
#include <core/sqlliteral.h>
#include <core/textutils.h>

#include <QtCore/QDate>

namespace {

const QString kMarcaFiltro = QStringLiteral("NMARCA");
const QString kAgrMarca = QStringLiteral("AgrMarca");
// The parameter's SQL has to contain exactly this text, because the replacement is case-sensitive.
// SQL without it lists its rows with no marks brought back.
const QString kZeroMarca = QStringLiteral("0 as NMARCA");
// Stands in the "not defined" select where the mark goes; it is replaced by 0, by 1 or by a whole
// CASE expression.
const QString kCampo = QStringLiteral("%CAMPO%");

// The marked count follows the fields the first opening made.
void agregaMarcas(TClientDataSet &ds)
{
    // The aggregate outlives a reopening, so it is added once. A listing without NMARCA gets none,
    // and its count then reads as 0.
    if (!ds.FindAggregate(kAgrMarca) && ds.FindField(kMarcaFiltro))
        ds.AddAggregate(kAgrMarca, QStringLiteral("sum(NMARCA)"));
}

// Unlike QChar::isDigit this accepts ASCII digits alone, which are the ones the date and number
// searches are built from.
bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Codes travel between commas while the dialog is open, so one can be removed by ",code,".
QString semVirgulas(QString s)
{
    // At most one comma goes from each end: ",12,15," becomes "12,15", and a lone "," becomes
    // empty because nothing is left for the second test.
    if (s.startsWith(QLatin1Char(',')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    return s;
}

// An empty list stays empty instead of turning into ",,", so isEmpty() still means that no code is
// selected.
QString comVirgulas(const QString &s) { return s.isEmpty() ? s : QLatin1Char(',') + s + QLatin1Char(','); }

// Expects the list empty or already in comma form: adding 12 to an empty list gives ",12,", then
// adding 15 gives ",12,15,". It does not look for duplicates; that is up to the caller.
void poe(QString &lista, const QString &e)
{
    if (lista.isEmpty())
        lista = QStringLiteral(",");
    lista += e + QLatin1Char(',');
}

// Accepts the list with or without outer commas. The commas around the code keep 1 from being
// found inside ",12,15,".
bool contemCodigo(const QString &lista, const QString &e) { return comVirgulas(semVirgulas(lista)).contains(QLatin1Char(',') + e + QLatin1Char(',')); }

// The where clause of the parameter as the page lists it (the e-mail variant narrows it).
QString whereDe(const TFiltroParametro *p)
{
    if (auto *e = dynamic_cast<const TFiltroParametroEmail *>(p))
        return e->WhereListagem();
    return p->Where;
}

// The fragment is appended to the SQL as it stands, so it has to bring its own spacing and
// connective. Other situations add no condition.
QString situacaoDe(const TFiltroParametro *p, bool sub)
{
    switch (p->Situacao) {
    case tsAtivo:
        return sub ? p->WhereAdicionalSubAtivo : p->WhereAdicionalAtivo;
    case tsInativo:
        return sub ? p->WhereAdicionalSubInativo : p->WhereAdicionalInativo;
    default:
        return QString();
    }
}

} // namespace

// --- CodigoProdutoConfig ---

CodigoProdutoConfig CodigoProdutoConfig::daPropriedade(const TClientDataSet &propriedade)
{
    CodigoProdutoConfig c;
    // Without a settings row the defaults stay, and below a missing column likewise leaves its own
    // default in place.
    if (!propriedade.Active() || propriedade.IsEmpty())
        return c;
    if (TField *f = propriedade.FindField(QStringLiteral("PRS_DMD")))
        c.dmd = f->AsInteger();
    if (TField *f = propriedade.FindField(QStringLiteral("PRS_DCS")))
        c.dcs = f->AsInteger();
    if (TField *f = propriedade.FindField(QStringLiteral("PRS_DMA")))
        c.dma = f->AsString();
    return c;
}

// --- BuscaSelecao ---

BuscaSelecao::BuscaSelecao(const QString &captionOriginal) : m_captionOriginal(captionOriginal), m_caption(captionOriginal) {}

// Ends the incremental search alone; the "%" filter keeps its state until CancelaFiltro.
void BuscaSelecao::Reinicia()
{
    m_busca.clear();
    m_caption = m_captionOriginal;
}

void BuscaSelecao::atualizaCaption(const TClientDataSet *ds)
{
    // While the "%" filter is on, BuscaTecla writes the caption with the filter's text, which must
    // not be overwritten here.
    if (m_filtroAtivo)
        return;
    if (m_busca.isEmpty()) {
        m_caption = m_captionOriginal;
        return;
    }
    const TField *f = ds ? ds->FindField(BuscaCampo) : nullptr;
    QString texto = m_busca;
    if (BuscaTipo == ftDate || BuscaTipo == ftDateTime) {
        // "00/00/0000;0; ": the digits laid into the date picture, blanks for the missing ones.
        QString d = m_busca.leftJustified(8, QLatin1Char(' '), true);
        // Typing "2503" shows "25/03/" followed by four blanks. The justification above also cuts
        // longer text to eight characters, so the three pieces cover all of it.
        texto = d.mid(0, 2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 4);
    }
    m_caption = m_captionOriginal + QStringLiteral(" - [ ") + (f ? f->DisplayLabel() : BuscaCampo) + QStringLiteral(": ")
        + texto + QStringLiteral(" ]");
}

// Gives the text to seek for a text column. Product and model codes may be stored filled with
// zeros, so with dma "N" the typed number is filled to the configured width first, as a bare "12"
// would sort elsewhere than "0012".
QVariant BuscaSelecao::chaveTexto() const
{
    const auto numero = [this]() {
        bool ok = false;
        const qint64 n = m_busca.toLongLong(&ok);
        return ok ? n : 0;
    };
    if (BuscaCampo.compare(QLatin1String("PRO_CCP"), Qt::CaseInsensitive) == 0 && (Config.dmd >= 1 || Config.dcs >= 1)) {
        // With dmd at 0 the outer condition guarantees that dcs is at least 1, so the width is
        // usable. A dmd of 1 or more leaves the product code as typed.
        if (Config.dma == QLatin1String("N") && Config.dmd == 0)
            return PreencherZeros(Config.dcs, true, numero());
        return m_busca;
    }
    if (BuscaCampo.compare(QLatin1String("MDL_CCP"), Qt::CaseInsensitive) == 0 && (Config.dmd >= 1 || Config.dcs >= 1)) {
        // For the model code dmd gives the width when it is set, and dcs is the fallback; the
        // outer condition guarantees that one of them is at least 1.
        if (Config.dma == QLatin1String("N"))
            return PreencherZeros(Config.dmd >= 1 ? Config.dmd : Config.dcs, true, numero());
        return m_busca;
    }
    return m_busca;
}

// Moves the list to the search text in the way the column's type needs, then decides whether the
// text is kept for the next key. The key matters just for that second part.
void BuscaSelecao::posiciona(TClientDataSet &ds, QChar key)
{
    ds.DisableControls();
    try {
        if (BuscaTipo == ftDate || BuscaTipo == ftDateTime) {
            // The list stands still until all eight digits are typed, because a partial date has
            // no value to seek. An impossible one such as 31022024 discards the text without
            // moving.
            if (m_busca.size() >= 8) {
                const QDate d = QDate::fromString(m_busca.left(8), QStringLiteral("ddMMyyyy"));
                if (!d.isValid()) {
                    m_busca.clear();
                } else {
                    ds.FindNearest({BuscaTipo == ftDate ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)))});
                }
            }
        } else if (BuscaTipo == ftString && ds.IndexName().contains(QLatin1String("Decrescente"))) {
            // On a descending index the text is looked up as a case-insensitive prefix instead of
            // through FindNearest.
            ds.Locate(BuscaCampo, m_busca, loCaseInsensitive | loPartialKey);
        } else if (BuscaTipo == ftString) {
            if (BuscaCampo.compare(QLatin1String("CTS_NRO"), Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qint64 n = m_busca.toLongLong(&ok);
                // The number is filled to eight digits and split into code and year: 122024
                // becomes "00122024", which looks for CTSCOD "0012" and CTSANO "2024".
                const QString t = PreencherZeros(8, true, ok ? n : 0);
                ds.Locate(QStringLiteral("CTSCOD;CTSANO"), {t.left(4), t.mid(4, 4)});
            } else {
                ds.FindNearest({chaveTexto()});
            }
        } else if (BuscaTipo == ftInteger || BuscaTipo == ftLargeint) {
            bool ok = false;
            const qint64 n = m_busca.toLongLong(&ok);
            ds.FindNearest({ok ? n : 0});
        } else if (BuscaTipo == ftFloat || BuscaTipo == ftCurrency) {
            ds.FindNearest({QString(m_busca).replace(QLatin1Char('.'), QLatin1Char(',')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()});
        } else {
            ds.FindNearest({m_busca});
        }
        ds.EnableControls();
    } catch (const EDatabaseError &) {
        // A search text the field cannot hold finds nothing: the list stays where it was.
        ds.EnableControls();
        return;
    }
    const TField *f = ds.FindField(BuscaCampo);
    // A space that the row reached does not match starts the search over, while one that belongs
    // to the value is kept: "SAO " stays when the list lands on "SAO PAULO".
    if (key == QLatin1Char(' ') && f && !f->AsString().toUpper().startsWith(m_busca))
        m_busca.clear();
    // A complete date is dropped so that the next digit begins a new one. Other non-text searches
    // begin again once they exceed nine characters.
    if ((BuscaTipo == ftDate || BuscaTipo == ftDateTime) && m_busca.size() == 8)
        m_busca.clear();
    else if (BuscaTipo != ftString && m_busca.size() > 9)
        m_busca.clear();
}

// Sends one key either to the "%" filter or to the incremental search, then rewrites the caption.
// The clipboard stays with the caller: its text comes in through areaTransferencia, and Ctrl+C
// hands the current value out through copia, which may be null.
void BuscaSelecao::BuscaTecla(TClientDataSet *ds, QChar key, const QString &areaTransferencia, QString *copia)
{
    if (!ds || !ds->Active() || !ds->FindField(BuscaCampo))
        return;
    const bool navegando = ds->State() == dsBrowse;
    const bool semTecla = key.isNull() || key == QLatin1Char('\r') || key == QLatin1Char('\t');
    const TField *atual = ds->FindField(BuscaCampo);

    // The filter remembers the column it began on, so a later change of BuscaCampo does not move
    // it. The same key then falls into the block below.
    if (navegando && key == QLatin1Char('%') && !m_filtroAtivo && BuscaTipo == ftString) {
        m_filtroAtivo = true;
        m_filtroCampo = BuscaCampo;
        m_filtro.clear();
        m_busca.clear();
    }
    if (m_filtroAtivo) {
        if (navegando && !semTecla) {
            if (key == CtrlC) {
                if (copia)
                    *copia = atual->AsString();
            } else if (key == CtrlV) {
                m_filtro += areaTransferencia.toUpper();
            } else if (key == Backspace) {
                m_filtro.chop(1);
            } else if (!(key == QLatin1Char('%') && m_filtro.isEmpty())) {
                // The "%" that opened the filter is not part of its text. One typed after other
                // characters is kept and works as a wildcard in the LIKE.
                m_filtro += key.toUpper();
            }
            const auto aplica = [&]() {
                QString texto = m_filtro;
                // A doubled apostrophe keeps the literal whole: D'AGUA is sent as D''AGUA.
                texto.replace(QLatin1Char('\''), QStringLiteral("''"));
                ds->SetFilter(m_filtroCampo + QStringLiteral(" like '%") + texto + QStringLiteral("%'"));
                ds->SetFiltered(true);
            };
            if (!m_filtro.isEmpty()) {
                aplica();
                // A character that would empty the list is not kept.
                if (ds->IsEmpty()) {
                    m_filtro.chop(1);
                    if (m_filtro.isEmpty())
                        ds->SetFiltered(false);
                    else
                        aplica();
                }
            } else {
                // An empty text shows the whole list again but stays in filter mode, so the next
                // character filters at once; CancelaFiltro is what leaves the mode.
                ds->SetFiltered(false);
            }
        }
        const TField *f = ds->FindField(m_filtroCampo);
        m_caption = m_captionOriginal + QStringLiteral(" Filtro ") + (f ? f->DisplayLabel() : m_filtroCampo)
            + QStringLiteral(": ") + m_filtro;
        return;
    }

    // On a non-text column a comma is turned into no key at all, which ends the running search in
    // the last branch. The test for "no key" is therefore made again afterwards.
    if (BuscaTipo != ftString && key == QLatin1Char(','))
        key = QChar();
    const bool semTeclaAgora = key.isNull() || key == QLatin1Char('\r') || key == QLatin1Char('\t');
    if (navegando && !semTeclaAgora) {
        if (key == CtrlC) {
            if (copia)
                *copia = atual->AsString();
        } else if (key == CtrlV) {
            m_busca += areaTransferencia.toUpper();
        } else if (key == Backspace) {
            m_busca.chop(1);
        } else if (BuscaTipo == ftString || ehDigito(key)) {
            m_busca += key.toUpper();
        }
        // In a text column Backspace seeks again with the shorter text. In the other types it just
        // shortens the text, and the list waits for the next digit; any other character that is
        // not a digit discards the search.
        if (ehDigito(key) || key == CtrlV || BuscaTipo == ftString)
            posiciona(*ds, key);
        else if (key != CtrlC && key != Backspace)
            m_busca.clear();
    } else {
        // Enter, Tab, no key, or a data set that is being edited ends the search.
        m_busca.clear();
    }
    atualizaCaption(ds);
}

// Leaves filter mode and shows all rows again while staying on the row the user had found. Without
// an active filter it changes nothing, not even a typed search.
void BuscaSelecao::CancelaFiltro(TClientDataSet *ds)
{
    if (!m_filtroAtivo)
        return;
    m_filtroAtivo = false;
    if (ds && ds->Active()) {
        // The row is found again by the provider's key fields, or by the filtered column.
        QStringList chaves;
        QVariantList valores;
        if (!ds->IsEmpty()) {
            // The key values are read before the filter is lifted, because lifting it can move the
            // current row. Names and values are gathered in the same order, as the Locate below
            // pairs them by position.
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields(i)->ProviderFlags() & pfInKey) {
                    chaves << ds->Fields(i)->FieldName();
                    valores << ds->Fields(i)->Value();
                }
            if (chaves.isEmpty() && ds->FindField(m_filtroCampo)) {
                chaves << m_filtroCampo;
                valores << ds->FieldByName(m_filtroCampo)->Value();
            }
        }
        ds->SetFiltered(false);
        ds->SetFilter(QString());
        if (!chaves.isEmpty())
            ds->Locate(chaves.join(QLatin1Char(';')), valores);
    }
    m_filtroCampo.clear();
    m_filtro.clear();
    m_busca.clear();
    m_caption = m_captionOriginal;
}

// --- SelFiltroRules ---

struct SelFiltroRules::Pagina {
    // The data set holds a plain pointer to its provider. Members are destroyed in reverse order,
    // so the provider has to be declared first to outlive it.
    std::unique_ptr<TDataSetProvider> dsp;
    std::unique_ptr<TClientDataSet> cds;
    // Both stay null when the parameter has no SQLSub; callers use the null data set to tell that
    // there are no detail rows.
    std::unique_ptr<TDataSetProvider> dspSub;
    std::unique_ptr<TClientDataSet> cdsSub;
    QString sqlSub;
};

SelFiltroRules::SelFiltroRules(TFiltroPadrao &filtro, FbDatabase &db) : m_filtro(filtro), m_db(db)
{
    // Inactive parameters get a page too, since whether a tab is active is asked again later.
    // Nothing is opened here, so the cost is small until AbreTab runs.
    for (TFiltroParametro *p : m_filtro.ListaParametros()) {
        auto pg = std::make_shared<Pagina>();
        pg->dsp = std::make_unique<TDataSetProvider>(m_db);
        pg->cds = std::make_unique<TClientDataSet>();
        pg->cds->SetName(QStringLiteral("CDS") + p->NomeComponente());
        pg->cds->SetProvider(pg->dsp.get());
        if (!p->SQLSub.isEmpty()) {
            pg->dspSub = std::make_unique<TDataSetProvider>(m_db);
            pg->cdsSub = std::make_unique<TClientDataSet>();
            pg->cdsSub->SetName(QStringLiteral("CDSSub") + p->NomeComponente());
            pg->cdsSub->SetProvider(pg->dspSub.get());
        }
        m_paginas.insert(p, pg);
    }
}

SelFiltroRules::~SelFiltroRules() = default;

SelFiltroRules::Pagina *SelFiltroRules::pagina(const TFiltroParametro *p) const
{
    auto it = m_paginas.constFind(p);
    return it == m_paginas.constEnd() ? nullptr : it->get();
}

QList<TFiltroParametro *> SelFiltroRules::Ativos() const
{
    QList<TFiltroParametro *> r;
    for (TFiltroParametro *p : m_filtro.ListaParametros())
        if (p->AtivaTab())
            r << p;
    return r;
}

QString SelFiltroRules::TituloTab(const TFiltroParametro *p) { return p->TituloTab.isEmpty() ? p->TituloPagina : p->TituloTab; }

TClientDataSet *SelFiltroRules::CDS(const TFiltroParametro *p) const
{
    Pagina *pg = pagina(p);
    return pg ? pg->cds.get() : nullptr;
}

TClientDataSet *SelFiltroRules::CDSSub(const TFiltroParametro *p) const
{
    Pagina *pg = pagina(p);
    return pg ? pg->cdsSub.get() : nullptr;
}

// Having a detail data set is not enough: a collection set not to return its sub-selection counts
// as having none, so its detail rows are neither opened nor marked along with the main row.
bool SelFiltroRules::TemSub(const TFiltroParametro *p) const
{
    if (!CDSSub(p))
        return false;
    auto *s = dynamic_cast<const TFiltroParametroSubSelecao *>(p);
    return !(s && s->NaoRetornarSubSelecao && p->TipoConsulta() == tcColecao);
}

// Must come before the first AbreTab, because MontaSQL already changes the parameter: it can clear
// the returns or switch on SelecaoTodos. The two values without an "anterior" field of their own
// are copied here.
void SelFiltroRules::Inicializa()
{
    for (TFiltroParametro *p : Ativos()) {
        p->RetornosAnteriores = p->Retornos;
        p->ListaSubAnterior = p->ListaSub;
        m_copias.insert(p, Copia{p->SelecaoTodos, p->ListaSubImpressao});
    }
}

QString SelFiltroRules::MontaWhere(const QString &sql, TFiltroParametro *p) const { return sql + whereDe(p); }

// Turns the lists back into the form an SQL IN accepts, where a leading or trailing comma would be
// a syntax error.
void SelFiltroRules::tiraVirgulas(TFiltroParametro *p)
{
    p->Retornos.Codigo = semVirgulas(p->Retornos.Codigo);
    p->Retornos.CodigoNaoSelecionado = semVirgulas(p->Retornos.CodigoNaoSelecionado);
    for (auto it = p->ListaSub.begin(); it != p->ListaSub.end(); ++it)
        it.value() = semVirgulas(it.value());
}

// Stripping first makes a repeated call harmless: "12" and ",12," both end as ",12,".
void SelFiltroRules::poeVirgulas(TFiltroParametro *p)
{
    p->Retornos.Codigo = comVirgulas(semVirgulas(p->Retornos.Codigo));
    p->Retornos.CodigoNaoSelecionado = comVirgulas(semVirgulas(p->Retornos.CodigoNaoSelecionado));
    for (auto it = p->ListaSub.begin(); it != p->ListaSub.end(); ++it)
        it.value() = comVirgulas(semVirgulas(it.value()));
}

// Builds the page's query with a mark column that reproduces the current returns. It also changes
// the parameter: the situation may go back to active, SelecaoTodos may be set, and the lists are
// put in comma form or cleared.
QString SelFiltroRules::MontaSQL(TFiltroParametro *p)
{
    if (!p->FiltroTela)
        p->Situacao = tsAtivo;
    QString sql = p->SQL;
    if (auto *e = dynamic_cast<TFiltroParametroEmail *>(p))
        sql = e->SQLListagem();
    QString naoDefinido = p->SQLNaoDefinido;
    const QString k = p->CampoPadraoRetorno();
    const QString codigo = semVirgulas(p->Retornos.Codigo);
    const QString naoSel = semVirgulas(p->Retornos.CodigoNaoSelecionado);
    const QString nd = QStringLiteral("-99");
    if (!codigo.isEmpty()) {
        // Above the limit the codes are not written into the SQL; all rows come marked except the
        // exceptions in CodigoNaoSelecionado.
        if (p->Retornos.QtdSelecionada > Limite) {
            p->SelecaoTodos = stSim;
            if (!naoSel.isEmpty()) {
                const QString w = whereDe(p);
                // With key K, table T, no join or where clause and exceptions 7 and 9, this gives
                // "Case when K in (select K from T where K not in (7,9)) then 1 else 0 end". An
                // existing where clause is continued with "and" instead.
                sql.replace(kZeroMarca, QStringLiteral(" Case when ") + k + QStringLiteral(" in (select ") + k
                                            + QStringLiteral(" from ") + p->NomeTabela + p->SQLJoin + w
                                            + (w.trimmed().isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and "))
                                            + k + QStringLiteral(" not in (") + naoSel
                                            + QStringLiteral(")) then 1 else 0 end as NMARCA "));
            } else {
                sql.replace(kZeroMarca, QStringLiteral("1 as NMARCA"));
            }
            // The "not defined" row stays marked unless it was unmarked.
            naoDefinido.replace(kCampo, contemCodigo(naoSel, nd) ? QStringLiteral(" 0 ") : QStringLiteral(" 1 "));
        } else {
            sql.replace(kZeroMarca, QStringLiteral(" Case when ") + k + QStringLiteral(" in (") + codigo
                                        + QStringLiteral(") then 1 else 0 end as NMARCA "));
            naoDefinido.replace(kCampo, contemCodigo(codigo, nd) ? QStringLiteral(" 1 ") : QStringLiteral(" 0 "));
        }
        // From here to the close the marking methods add and remove codes by their commas;
        // FinalizaSelecao strips them again on confirmation.
        poeVirgulas(p);
    } else {
        naoDefinido.replace(kCampo, QStringLiteral(" 0 "));
        p->ClearRetornos();
    }
    if (naoDefinido.trimmed().isEmpty())
        naoDefinido.clear();
    // The order matters: the situation's condition extends the where clause, so it comes before
    // GROUP BY, and the "not defined" select comes last as a piece of its own.
    sql = MontaWhere(sql, p) + situacaoDe(p, false);
    return sql + p->GroupBy + naoDefinido;
}

QString SelFiltroRules::MontaSQLSub(TFiltroParametro *p, const QVariant &chave) const
{
    QString sql = p->SQLSub;
    // Everything from the first "union all" on is dropped, in upper or lower case, and
    // SQLNaoDefinidoSub is appended at the end instead.
    const int corte = sql.indexOf(QLatin1String("union all"), 0, Qt::CaseInsensitive);
    if (corte >= 0)
        sql.truncate(corte);
    QString naoDefinido = p->SQLNaoDefinidoSub;
    // Only this main row's list decides the marks of the rows listed under it.
    const QString lista = semVirgulas(p->ListaSub.value(chave.toInt()));
    QString condicao;
    if (!lista.isEmpty())
        condicao = QStringLiteral(" (") + p->CampoPadraoIntegracao() + QStringLiteral(" in (") + QString::number(chave.toLongLong())
            + QStringLiteral(") and ") + p->CampoPadraoRetornoSub() + QStringLiteral(" in (") + lista + QStringLiteral(")) ");
    if (!condicao.isEmpty()) {
        const QString expr = QStringLiteral(" Case when ") + condicao + QStringLiteral(" then 1 else 0 end");
        sql.replace(kZeroMarca, expr + QStringLiteral(" as NMARCA"));
        // The "not defined" detail row is marked by the same expression as the others, so one list
        // decides them all.
        naoDefinido.replace(kCampo, expr);
    } else {
        naoDefinido.replace(kCampo, QStringLiteral(" 0 "));
    }
    return sql + situacaoDe(p, true) + naoDefinido;
}

void SelFiltroRules::AbreTab(TFiltroParametro *p, bool reabre)
{
    Pagina *pg = pagina(p);
    if (!pg || !p->AtivaTab())
        return;
    TClientDataSet &ds = *pg->cds;
    // An open page is left alone with its marks and position; reabre forces a new query.
    if (ds.Active() && !reabre)
        return;
    const QString sql = MontaSQL(p);
    pg->dsp->SetSQL(sql);
    if (reabre && ds.Active()) {
        ds.Close();
        for (const QString &n : ds.IndexNames())
            ds.DeleteIndex(n);
    }
    // Marks are posted as ordinary edits. With the change log off they go straight into the data
    // and no delta builds up from them.
    ds.SetLogChanges(false);
    ds.Open();
    ds.SetLogChanges(false);
    agregaMarcas(ds);
    if (TField *f = ds.FindField(kMarcaFiltro)) {
        f->SetDisplayLabel(QStringLiteral("S"));
        f->SetDisplayWidth(2);
    }
    // Runs before the sort column is chosen, so a Tag set in it takes effect on the next line.
    AposAbrirTab(p);
    // Tag picks the sort column when it is a valid field index. Otherwise the second column is
    // used, or the first when it is the only one.
    const int col = ds.Tag() < ds.FieldCount() && ds.Tag() >= 0 ? ds.Tag() : (ds.FieldCount() > 1 ? 1 : 0);
    if (ds.FieldCount() > 0)
        OrdenaDataSet(ds, ds.Fields(col)->FieldName(), 0, QString(), 1);
    ds.First();
    if (TemSub(p))
        AbreSub(p);
}

// Lists the detail rows of the current main row, so it has to run again when that row changes.
// Detail marks survive the closing because MontaSQLSub reads them from ListaSub; an empty main
// list leaves the detail closed.
void SelFiltroRules::AbreSub(TFiltroParametro *p)
{
    Pagina *pg = pagina(p);
    if (!pg || !pg->cdsSub || !pg->cds->Active())
        return;
    TClientDataSet &sub = *pg->cdsSub;
    if (sub.Active())
        sub.Close();
    if (pg->cds->IsEmpty())
        return;
    const QVariant chave = pg->cds->FieldByName(p->CampoPadraoRetorno())->Value();
    pg->dspSub->SetSQL(MontaSQLSub(p, chave));
    sub.ClearParams();
    sub.SetParam(p->CampoPadraoRetorno(), chave);
    sub.Open();
    sub.SetLogChanges(false);
    agregaMarcas(sub);
    if (TField *f = sub.FindField(kMarcaFiltro))
        f->SetDisplayLabel(QStringLiteral("S"));
    sub.First();
}

// A page that was not opened counts 0 even if its parameter carries codes from an earlier
// selection, so callers that care also look at Retornos.Codigo.
int SelFiltroRules::Marcados(const TFiltroParametro *p) const
{
    const TClientDataSet *ds = CDS(p);
    if (!ds || !ds->Active() || ds->IsEmpty())
        return 0;
    return ds->AggregateValue(kAgrMarca).toInt();
}

// Text codes are quoted and numeric ones left plain, so the joined list can go into an IN as it
// is.
QString SelFiltroRules::entrada(const TFiltroParametro *p, const TField *f) const
{
    if (!f)
        return QString();
    if (p->RetornoString)
        return SqlLiteral::quote(f->AsString());
    return QString::number(f->AsLargeInt());
}

// Unmarking finds this exact text in the summary to remove it, so adding and removing must build
// it alike. Missing columns leave their part blank.
QString SelFiltroRules::impressao(const TFiltroParametro *p, const TClientDataSet &ds) const
{
    const TField *cod = ds.FindField(p->CampoPadraoCodImpressao);
    const TField *nom = ds.FindField(p->CampoPadraoDescRetorno());
    return (cod ? cod->AsString() : QString()) + QStringLiteral(" - ") + (nom ? nom->AsString() : QString())
        + QStringLiteral("; ");
}

void SelFiltroRules::marcaLinha(TClientDataSet &ds, int valor)
{
    ds.Edit();
    ds.FieldByName(kMarcaFiltro)->SetAsInteger(valor);
    ds.Post();
}

void SelFiltroRules::atualizaQtd(TFiltroParametro *p) { p->Retornos.QtdSelecionada = Marcados(p); }

// Toggles the current row and returns an empty text, or returns the limit message and changes
// nothing. The row's mark, the code lists and the printed summary are updated together.
QString SelFiltroRules::MarcaRegistro(TFiltroParametro *p)
{
    TClientDataSet *ds = CDS(p);
    if (!ds || !ds->Active() || ds->IsEmpty() || p->TipoConsulta() == tcGrade)
        return QString();
    const QString e = entrada(p, ds->FieldByName(p->CampoPadraoRetorno()));
    const int marcados = Marcados(p);
    if (ds->FieldByName(kMarcaFiltro)->AsInteger() == 1) {
        // In the everything-marked mode every unmarked code is kept, whatever the count, so the
        // returned sub-query never lists a row that was unmarked while fewer were marked.
        if (p->SelecaoTodos == stSim && !contemCodigo(p->Retornos.CodigoNaoSelecionado, e))
            poe(p->Retornos.CodigoNaoSelecionado, e);
        marcaLinha(*ds, 0);
        removeFromCommaList(p->Retornos.Codigo, e);
        const QString linha = impressao(p, *ds);
        const int at = p->Retornos.Impressao.indexOf(linha);
        if (at >= 0)
            p->Retornos.Impressao.remove(at, linha.size());
    } else {
        // Refused just when the marked and the unmarked rows both exceed the limit, as neither the
        // codes nor the exceptions would then be short enough. Were the limit 1000, a new mark on
        // top of 1001 would pass among 1500 rows (499 unmarked) but not among 2500.
        if (marcados > Limite && ds->RecordCount() - marcados > Limite)
            return MensagemLimite();
        marcaLinha(*ds, 1);
        if (p->SelecaoTodos == stSim)
            removeFromCommaList(p->Retornos.CodigoNaoSelecionado, e);
        if (p->Retornos.CodigoNaoSelecionado == QLatin1String(","))
            p->Retornos.CodigoNaoSelecionado.clear();
        poe(p->Retornos.Codigo, e);
        if (p->Retornos.Impressao.isEmpty())
            p->Retornos.Impressao = TituloTab(p) + QStringLiteral(": ");
        p->Retornos.Impressao += impressao(p, *ds);
    }
    // Removing the last code leaves a lone ",", which would not count as empty in later tests.
    if (p->Retornos.Codigo == QLatin1String(","))
        p->Retornos.Codigo.clear();
    // Has to follow marcaLinha, because it reads the new mark from the main row.
    marcaSubRegistros(p);
    atualizaQtd(p);
    return QString();
}

// Gives the open detail rows the main row's mark and rebuilds that row's detail list and summary
// from nothing, discarding marks set one by one.
void SelFiltroRules::marcaSubRegistros(TFiltroParametro *p)
{
    TClientDataSet *ds = CDS(p);
    TClientDataSet *sub = CDSSub(p);
    if (!TemSub(p) || !sub || !sub->Active())
        return;
    const int chave = ds->FieldByName(p->CampoPadraoRetorno())->AsInteger();
    // Both entries go first, so a main row that was just unmarked ends with none.
    p->ListaSub.remove(chave);
    p->ListaSubImpressao.remove(chave);
    const bool marcado = ds->FieldByName(kMarcaFiltro)->AsInteger() == 1;
    QString lista;
    QString texto;
    sub->DisableControls();
    const TBookmark bm = sub->GetBookmark();
    for (sub->First(); !sub->Eof(); sub->Next()) {
        marcaLinha(*sub, marcado ? 1 : 0);
        if (marcado) {
            const TField *c = sub->FindField(p->CampoPadraoRetornoSub());
            poe(lista, p->RetornoString ? SqlLiteral::quote(c->AsString()) : QString::number(c->AsLargeInt()));
            const TField *ccp = sub->FindField(p->CampoPadraoRetornoSubCCP());
            const TField *nom = sub->FindField(p->CampoPadraoDescRetornoSub());
            texto += (ccp ? ccp->AsString() : QString()) + QStringLiteral(" - ") + (nom ? nom->AsString() : QString())
                + QStringLiteral("; ");
        }
    }
    if (sub->BookmarkValid(bm))
        sub->GotoBookmark(bm);
    sub->EnableControls();
    if (marcado) {
        p->SubSelecaoTodos = stSim;
        p->ListaSub.insert(chave, lista);
        // Main row 5 gives "Title: 5 - NAME( 31 - A; 32 - B; ); ". MarcaSubRegistro takes this
        // text apart by the same prefix and ending, so the format must change in both places.
        if (!texto.isEmpty())
            p->ListaSubImpressao.insert(chave, TituloTab(p) + QStringLiteral(": ") + QString::number(chave) + QStringLiteral(" - ")
                                                   + ds->FieldByName(p->CampoPadraoDescRetorno())->AsString() + QStringLiteral("( ")
                                                   + texto + QStringLiteral("); "));
    }
}

// Toggles one detail row and may carry the change up to the main row. The detail list and summary
// are taken out of the parameter, edited, and put back at the end.
void SelFiltroRules::MarcaSubRegistro(TFiltroParametro *p)
{
    TClientDataSet *ds = CDS(p);
    TClientDataSet *sub = CDSSub(p);
    if (!ds || !sub || !sub->Active() || sub->IsEmpty() || ds->IsEmpty())
        return;
    const int chave = ds->FieldByName(p->CampoPadraoRetorno())->AsInteger();
    const QString nomePrincipal = ds->FieldByName(p->CampoPadraoDescRetorno())->AsString();
    const QString prefixo = TituloTab(p) + QStringLiteral(": ") + QString::number(chave) + QStringLiteral(" - ") + nomePrincipal
        + QStringLiteral("( ");
    QString lista = p->ListaSub.take(chave);
    QString texto = p->ListaSubImpressao.take(chave);
    if (texto.startsWith(prefixo))
        texto = texto.mid(prefixo.size());
    // Removes the three characters "); " that close the summary, leaving the bare entries to edit.
    if (texto.endsWith(QLatin1String("); ")))
        texto.chop(3);
    const TField *c = sub->FieldByName(p->CampoPadraoRetornoSub());
    const QString e = p->RetornoString ? SqlLiteral::quote(c->AsString()) : QString::number(c->AsLargeInt());
    const TField *ccp = sub->FindField(p->CampoPadraoRetornoSubCCP());
    const TField *nom = sub->FindField(p->CampoPadraoDescRetornoSub());
    const QString linha = (ccp ? ccp->AsString() : QString()) + QStringLiteral(" - ") + (nom ? nom->AsString() : QString())
        + QStringLiteral("; ");
    if (sub->FieldByName(kMarcaFiltro)->AsInteger() == 1) {
        marcaLinha(*sub, 0);
        removeFromCommaList(lista, e);
        const int at = texto.indexOf(linha);
        if (at >= 0)
            texto.remove(at, linha.size());
    } else {
        marcaLinha(*sub, 1);
        poe(lista, e);
        texto += linha;
    }
    if (lista == QLatin1String(","))
        lista.clear();
    const int subMarcados = sub->AggregateValue(kAgrMarca).toInt();
    const bool principalMarcado = ds->FieldByName(kMarcaFiltro)->AsInteger() == 1;
    const QString ep = entrada(p, ds->FieldByName(p->CampoPadraoRetorno()));
    // The first detail mark also marks the main row, since its code has to be in the returns too.
    if (subMarcados == 1 && !principalMarcado) {
        marcaLinha(*ds, 1);
        poe(p->Retornos.Codigo, ep);
        if (p->SelecaoTodos == stSim)
            removeFromCommaList(p->Retornos.CodigoNaoSelecionado, ep);
        if (p->Retornos.Impressao.isEmpty())
            p->Retornos.Impressao = TituloTab(p) + QStringLiteral(": ");
        p->Retornos.Impressao += impressao(p, *ds);
    } else if (subMarcados == 0 && principalMarcado
               && (p->TipoConsulta() == tcClassificacaoModelo || p->TipoConsulta() == tcClassificacaoProduto)) {
        // For the two classification types, losing the last detail mark unmarks the main row. In
        // other types the main row stays marked without details.
        marcaLinha(*ds, 0);
        removeFromCommaList(p->Retornos.Codigo, ep);
        if (p->Retornos.Codigo == QLatin1String(","))
            p->Retornos.Codigo.clear();
    }
    p->ListaSub.insert(chave, lista);
    if (!texto.isEmpty())
        p->ListaSubImpressao.insert(chave, prefixo + texto + QStringLiteral("); "));
    atualizaQtd(p);
}

// Works as a switch: when SelecaoTodos is already on, it unmarks everything. That state is read
// before ClearRetornos, so the choice does not depend on what the call resets.
void SelFiltroRules::SelecionaTodos(TFiltroParametro *p)
{
    TClientDataSet *ds = CDS(p);
    if (!ds || !ds->Active() || ds->IsEmpty() || p->TipoConsulta() == tcGrade)
        return;
    ds->DisableControls();
    const bool desmarca = p->SelecaoTodos == stSim;
    p->ClearRetornos();
    if (!desmarca) {
        p->SelecaoTodos = stSim;
        // The opening comma plus "code," for every row gives the comma form directly: ",12,15,".
        p->Retornos.Codigo = QStringLiteral(",");
        p->Retornos.Impressao = TituloTab(p) + QStringLiteral(": ");
    }
    for (ds->First(); !ds->Eof(); ds->Next()) {
        marcaLinha(*ds, desmarca ? 0 : 1);
        if (!desmarca) {
            p->Retornos.Codigo += entrada(p, ds->FieldByName(p->CampoPadraoRetorno())) + QLatin1Char(',');
            p->Retornos.Impressao += impressao(p, *ds);
        }
    }
    ds->First();
    ds->EnableControls();
    // The cursor went back to the first row, so the detail list is opened again for that one.
    if (TemSub(p))
        AbreSub(p);
    atualizaQtd(p);
}

void SelFiltroRules::LimpaSelecao(TFiltroParametro *p)
{
    p->ClearRetornos();
    TClientDataSet *ds = CDS(p);
    if (ds && ds->Active()) {
        ds->DisableControls();
        const TBookmark bm = ds->GetBookmark();
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (ds->FieldByName(kMarcaFiltro)->AsInteger() != 0)
                marcaLinha(*ds, 0);
            // Pages of this type also hold values in Col01 to Col14, numbered with two digits;
            // columns absent from the listing are skipped.
            if (p->TipoConsulta() == tcGrade)
                for (int i = 1; i <= 14; ++i)
                    if (TField *f = ds->FindField(QStringLiteral("Col%1").arg(i, 2, 10, QLatin1Char('0'))); f && f->AsInteger() != 0) {
                        ds->Edit();
                        f->SetAsInteger(0);
                        ds->Post();
                    }
        }
        if (ds->BookmarkValid(bm))
            ds->GotoBookmark(bm);
        ds->EnableControls();
        if (TemSub(p))
            AbreSub(p);
    }
    atualizaQtd(p);
}

// The returns go first, otherwise MontaSQL would rebuild marks from codes chosen under the
// previous situation. The new situation lasts through the reopening just when FiltroTela is set,
// as MontaSQL puts it back to active otherwise.
void SelFiltroRules::AlteraSituacao(TFiltroParametro *p, TSituacao situacao)
{
    p->ClearRetornos();
    p->Situacao = situacao;
    AbreTab(p, true);
}

// Limits the open list of municipalities to the selected states: codes ",3,8," give "MUN_EST IN
// (3,8)". With no state selected, or no state parameter, the old filter is removed and all are
// shown.
void SelFiltroRules::FiltraMunicipios()
{
    TFiltroParametro *mun = m_filtro.Municipio();
    TFiltroParametro *est = m_filtro.Estado();
    TClientDataSet *ds = mun ? CDS(mun) : nullptr;
    if (!ds || !ds->Active())
        return;
    ds->SetFiltered(false);
    ds->SetFilter(QString());
    const QString estados = est ? semVirgulas(est->Retornos.Codigo) : QString();
    if (!estados.isEmpty()) {
        ds->SetFilter(QStringLiteral("MUN_EST IN (") + estados + QStringLiteral(") "));
        ds->SetFiltered(true);
    }
}

// Returns the first active parameter that requires a choice and has none, or null when the dialog
// may close. Codes are tested as well as marks, because an unopened page has no marks to count.
TFiltroParametro *SelFiltroRules::ValidaConfirmacao() const
{
    for (TFiltroParametro *p : m_filtro.ListaParametros())
        if (p->AtivaTab() && p->ValidaAoConfimar && Marcados(p) == 0 && semVirgulas(p->Retornos.Codigo).isEmpty())
            return p;
    return nullptr;
}

void SelFiltroRules::MontaSelecaoLista(TFiltroParametro *p) { p->Retornos.Selecao = p->MontaSelecao(); }

void SelFiltroRules::MontaSelecaoExcecao(TFiltroParametro *p) { p->Retornos.Selecao = p->MontaSelecao(); }

// Status 1 confirms and 2 restores the state Inicializa stored; any other value leaves the
// parameter as it is. Inactive parameters are skipped in both cases.
void SelFiltroRules::FinalizaSelecao(int status, TFiltroParametro *p, TClientDataSet *cds)
{
    if (!p->AtivaTab())
        return;
    if (status == 1) {
        if (cds && cds->Active() && !cds->IsEmpty()) {
            p->Retornos.QtdSelecionada = cds->AggregateValue(kAgrMarca).toInt();
            // Must come before the selection is built, so that MontaSelecao finds the lists
            // without outer commas.
            tiraVirgulas(p);
            if (p->Retornos.QtdSelecionada == 0) {
                p->ClearRetornos();
            } else {
                auto *s = dynamic_cast<TFiltroParametroSubSelecao *>(p);
                const bool semSub = p->ListaSub.isEmpty() || (s && s->NaoRetornarSubSelecao);
                // The threshold is one lower when detail lists are returned: with exactly Limite
                // rows marked, a parameter without them still takes the list form, while one with
                // them takes the exception form.
                if (semSub ? p->Retornos.QtdSelecionada > Limite : p->Retornos.QtdSelecionada > Limite - 1)
                    MontaSelecaoExcecao(p);
                else
                    MontaSelecaoLista(p);
            }
        } else {
            // The page was not opened or lists nothing, so there are no marks to read. The earlier
            // returns are kept if there were codes then and there still are now; in any other case
            // the parameter ends empty.
            const bool tinha = !semVirgulas(p->RetornosAnteriores.Codigo).isEmpty();
            const bool tem = !semVirgulas(p->Retornos.Codigo).isEmpty();
            if (tinha && tem) {
                p->Retornos = p->RetornosAnteriores;
                tiraVirgulas(p);
            } else {
                p->ClearRetornos();
            }
        }
        AposFinalizar(p);
    } else if (status == 2) {
        p->Retornos = p->RetornosAnteriores;
        p->ListaSub = p->ListaSubAnterior;
        // A parameter that was inactive when Inicializa ran has no copy, and value() then gives a
        // default one.
        const Copia c = m_copias.value(p);
        p->SelecaoTodos = c.todos;
        p->ListaSubImpressao = c.subImpressao;
    }
}

// Finishes the parameters before the catalogue's own FinalizaSelecao, which depends on their final
// returns. An inactive parameter is not finished, but the selection it already had is still
// joined, in list order.
void SelFiltroRules::Fecha(int modal)
{
    m_modal = modal;
    m_selecaoJunta.clear();
    for (TFiltroParametro *p : m_filtro.ListaParametros()) {
        FinalizaSelecao(modal, p, CDS(p));
        m_selecaoJunta += p->Retornos.Selecao;
    }
    // The catalogue joins the fragments and summaries and sets its button's bold caption.
    m_filtro.FinalizaSelecao();
}
