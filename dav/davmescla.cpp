// The merge of marked DAVs into a new one (MovVendaDavRules::Mescla).
#include <dav/movvendadav_rules.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <dav/davcampos.h>
#include <dav/davproduto.h>
#include <dav/davregistros.h>
#include <platform/pdverror.h>

#include <QtCore/QHash>
#include <QtCore/QScopeGuard>

#include <vector>

namespace {

// One merged line: what is copied into the new DAV and what is summed.
struct LinhaMescla {
    int pro = 0, grd = 0;
    Currency pru, qtd;
    QString cec, cba, pmo, ccp, nom, cor, und;
    std::array<int, 14> q{};
};

// Adds the current line of `ds` to `linhas` by product, price, tag and unique code. A found line
// with a tag is left out unless `somaEtiquetada` (returned goods).
void acumula(const TClientDataSet &ds, std::vector<LinhaMescla> &linhas, bool somaEtiquetada)
{
    const int pro = itInteiro(ds, QStringLiteral("DAI_PRO"));
    const Currency pru = itValor(ds, QStringLiteral("DAI_PRU"));
    const QString cec = itTexto(ds, QStringLiteral("DAI_CEC"));
    const QString cba = itTexto(ds, QStringLiteral("DAI_CBA"));
    for (LinhaMescla &l : linhas) {
        if (l.pro != pro || l.pru != pru || l.cec != cec || l.cba != cba)
            continue;
        if (!cec.isEmpty() && !somaEtiquetada)
            return;
        for (int i = 1; i <= 14; ++i)
            l.q[size_t(i - 1)] += itInteiro(ds, QStringLiteral("DAI_Q") + itPos(i));
        l.qtd += itValor(ds, QStringLiteral("DAI_QTD"));
        return;
    }
    LinhaMescla l;
    l.pro = pro;
    l.pru = pru;
    l.cec = cec;
    l.cba = cba;
    l.grd = itInteiro(ds, QStringLiteral("DAI_GRD"));
    l.qtd = itValor(ds, QStringLiteral("DAI_QTD"));
    l.pmo = itTexto(ds, QStringLiteral("DAI_PMO"));
    l.ccp = itTexto(ds, QStringLiteral("PRO_CCP"));
    l.nom = itTexto(ds, QStringLiteral("PRO_NOM"));
    l.cor = itTexto(ds, QStringLiteral("COR_NOM"));
    l.und = itTexto(ds, QStringLiteral("PRO_UND"));
    for (int i = 1; i <= 14; ++i)
        l.q[size_t(i - 1)] = itInteiro(ds, QStringLiteral("DAI_Q") + itPos(i));
    linhas.push_back(l);
}

// The merged lines into `ds` (the new DAV's page), size labels from the line's grid.
void lanca(FbDatabase &db, const std::vector<LinhaMescla> &linhas, TClientDataSet &ds)
{
    for (const LinhaMescla &l : linhas) {
        ds.Append();
        itAtribui(ds, QStringLiteral("DAI_GRD"), l.grd >= 1 ? QVariant(l.grd) : QVariant());
        itAtribui(ds, QStringLiteral("DAI_PRO"), l.pro);
        itAtribui(ds, QStringLiteral("DAI_PRU"), itMoeda(l.pru));
        itAtribui(ds, QStringLiteral("DAI_QTD"), itMoeda(l.qtd));
        for (int i = 1; i <= 14; ++i)
            itAtribui(ds, QStringLiteral("DAI_Q") + itPos(i), l.q[size_t(i - 1)]);
        std::array<QString, 14> rotulos;
        if (l.grd >= 1 && LeRotulosGrade(db, l.grd, rotulos))
            for (int i = 1; i <= 14; ++i)
                itAtribui(ds, QStringLiteral("PRO_G") + itPos(i), rotulos[size_t(i - 1)]);
        itAtribui(ds, QStringLiteral("PRO_CCP"), l.ccp);
        itAtribui(ds, QStringLiteral("COR_NOM"), l.cor);
        itAtribui(ds, QStringLiteral("PRO_NOM"), l.nom);
        itAtribui(ds, QStringLiteral("PRO_UND"), l.und);
        itAtribui(ds, QStringLiteral("DAI_PMO"), l.pmo.isEmpty() ? QVariant() : QVariant(l.pmo));
        itAtribui(ds, QStringLiteral("DAI_CEC"), l.cec.isEmpty() ? QVariant() : QVariant(l.cec));
        itAtribui(ds, QStringLiteral("DAI_CBA"), l.cba.isEmpty() ? QVariant() : QVariant(l.cba));
        ds.Post();
    }
}

// Every row of `ds` through `f`, whatever filter the page has; the filter comes back.
template<typename F> void percorre(TClientDataSet &ds, F &&f)
{
    const bool filtrado = ds.Filtered();
    ds.SetFiltered(false);
    auto volta = qScopeGuard([&] { ds.SetFiltered(filtrado); });
    for (ds.First(); !ds.Eof(); ds.Next())
        f(ds);
}

} // namespace

