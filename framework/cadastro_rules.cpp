/*
 * Turns each typed character into a move in the grid or a narrower filter on the sort column, and
 * decides which controls are enabled. Pesquisa is the entry for keys: it either extends Busca and
 * lets posiciona move the cursor, or, once '%' has started the quick filter, passes the key to
 * pesquisaFiltro and aplicaFiltro. Both paths rebuild the caption from TituloForm, and
 * CancelaFiltro leaves filter mode. The button table and the dataset writes are static and share
 * none of that state.
 */
#include <framework/cadastro_rules.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/formats.h>

#include <QtCore/QDate>

namespace {

const QChar kNenhuma(0);
// Ctrl+C and Ctrl+V arrive as control characters, so they are compared like any other typed
// character.
const QChar kCtrlC(3);
const QChar kBackspace(8);
const QChar kTab(9);
const QChar kEnter(13);
const QChar kCtrlV(22);

// These keys clear a running search but leave a running quick filter as it is.
bool fimDeBusca(QChar k) { return k == kNenhuma || k == kEnter || k == kTab; }
bool ehTexto(const TField &f) { return f.DataType() == ftString; }
bool ehData(const TField &f) { return f.DataType() == ftDate || f.DataType() == ftDateTime; }

QString digitos(const QString &s)
{
    QString d;
    for (const QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}

// Needs eight digits and ignores the rest: "05/03/2024" becomes 05032024, 5 March 2024. A shorter
// text or an impossible day gives an invalid date, which callers must test.
QDate dataDigitada(const QString &busca)
{
    const QString d = digitos(busca);
    return d.size() >= 8 ? QDate::fromString(d.left(8), QStringLiteral("ddMMyyyy")) : QDate();
}

// Going through the number drops zeros already typed: "0012" at width 6 gives "000012". Text that
// is not a number is padded as it stands, and nothing longer than the width is cut.
QString zeros(const QString &texto, int tamanho)
{
    bool ok = false;
    const qlonglong n = texto.toLongLong(&ok);
    return (ok ? QString::number(n) : texto).rightJustified(tamanho, QLatin1Char('0'));
}

QString rotulo(const TClientDataSet &ds, const QString &campo)
{
    const TField *f = ds.FindField(campo);
    return f ? f->DisplayLabel() : campo;
}

} // namespace

QString CadastroRules::ExpressaoFiltro(const QString &campo, const QString &valor)
{
    QString v = valor;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return campo + QStringLiteral(" like '%") + v + QStringLiteral("%'");
}

void CadastroRules::Pesquisa(QChar key, TClientDataSet *dataSet, const QString &buscaCampo, QString &caption,
                             const Contexto &c)
{
    m_pediuCopia = false;
    if (c.paginaCadastroAtiva || !dataSet || !dataSet->Active())
        return;
    TField *campo = dataSet->FindField(buscaCampo);
    if (!campo)
        return;
    // Taken once, before any search text is added; otherwise the caption would grow with each key.
    if (TituloForm.isEmpty())
        TituloForm = caption;

    if (c.botoesFiltroVisiveis) {
        // The '%' that starts the filter also goes to pesquisaFiltro, which skips it while Filtro
        // is empty.
        if (!m_filtroAtivo && dataSet->State() == dsBrowse && key == QLatin1Char('%') && ehTexto(*campo)) {
            m_filtroAtivo = true;
            FiltroCampo = buscaCampo;
        }
        if (m_filtroAtivo) {
            pesquisaFiltro(key, *dataSet, *campo, caption, c);
            return;
        }
    }

    // A second comma cannot belong to a number, so it becomes "no key" and ends the search: after
    // "12,5" another comma empties Busca.
    if (!ehTexto(*campo) && mVirgulaDigitada && key == QLatin1Char(','))
        key = kNenhuma;
    if (dataSet->State() == dsBrowse && !fimDeBusca(key)) {
        if (key == QLatin1Char(','))
            mVirgulaDigitada = true;
        bool termina = false;
        if (key == kCtrlC)
            m_pediuCopia = true;
        else if (key == kCtrlV)
            Busca += c.areaTransferencia.toUpper();
        else if (key == kBackspace)
            Busca.chop(1);
        else if (ehTexto(*campo) || key.isDigit() || key == QLatin1Char(','))
            Busca += key.toUpper();
        // On a number or date column backspace and Ctrl+C also drop the whole search; the copy
        // request set above still stands.
        if (!ehTexto(*campo) && !key.isDigit() && key != QLatin1Char(',') && key != kCtrlV) {
            Busca.clear();
            termina = true;
        }
        if (!termina)
            posiciona(key, *dataSet, *campo, c);
    } else {
        Busca.clear();
    }

    // Tested only after posiciona, which may have emptied Busca itself.
    if (!Busca.isEmpty()) {
        const QString texto = ehData(*campo) ? MaskApply(QStringLiteral("00/00/0000;0; "), digitos(Busca), QLatin1Char(' '))
                                             : Busca;
        caption = TituloForm + QStringLiteral(" - [ ") + campo->DisplayLabel() + QStringLiteral(": ") + texto
            + QStringLiteral(" ]");
    } else {
        mVirgulaDigitada = false;
        caption = TituloForm;
    }
}

// Moves to the row nearest to Busca, converting the text to the column's type first. It may empty
// Busca to make the next key start a new search. The catch swallows failures so that
// EnableControls is always reached.
void CadastroRules::posiciona(QChar key, TClientDataSet &ds, TField &campo, const Contexto &c)
{
    ds.DisableControls();
    try {
        const QString nome = campo.FieldName().toUpper();
        if (campo.DataType() == ftDate) {
            if (digitos(Busca).size() >= 8) {
                const QDate d = dataDigitada(Busca);
                if (!d.isValid())
                    Busca.clear();
                else
                    ds.FindNearest({d});
            }
        } else if (campo.DataType() == ftDateTime) {
            const QDate d = dataDigitada(Busca);
            if (d.isValid())
                ds.FindNearest({QDateTime(d, QTime(0, 0))});
        } else if (ehTexto(campo) && ds.IndexName().contains(QLatin1String("Decrescente"))) {
            // This branch precedes the code columns below, so under such an index a code is
            // located by its typed beginning, without zero filling.
            ds.Locate(campo.FieldName(), Busca, loCaseInsensitive | loPartialKey);
        } else if (campo.DataType() == ftInteger || campo.DataType() == ftLargeint) {
            bool ok = false;
            const qlonglong n = Busca.toLongLong(&ok);
            // Text that is no whole number, such as "12,5", seeks 0.
            ds.FindNearest({ok ? n : 0});
        } else if (campo.DataType() == ftCurrency || campo.DataType() == ftFloat) {
            QString valor = Busca;
            valor.replace(QLatin1Char('.'), QLatin1Char(','));
            // While the decimals are still to come, "12," seeks 12.
            if (valor.endsWith(QLatin1Char(',')))
                valor.chop(1);
            ds.FindNearest({valor.isEmpty() ? QStringLiteral("0") : valor});
        } else {
            const bool codigos = c.prsDMD >= 1 || c.prsDCS >= 1;
            if (nome == QLatin1String("PRO_CCP") && codigos) {
                // With prsDMA "N", prsDMD 0 and prsDCS 6, "123" seeks "000123"; with prsDMD 1 or
                // more it is sought as typed.
                ds.FindNearest({c.prsDMA == QLatin1String("N") && c.prsDMD == 0 ? zeros(Busca, c.prsDCS) : Busca});
            } else if (nome == QLatin1String("MDL_CCP") && codigos) {
                ds.FindNearest({c.prsDMA != QLatin1String("N") ? Busca
                                                               : zeros(Busca, c.prsDMD >= 1 ? c.prsDMD : c.prsDCS)});
            } else if (nome == QLatin1String("CTS_NRO")) {
                // The number is sought as two key values: "12345" becomes "00012345", then "0001"
                // and "2345".
                const QString n = zeros(Busca, 8);
                ds.FindNearest({n.left(4), n.right(4)});
            } else {
                ds.FindNearest({Busca});
            }
        }
        // A space keeps the search only if the row found begins with it. "ANA " matches "ANA",
        // padded to four characters, but not "ANABELA", which clears Busca.
        if (key == QLatin1Char(' ')
            && !campo.AsString().leftJustified(Busca.size(), QLatin1Char(' ')).startsWith(Busca, Qt::CaseInsensitive))
            Busca.clear();
        // A complete date ends the search, so the ninth digit starts a new one.
        if (campo.DataType() == ftDate && digitos(Busca).size() == 8)
            Busca.clear();
        if (!ehTexto(campo) && Busca.size() > 9)
            Busca.clear();
    } catch (...) {
        // A search that cannot position leaves the grid where it was.
    }
    ds.EnableControls();
}

void CadastroRules::pesquisaFiltro(QChar key, TClientDataSet &ds, TField &, QString &caption, const Contexto &c)
{
    if (ds.State() != dsBrowse || fimDeBusca(key))
        return;
    if (key == kCtrlC)
        m_pediuCopia = true;
    else if (key == kCtrlV)
        Filtro += c.areaTransferencia.toUpper();
    else if (key == kBackspace)
        Filtro.chop(1);
    else if (!(key == QLatin1Char('%') && Filtro.isEmpty()))
        Filtro += key.toUpper();
    aplicaFiltro(ds);
    caption = TituloForm + QStringLiteral(" Filtro ") + rotulo(ds, FiltroCampo) + QStringLiteral(": ") + Filtro;
}

// Applies Filtro joined with FiltroAdicional, which must therefore be a complete condition of its
// own. If "ABX" leaves no row, Filtro goes back to "AB". When Filtro is or becomes empty,
// FiltroAdicional alone remains, or no filter.
void CadastroRules::aplicaFiltro(TClientDataSet &ds)
{
    auto monta = [this] {
        QString f = ExpressaoFiltro(FiltroCampo, Filtro);
        if (!FiltroAdicional.isEmpty())
            f += QStringLiteral(" and ") + FiltroAdicional;
        return f;
    };
    if (!Filtro.isEmpty()) {
        ds.SetFilter(monta());
        ds.SetFiltered(true);
        if (ds.IsEmpty()) {
            // The character that left no row is dropped again.
            Filtro.chop(1);
            if (!Filtro.isEmpty()) {
                ds.SetFilter(monta());
                return;
            }
        } else {
            return;
        }
    }
    if (!FiltroAdicional.isEmpty()) {
        ds.SetFilter(FiltroAdicional);
        ds.SetFiltered(true);
    } else {
        ds.SetFiltered(false);
        ds.SetFilter(QString());
    }
}

void CadastroRules::CancelaFiltro(TClientDataSet &ds, QString &caption)
{
    m_filtroAtivo = false;
    QStringList campos;
    QVariantList valores;
    // The row's key is read before the filter changes, because the cursor may not stay on it
    // afterwards.
    if (ds.Active() && !ds.IsEmpty()) {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TField *f = ds.Fields(i);
            if ((f->ProviderFlags() & pfInKey) && !f->IsNull()) {
                campos << f->FieldName();
                valores << f->Value();
            }
        }
        if (campos.isEmpty() && ds.FindField(FiltroCampo)) {
            campos << FiltroCampo;
            valores << ds.FindField(FiltroCampo)->Value();
        }
    }
    if (!FiltroAdicional.isEmpty()) {
        ds.SetFilter(FiltroAdicional);
    } else {
        ds.SetFiltered(false);
        ds.SetFilter(QString());
    }
    if (TituloForm.isEmpty())
        TituloForm = caption;
    caption = TituloForm;
    if (!campos.isEmpty())
        ds.Locate(campos.join(QLatin1Char(';')), valores);
    // Emptied last, since the steps above still read FiltroCampo and FiltroAdicional.
    FiltroCampo.clear();
    Filtro.clear();
    FiltroAdicional.clear();
}

