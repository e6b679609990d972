/*
 * Lists the payment conditions a sale may use, with the total and instalment value of each, and
 * works out the due dates of the highlighted one. Carrega() and Libera() pick a listing, lista()
 * writes its statement and preenche() runs it into CDSCadastro. MostraParcelas() then fills
 * CDSParcela from the current record. The m_liberado flag decides whether the minimum sale value
 * of a condition is applied, so it has to be set before lista() runs. Escolha() copies the current
 * record for the caller.
 */
#include <payment/movvendacondicao_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <sale/servicosvenda.h>

#include <QtCore/QStringList>

#include <algorithm>

namespace {

// Number of day columns, CDP_C01 to CDP_C36. The dataset's fields, the select list and the loops
// that read them all depend on it.
constexpr int kColunasDias = 36;

// Two digits with a leading zero: 7 gives CDP_C07 and 36 gives CDP_C36.
QString colunaDias(int k) { return QStringLiteral("CDP_C%1").arg(k, 2, 10, QLatin1Char('0')); }

// The day columns of a condition as the statements select them.
QString colunasDias()
{
    QStringList l;
    for (int k = 1; k <= kColunasDias; ++k)
        l << colunaDias(k);
    return l.join(QStringLiteral(", "));
}

} // namespace

TMovVendaCondicaoRules::TMovVendaCondicaoRules(FbDatabase &conexao, const TClientDataSet &propriedade,
                                               const TParametroCondicaoPagamento &parametro, const QDate &dataVenda,
                                               PortaoVenda &portao, TListaOcorrencia &ocorrencias)
    : m_conexao(conexao), m_propriedade(propriedade), m_parametro(parametro), m_dataVenda(dataVenda),
      m_portao(portao), m_ocorrencias(ocorrencias), m_cdsCadastro(std::make_unique<TClientDataSet>()),
      m_cdsParcela(std::make_unique<TClientDataSet>())
{
    TClientDataSet &c = *m_cdsCadastro;
    c.SetName(QStringLiteral("CDSCadastro"));
    // The grid's columns first, in their order; the rest stay hidden.
    c.AddField(QStringLiteral("CDP_NOM"), ftString, 40)->SetDisplayLabel(QStringLiteral("Condição de pagamento"));
    c.AddField(QStringLiteral("FORMAS"), ftString, 20)->SetDisplayLabel(QStringLiteral("Forma de pagamento"));
    c.AddField(QStringLiteral("CDP_PER"), ftCurrency)->SetDisplayLabel(QStringLiteral("%"));
    // This is column 3 counted from 0, the one the form sorts by when it opens; a visible field
    // put before it would change that sort.
    c.AddField(QStringLiteral("CDP_VEZ"), ftString, 5)->SetDisplayLabel(QStringLiteral("Nro Par"));
    c.AddField(QStringLiteral("Parcela"), ftCurrency)->SetDisplayFormat(QStringLiteral(",0.00"));
    c.AddField(QStringLiteral("Total"), ftCurrency)->SetDisplayFormat(QStringLiteral(",0.00"));
    c.FieldByName(QStringLiteral("CDP_PER"))->SetDisplayFormat(QStringLiteral(",0.00"));
    // Hidden fields take no grid column but carry what MostraParcelas() and Escolha() read later.
    const auto oculto = [&c](const QString &nome, TFieldType tipo, int tamanho = 0) {
        c.AddField(nome, tipo, tamanho)->SetVisible(false);
    };
    oculto(QStringLiteral("CDP_COD"), ftInteger);
    oculto(QStringLiteral("CDP_APE"), ftString, 15);
    oculto(QStringLiteral("CDP_TIP"), ftString, 1);
    for (int k = 1; k <= kColunasDias; ++k)
        oculto(colunaDias(k), ftInteger);
    oculto(QStringLiteral("CDP_NRP"), ftInteger);
    oculto(QStringLiteral("CDP_CEN"), ftString, 1);
    oculto(QStringLiteral("CDP_TAC"), ftString, 1);
    oculto(QStringLiteral("CDP_ACR"), ftCurrency);
    oculto(QStringLiteral("CDP_DES"), ftCurrency);
    oculto(QStringLiteral("CDP_LDV"), ftInteger);
    oculto(QStringLiteral("CDP_TPV"), ftString, 1);
    oculto(QStringLiteral("CDP_LUV"), ftInteger);
    oculto(QStringLiteral("CDP_DIAS"), ftLargeint);
    oculto(QStringLiteral("CDP_FLJ"), ftInteger);
    c.CreateDataSet();
    // Until a title is clicked the rows are ordered by instalment value, with the total deciding
    // between equal instalments.
    c.AddIndex(QStringLiteral("parcela;total"), QStringLiteral("Parcela;Total"));
    c.SetIndexName(QStringLiteral("parcela;total"));

    TClientDataSet &p = *m_cdsParcela;
    p.SetName(QStringLiteral("CDSParcela"));
    p.AddField(QStringLiteral("NUMERO"), ftInteger)->SetDisplayLabel(QStringLiteral("Nº"));
    p.AddField(QStringLiteral("VENCIMENTO"), ftDate)->SetDisplayLabel(QStringLiteral("Vencimento"));
    TField *valor = p.AddField(QStringLiteral("VALOR"), ftCurrency);
    valor->SetDisplayLabel(QStringLiteral("Valor"));
    valor->SetDisplayFormat(QStringLiteral(",0.00"));
    p.CreateDataSet();
}