Result<int> MovVendaDavRules::Mescla(TClientDataSet &lista, TClientDataSet &itens, TClientDataSet &devolucao,
                                     int operadorCaixa)
{
    // The marked DAVs in list order.
    std::vector<TBookmark> marcados;
    {
        const TBookmark atual = lista.GetBookmark();
        for (lista.First(); !lista.Eof(); lista.Next())
            if (itTexto(lista, QStringLiteral("SELECAO")) == QLatin1String("X"))
                marcados.push_back(lista.GetBookmark());
        if (lista.BookmarkValid(atual))
            lista.GotoBookmark(atual);
    }
    if (marcados.size() < 2)
        return Failure(QString());

    // The reference of each value: the first marked DAV on which it is not empty.
    const auto referencia = [&](const char *campo) {
        for (TBookmark b : marcados) {
            lista.GotoBookmark(b);
            const QString v = itTexto(lista, QLatin1String(campo));
            if (!v.isEmpty())
                return v;
        }
        return QString();
    };
    const QString ept = referencia("DAV_EPT"), vav = referencia("DAV_VAV"), frm = referencia("DAV_FRM");
    const QString cdp = referencia("DAV_CDP"), fpa = referencia("DAV_FPA"), fun = referencia("DAV_FUN");
    bool pautaDifere = false, tipoDifere = false;
    bool condicaoDifere = false, formaDifere = false, vendedorDifere = false;
    QString tpc, inc;
    for (TBookmark b : marcados) {
        lista.GotoBookmark(b);
        if (!pautaDifere && !tipoDifere) {
            if (m_config.tipoPauta == QLatin1String("M") && itTexto(lista, QStringLiteral("DAV_EPT")) != ept)
                pautaDifere = true;
            else if ((m_config.tipoPauta == QLatin1String("S") && itTexto(lista, QStringLiteral("DAV_VAV")) != vav)
                     || itTexto(lista, QStringLiteral("DAV_FRM")) != frm)
                tipoDifere = true;
        }
        condicaoDifere = condicaoDifere || itTexto(lista, QStringLiteral("DAV_CDP")) != cdp;
        formaDifere = formaDifere || itTexto(lista, QStringLiteral("DAV_FPA")) != fpa;
        vendedorDifere = vendedorDifere || itTexto(lista, QStringLiteral("DAV_FUN")) != fun;
        if (inc.isEmpty() && !itTexto(lista, QStringLiteral("DAV_INC")).isEmpty()) {
            tpc = itTexto(lista, QStringLiteral("DAV_TPC"));
            inc = itTexto(lista, QStringLiteral("DAV_INC"));
        }
    }
    if (pautaDifere)
        return Failure(QStringLiteral("Pauta definida difere entre os DAV selecionados, favor verificar!"));
    if (tipoDifere)
        return Failure(QStringLiteral("Tipo definido difere entre os DAV selecionados, favor verificar!"));

    // The lines of each marked DAV, its values kept so the last one's remain.
    std::vector<LinhaMescla> vendidos, devolvidos;
    QList<int> origens;
    QHash<int, qint64> numeros;
    QVariantMap ultimo;
    for (TBookmark b : marcados) {
        lista.GotoBookmark(b);
        origens << itInteiro(lista, QStringLiteral("DAV_COD"));
        numeros.insert(origens.last(), lista.FieldByName(QStringLiteral("DAV_SEQ"))->AsLargeInt());
        for (const char *c : {"DAV_FRM", "DAV_FPA", "DAV_TIC", "DAV_VAV", "DAV_FUN", "DAV_CDP", "DAV_PAC", "DAV_PDE",
                              "DAV_OBS", "DAV_PDP", "DAV_PAP", "DAV_EPT"})
            if (const TField *f = lista.FindField(QLatin1String(c)))
                ultimo.insert(QLatin1String(c), f->Value());
        percorre(itens, [&](TClientDataSet &ds) {
            if (itTexto(ds, QStringLiteral("DAI_SIT")) == QLatin1String("S"))
                acumula(ds, vendidos, false);
        });
        percorre(devolucao, [&](TClientDataSet &ds) { acumula(ds, devolvidos, true); });
    }

    // The new DAV: the editor's defaults, then the last marked DAV's values and the fallbacks.
    lista.Append();
    const auto valor = [&ultimo](const char *c) { return ultimo.value(QLatin1String(c)); };
    for (const char *c : {"DAV_FRM", "DAV_TIC", "DAV_VAV", "DAV_PAC", "DAV_PDE", "DAV_PDP", "DAV_PAP", "DAV_OBS"})
        itAtribui(lista, QLatin1String(c), valor(c));
    // Under price lists by document every marked DAV has the same list.
    if (m_config.tipoPauta == QLatin1String("M"))
        itAtribui(lista, QStringLiteral("DAV_EPT"), valor("DAV_EPT"));
    itAtribui(lista, QStringLiteral("DAV_SIT"), QStringLiteral("A"));
    itAtribui(lista, QStringLiteral("DAV_DTE"), Relogio::hoje());
    itAtribui(lista, QStringLiteral("DAV_FPA"), formaDifere ? QVariant(QStringLiteral("1")) : valor("DAV_FPA"));
    if (!inc.isEmpty()) {
        itAtribui(lista, QStringLiteral("DAV_TPC"), tpc);
        itAtribui(lista, QStringLiteral("DAV_INC"), inc);
    }
    itAtribui(lista, QStringLiteral("DAV_FUN"),
              vendedorDifere && operadorCaixa > 0 ? QVariant(operadorCaixa) : valor("DAV_FUN"));
    const bool semCondicao = condicaoDifere || valor("DAV_CDP").toInt() < 1;
    itAtribui(lista, QStringLiteral("DAV_CDP"), semCondicao ? QVariant() : valor("DAV_CDP"));
    const int novo = itInteiro(lista, QStringLiteral("DAV_COD"));

    const bool filtrado = itens.Filtered();
    itens.SetFiltered(false);
    lanca(m_db, vendidos, itens);
    itens.SetFiltered(filtrado);
    lanca(m_db, devolvidos, devolucao);
    Currency devolvido;
    percorre(devolucao, [&](TClientDataSet &ds) { devolvido += itValor(ds, QStringLiteral("SUBTOTAL")); });
    itAtribui(lista, QStringLiteral("DAV_DEV"), itMoeda(devolvido));

    // The new DAV and the cancel of the marked ones commit together or not at all. Each one is
    // cancelled only while it is still open: one another till sold, finished or cancelled since
    // the list was read undoes the whole merge.
    QString recusa;
    const auto cancelaOrigens = [&](FbTransaction &t) {
        const QString obs = QStringLiteral("Mesclado para o DAV número: ")
                            + QStringLiteral("%1").arg(lista.FieldByName(QStringLiteral("DAV_SEQ"))->AsLargeInt(), 13,
                                                       10, QLatin1Char('0'));
        for (int cod : origens) {
            FbStatement st(t, QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_SIT = 'C', DAV_DTF = :DTF, "
                                             "DAV_OBS = :OBS where DAV_COD = :COD and DAV_SIT = 'A' "
                                             "and DAV_MOV is null and (DAV_MAC is null or trim(DAV_MAC) = '' "
                                             "or DAV_MAC = :MAC)"));
            // A DAV another till holds (its sale ringing it, its editor changing it) stays its.
            st.setParam(QStringLiteral("MAC"), m_registros.Mac());
            st.setParam(QStringLiteral("DTF"), Relogio::hoje());
            st.setParam(QStringLiteral("OBS"), obs);
            st.setParam(QStringLiteral("COD"), cod);
            st.execute();
            const bool aberto = st.rowsAffected() == 1;
            st.close();
            if (!aberto) {
                recusa = QStringLiteral("DAV %1 não está mais em aberto (finalizado, cancelado ou vendido em outro "
                                        "caixa), favor verificar!")
                             .arg(numeros.value(cod));
                throw PdvError(recusa);
            }
        }
    };
    Result<void> gravou = Failure(QString());
    try {
        gravou = Grava(lista, itens, &devolucao, true, cancelaOrigens);
    } catch (...) {
        itens.CancelUpdates();
        devolucao.CancelUpdates();
        if (!recusa.isEmpty())
            return Failure(recusa);
        throw;
    }
    if (!gravou) {
        // The merged DAV is not kept in the editor: the sources stay as they are.
        lista.CancelUpdates();
        itens.CancelUpdates();
        devolucao.CancelUpdates();
        return Failure(gravou.message());
    }
    return novo;
}