// An empty permissao grants everything. While a record is being edited with the button panel
// visible, just grava, cancela and tabCadastro are on; the rest wait for browse.
CadastroRules::Estados CadastroRules::CalculaEstados(const Entrada &e, const Permissao &permissao)
{
    auto pode = [&](const char *nome, int tag) {
        return !permissao || permissao(e.tela, QLatin1String(nome), tag);
    };
    const bool browse = e.estado == dsBrowse;
    Estados s;
    // Also on while the dataset is closed, so that a first query can be run.
    s.consulta = browse || !e.aberto;
    s.inclui = e.pnlBotaoVisivel && browse && pode("BtnInclui", e.tagInclui) && e.selecaoOciosa;
    s.altera = e.pnlBotaoVisivel && browse && pode("BtnAltera", e.tagAltera) && e.temRegistro && e.selecaoOciosa;
    s.exclui = e.pnlBotaoVisivel && browse && pode("BtnExclui", e.tagExclui) && e.temRegistro && e.selecaoOciosa;
    s.excel = browse && e.registros > 0;
    s.grava = e.pnlBotaoVisivel && e.aberto && !browse;
    s.cancela = s.grava;
    s.navegador = browse && e.selecaoOciosa && !e.whereOrigem;
    s.tabCadastro = e.aberto && !browse;
    s.pesquisa = browse && e.paginaCadastroAtiva && e.registros > 0;
    s.mostra = browse && e.paginaPesquisaAtiva && pode("BtnMostra", e.tagMostra) && e.registros > 0 && e.selecaoOciosa;
    s.filtro = browse && e.selecaoOciosa;
    s.selecao = browse && e.grbSelecaoVisivel;
    return s;
}