TMovVendaCondicaoRules::~TMovVendaCondicaoRules() = default;

QString TMovVendaCondicaoRules::textoLiberacao()
{
    return QStringLiteral("Condição liberada para venda com valor abaixo do permitido com senha gerente.");
}

QString TMovVendaCondicaoRules::prop(const char *campo) const
{
    return Propriedades(m_propriedade).texto(QLatin1String(campo));
}

// Gives the body of an SQL "in (...)" list. 0 and 1 are always in, and 5 is in unless its property
// is "N". With only PRS_TCH and PRS_UPP at "S" and PRS_UCS blank, the result is "0,1,2,5,9". The
// text is put together from fixed pieces only, which is why lista() can join it to the statement
// instead of passing it as a parameter.
QString TMovVendaCondicaoRules::FormasPagamentoEmUso(const Propriedades &prop)
{
    const auto s = [&prop](const char *campo) { return prop.texto(QLatin1String(campo)) == QLatin1String("S"); };
    QString lista = QStringLiteral("0,1");
    if (s("PRS_TCH"))
        lista += QStringLiteral(",2");
    if (s("PRS_UCC"))
        lista += QStringLiteral(",3");
    if (s("PRS_UCR"))
        lista += QStringLiteral(",4");
    // Cred Shop is in unless switched off.
    if (prop.texto(QStringLiteral("PRS_UCS")) != QLatin1String("N"))
        lista += QStringLiteral(",5");
    if (s("PRS_UDF"))
        lista += QStringLiteral(",6");
    if (s("PRS_UBB"))
        lista += QStringLiteral(",7");
    if (s("PRS_UDB"))
        lista += QStringLiteral(",8");
    if (s("PRS_UPP"))
        lista += QStringLiteral(",9");
    return lista;
}

QString TMovVendaCondicaoRules::TextoForma(int forma)
{
    static const char *const nomes[] = {"Dinheiro", "Cheque", "Cartão", "Crediário", "Cred Shop",
                                        "Folha",    "Boleto", "Depósito", "Pix"};
    // Methods run from 1 to 9 and the array from 0, so 3 reads nomes[2] and gives "3 - Cartão". A
    // 0, used by a condition without a method of its own, gives an empty text.
    if (forma < 1 || forma > 9)
        return {};
    return QStringLiteral("%1 - %2").arg(forma).arg(QString::fromUtf8(nomes[forma - 1]));
}

void TMovVendaCondicaoRules::Carrega()
{
    // A new load starts locked again, whatever was released before. Failures are not caught here
    // and reach the caller.
    m_liberado = false;
    lista(prop("PRS_TPTA") == QLatin1String("S") ? Listagem::Condicao : Listagem::Pauta);
    Posiciona();
}

bool TMovVendaCondicaoRules::Libera()
{
    // Works as a switch: releasing asks for the manager password and records an occurrence,
    // locking again does neither. False means the password was not given and nothing changed, list
    // included.
    if (!m_liberado) {
        if (!m_portao.pedeSenhaGerente(QStringLiteral("Informe a senha do gerente")))
            return false;
        AdicionaOcorrencia(m_ocorrencias, textoLiberacao(), tuGerente, tpVendaCondicao, 0);
        m_liberado = true;
    } else {
        m_liberado = false;
    }
    // Runs after the flag is switched, because lista() reads it to decide on the value limit.
    lista(prop("PRS_TPTA") == QLatin1String("S") ? Listagem::CondicaoLiberacao : Listagem::Pauta);
    // The refilled list starts at its first row; the sale's own condition is not searched for as
    // Carrega() does.
    m_cdsCadastro->First();
    MostraParcelas();
    return true;
}

void TMovVendaCondicaoRules::lista(Listagem listagem)
{
    const QString formas = FormasPagamentoEmUso(Propriedades(m_propriedade));
    // The price list's columns are renamed to the CDP_ names, so preenche() reads this listing and
    // the plain one alike. The left join leaves CDP_COD null where no condition matches, and the
    // last test of the statement drops those rows.
    if (listagem == Listagem::Pauta) {
        // With "M" the filter looks at the method of the price list, otherwise at the condition's
        // own, where 0 passes because the list of methods always contains it.
        const QString campoForma = prop("PRS_TPTA") == QLatin1String("M") ? QStringLiteral("PTC_FPA")
                                                                          : QStringLiteral("CDP_FLJ");
        // A condition without a method of its own goes with any method of the price list.
        QString sql = QStringLiteral("select PTC_COD as CDP_COD, CDP_NOM, CDP_APE, CDP_TIP, ") + colunasDias()
            + QStringLiteral(", CDP_NRP, CDP_CEN, CDP_TAC, PTC_ACR as CDP_ACR, PTC_DES as CDP_DES, "
                             "PTC_ACR - PTC_DES as CDP_PER, PTC_LDV as CDP_LDV, PTC_TPV as CDP_TPV, "
                             "PTC_LUV as CDP_LUV, PTC_FPA as CDP_FLJ "
                             "from PAUTACONDICAO left outer join CONDICAOPAGTO on CDP_COD = PTC_COD "
                             "and iif(CDP_FLJ <> 0, CDP_FLJ, PTC_FPA) = PTC_FPA "
                             "where PTC_PAT = :PAUTA and PTC_SIT = 'A' ");
        // The :VALOR parameter exists only in the locked statement, so the same flag is passed to
        // preenche(), which must not set a parameter the statement lacks. A limit of 0 means no
        // minimum.
        if (!m_liberado)
            sql += QStringLiteral("and (PTC_LIB = 0 or PTC_LIB <= :VALOR) ");
        sql += QStringLiteral("and ") + campoForma + QStringLiteral(" in (") + formas
            + QStringLiteral(") and CDP_COD is not null");
        // Here only the first 12 day columns add to CDP_DIAS, although all 36 are still copied and
        // counted as instalments.
        preenche(sql, !m_liberado, true, 12);
        return;
    }
    QString sql = QStringLiteral("select CDP_COD, CDP_NOM, CDP_APE, CDP_TIP, ") + colunasDias()
        + QStringLiteral(", CDP_NRP, CDP_CEN, CDP_TAC, CDP_ACR, CDP_DES, CDP_ACR - CDP_DES as CDP_PER, CDP_LDV, "
                         "CDP_TPV, CDP_LUV, CDP_FLJ from CONDICAOPAGTO ");
    if (listagem == Listagem::CondicaoLiberacao) {
        // The release's listing is the retail one, without the method filter.
        sql += m_liberado ? QStringLiteral("where CDP_SIT = 'A'")
                          : QStringLiteral("where CDP_SIT = 'A' and (CDP_LIB = 0 or CDP_LIB <= :VALOR)");
        preenche(sql, !m_liberado, false, kColunasDias);
        return;
    }
    // "V" tests one pair of status and minimum value columns, anything else the other pair. The
    // limit always applies, since this listing is asked for only by Carrega(), which has just
    // locked the list.
    sql += m_parametro.PautaSimples == QLatin1String("V")
        ? QStringLiteral("where CDP_SIT = 'A' and (CDP_LIB = 0 or CDP_LIB <= :VALOR)")
        : QStringLiteral("where CDP_SIA = 'A' and (CDP_LIA = 0 or CDP_LIA <= :VALOR)");
    sql += QStringLiteral(" and CDP_FLJ in (") + formas + QStringLiteral(")");
    preenche(sql, true, false, kColunasDias);
}