void CadastroRules::Inclui(TClientDataSet &dataSet) { dataSet.Append(); }

void CadastroRules::Altera(TClientDataSet &dataSet) { dataSet.Edit(); }

bool CadastroRules::Exclui(TClientDataSet &dataSet)
{
    dataSet.Delete();
    // ApplyUpdates returns the number of errors, so 0 means the deletion was accepted.
    return dataSet.ApplyUpdates(0) == 0;
}

bool CadastroRules::Grava(TClientDataSet &dataSet)
{
    // Read before Post, which ends the edit and would hide whether it was an insert or a change.
    const TDataSetState antes = dataSet.State();
    dataSet.Post();
    // A post that leaves nothing pending counts as saved without calling ApplyUpdates.
    if (dataSet.ChangeCount() > 0 && dataSet.ApplyUpdates(0) > 0) {
        // The database refused (another till holds the row, a trigger said no): the record is
        // back as it was typed, in insert or edit, so F8 again writes it once.
        if (antes == dsInsert || antes == dsEdit)
            dataSet.reopenPosted(antes);
        // A reconcile handler that already undid the record leaves nothing to reopen.
        if (dataSet.State() == dsBrowse)
            dataSet.CancelUpdates();
        return false;
    }
    return true;
}

void CadastroRules::Cancela(TClientDataSet &dataSet)
{
    // Cancel drops the open edit; CancelUpdates then drops changes already posted but not applied.
    dataSet.Cancel();
    dataSet.CancelUpdates();
}