Currency TMovVendaCondicaoRules::baseValores() const
{
    Currency base = m_parametro.Valor;
    // Only with PRS_TPP at "P" is the amount raised, by the percentage that belongs to the sale's
    // PautaSimples; other values of it keep the amount. With 200.00 and 5 percent the base is
    // 200.00 + 10.00 = 210.00.
    if (prop("PRS_TPP") != QLatin1String("P"))
        return base;
    const Propriedades p(m_propriedade);
    const auto acrescido = [&base](const QVariant &percentual) {
        return (base + base * Currency::fromVariant(percentual) / 100).roundTo(2);
    };
    if (m_parametro.PautaSimples == QLatin1String("A"))
        return acrescido(p.valor(QStringLiteral("PRS_DPA")));
    if (m_parametro.PautaSimples == QLatin1String("V"))
        return acrescido(p.valor(QStringLiteral("PRS_DPV")));
    return base;
}

void TMovVendaCondicaoRules::preenche(const QString &sql, bool comValor, bool comPauta, int diasFixos)
{
    TClientDataSet &c = *m_cdsCadastro;
    // Keeps bound views from following each appended row. Both ways out, the normal one and the
    // catch, must enable them again.
    c.DisableControls();
    c.EmptyDataSet();
    const QVariant cde = Propriedades(m_propriedade).valor(QStringLiteral("PRS_CDE"));
    // Decimal places of the total: 2 when the property is null, otherwise held between 0 and 4, so
    // 7 counts as 4.
    const int casas = cde.isNull() ? 2 : std::clamp(cde.toInt(), 0, 4);
    // A return worth more than the sale leaves nothing to pay: no condition shows a negative value.
    const Currency base = std::max(baseValores(), Currency());
    try {
        FbStatement st(m_conexao.readTransaction(), sql);
        // The limit is compared with the sale's plain amount, not with the base that baseValores()
        // may have raised.
        if (comValor)
            st.setParam(QStringLiteral("VALOR"), QVariant::fromValue(m_parametro.Valor.roundTo(2)));
        if (comPauta)
            st.setParam(QStringLiteral("PAUTA"), m_parametro.CodigoPauta);
        st.execute();
        while (st.next()) {
            c.Append();
            for (const char *nome : {"CDP_COD", "CDP_NOM", "CDP_APE", "CDP_TIP", "CDP_NRP", "CDP_CEN", "CDP_TAC",
                                     "CDP_ACR", "CDP_DES", "CDP_PER", "CDP_LDV", "CDP_TPV", "CDP_LUV", "CDP_FLJ"})
                c.FieldByName(QLatin1String(nome))->SetValue(st.value(QLatin1String(nome)));
            // Trimmed because a fixed-width column comes back padded with blanks and would not
            // equal "M".
            const bool mensal = st.value(QStringLiteral("CDP_TIP")).toString().trimmed() == QLatin1String("M");
            int preenchidas = 0;
            qint64 somaDias = 0;
            // One pass copies the day columns and gathers two figures: how many are filled, and
            // the sum of days within the first diasFixos. Columns holding 30, 60 and 90 give 3 and
            // 180. A null column is copied but adds to neither.
            for (int k = 1; k <= kColunasDias; ++k) {
                const QVariant dias = st.value(colunaDias(k));
                c.FieldByName(colunaDias(k))->SetValue(dias);
                if (dias.isNull())
                    continue;
                ++preenchidas;
                if (k <= diasFixos)
                    somaDias += dias.toInt();
            }
            const int nrp = st.value(QStringLiteral("CDP_NRP")).toInt();
            const bool entrada = st.value(QStringLiteral("CDP_CEN")).toString().trimmed() == QLatin1String("S");
            // A monthly condition counts 30 days per instalment, less one when the first is paid
            // at the sale: 3 instalments give 90 days, or 60 with a down payment. The cast comes
            // before the product, so it is worked out in 64 bits.
            c.FieldByName(QStringLiteral("CDP_DIAS"))
                ->SetValue(mensal ? qint64(entrada ? nrp - 1 : nrp) * 30 : somaDias);
            c.FieldByName(QStringLiteral("FORMAS"))->SetAsString(TextoForma(st.value(QStringLiteral("CDP_FLJ")).toInt()));

            const Currency acr = Currency::fromVariant(st.value(QStringLiteral("CDP_ACR")));
            const Currency des = Currency::fromVariant(st.value(QStringLiteral("CDP_DES")));
            // Surcharge and discount are both taken from the base, not one on top of the other:
            // 100.00 with 10 and 5 percent gives 100 + 10 - 5 = 105.00.
            const Currency total = (base + base * acr / 100 - base * des / 100).roundTo(casas);
            // Monthly conditions state their number of instalments; the others have as many as
            // there are filled day columns. For 3 the grid shows "3 X", and a total of 100.00
            // shows 33.33 each. The odd cent appears only in the preview.
            const int n = mensal ? nrp : preenchidas;
            c.FieldByName(QStringLiteral("Total"))->SetAsCurrency(total);
            c.FieldByName(QStringLiteral("CDP_VEZ"))->SetAsString(QStringLiteral("%1 X").arg(n));
            // A condition without instalments shows no instalment value.
            c.FieldByName(QStringLiteral("Parcela"))->SetAsCurrency(n > 0 ? (total / n).roundTo(2) : Currency());
            c.Post();
        }
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        c.EnableControls();
        throw;
    }
    // Makes the loaded rows the dataset's base data, so they do not count as pending changes.
    c.MergeChangeLog();
    c.First();
    c.EnableControls();
}

void TMovVendaCondicaoRules::Posiciona()
{
    TClientDataSet &c = *m_cdsCadastro;
    // A code of 0 means the sale has no condition yet. The search uses code and method together,
    // since a price list can hold the same condition once per method. Without a match the first
    // row is taken.
    if (m_parametro.CondicaoPagamento == 0
        || !c.Locate(QStringLiteral("CDP_COD;CDP_FLJ"), {m_parametro.CondicaoPagamento, m_parametro.FormaPagamento},
                     loPartialKey))
        c.First();
    MostraParcelas();
}

void TMovVendaCondicaoRules::MostraParcelas()
{
    TClientDataSet &p = *m_cdsParcela;
    // Emptied before any test, so the early returns leave a blank preview and not the instalments
    // of the row before.
    p.EmptyDataSet();
    const TClientDataSet &c = *m_cdsCadastro;
    if (c.IsEmpty())
        return;
    const Currency total = c.FieldByName(QStringLiteral("Total"))->AsCurrency();
    // A total of zero has nothing to divide, and preenche() never bases a total on a negative
    // amount.
    if (total <= Currency())
        return;
    QList<QDate> vencimentos;
    bool trunca = false;
    if (c.FieldByName(QStringLiteral("CDP_TIP"))->AsString().trimmed() == QLatin1String("M")) {
        // Monthly: cents are cut, the last instalment takes what is left.
        trunca = true;
        // "N" puts the first due date a month after the sale, anything else on the day itself. A
        // sale on 10 March in 3 instalments falls due on 10 April, May and June, or on 10 March,
        // April and May.
        QDate vencimento = c.FieldByName(QStringLiteral("CDP_CEN"))->AsString().trimmed() == QLatin1String("N")
            ? m_dataVenda.addMonths(1)
            : m_dataVenda;
        const int n = c.FieldByName(QStringLiteral("CDP_NRP"))->AsInteger();
        for (int k = 1; k <= n; ++k) {
            vencimentos << vencimento;
            vencimento = vencimento.addMonths(1);
        }
    } else {
        // Fixed days: the first column always counts, the others while filled.
        vencimentos << m_dataVenda.addDays(c.FieldByName(colunaDias(1))->AsInteger());
        // A null column is skipped and does not end the list, so filled columns after a gap still
        // give a due date.
        for (int k = 2; k <= kColunasDias; ++k) {
            const TField *dias = c.FieldByName(colunaDias(k));
            if (!dias->IsNull())
                vencimentos << m_dataVenda.addDays(dias->AsInteger());
        }
    }
    const int n = int(vencimentos.size());
    // A monthly condition with CDP_NRP at 0 gives no dates; leaving here keeps the division below
    // from a zero divisor.
    if (n == 0)
        return;
    // The last argument asks for rounding, so it is the opposite of trunca. Dividing 200.00 by 3,
    // a monthly condition gives 66.66, 66.66 and 66.68, while fixed days give 66.67, 66.67 and
    // 66.66.
    const Currency parcela = divideCentavos(total, n, !trunca);
    for (int k = 1; k <= n; ++k) {
        p.Append();
        p.FieldByName(QStringLiteral("NUMERO"))->SetAsInteger(k);
        p.FieldByName(QStringLiteral("VENCIMENTO"))->SetValue(vencimentos.at(k - 1));
        // The last instalment is the total less the others, so the preview adds up to the total
        // exactly, whichever way the cents were treated.
        p.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(k == n ? total - parcela * int64_t(n - 1) : parcela);
        p.Post();
    }
    p.MergeChangeLog();
    p.First();
}

// Reads the current record, so it needs a list that is not empty; the form answers OK only in that
// case. In a price list the surcharge, discount and method copied here are the price list's,
// because the statement renamed them.
TCondicaoEscolhida TMovVendaCondicaoRules::Escolha() const
{
    const TClientDataSet &c = *m_cdsCadastro;
    TCondicaoEscolhida e;
    const auto inteiro = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome))->AsInteger(); };
    const auto texto = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome))->AsString(); };
    e.CDP_COD = inteiro("CDP_COD");
    e.CDP_FLJ = inteiro("CDP_FLJ");
    e.CDP_NOM = texto("CDP_NOM");
    e.CDP_ACR = c.FieldByName(QStringLiteral("CDP_ACR"))->AsCurrency();
    e.CDP_DES = c.FieldByName(QStringLiteral("CDP_DES"))->AsCurrency();
    e.CDP_LDV = inteiro("CDP_LDV");
    e.CDP_TPV = texto("CDP_TPV");
    e.CDP_DIAS = inteiro("CDP_DIAS");
    e.CDP_VEZ = texto("CDP_VEZ");
    e.CDP_LUV = inteiro("CDP_LUV");
    return e;
}
