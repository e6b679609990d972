/*
 * Keeps the money side of a sale's payment consistent on the sale's header and instalment
 * datasets, from the methods on offer to the total and the rows that pay it. An amount rule
 * compares a field with its value on entry, derives the matching percentage or amount, then has
 * RecalculaTotalPagamento rebuild MOV_TOT, which in turn calls RefazParcelas. Cria comes first,
 * because it puts the header in edit and works out the discount base and method flags that later
 * rules read. Refusals come back as a Failure, often with a control name left in m_foco. Tag on
 * the instalments tells rows written here from rows typed in the grid.
 */
#include <payment/movvendapagto_rules.h>
#include <payment/controllerpix.h>

#include <access/geraocorrenciasenha.h>
#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/validators.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>
#include <QtCore/QScopeGuard>

#include <algorithm>

namespace {

Currency moedaPagto(const TClientDataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo))->AsCurrency();
}

// Trimmed, so that comparisons with one-letter codes and the isEmpty tests hold when a column
// brings padding blanks.
QString textoPagto(const TClientDataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo))->AsString().trimmed();
}

// The amount rules and RefazParcelas leave at once when this is false for the header. Instalment
// walks use it to post a pending row first.
bool editando(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// Rows the form itself writes while the cashier is in the grid: the instalment rules refuse new
// rows typed there (the grid's tag), never the form's.
class TLinhasDoFormulario {
public:
    // Holds a reference, so the instalments must outlive this object. Declare it as a local before
    // the first Append: the destructor then also covers early returns.
    explicit TLinhasDoFormulario(TMovVendaParcelas &parcelas) : m_parcelas(parcelas), m_tag(parcelas.Tag)
    {
        m_parcelas.Tag = 0;
    }
    // Puts back the value found on entry instead of a fixed one. A call made from the grid goes 1,
    // 0, 1, and a nested guard goes 0, 0, 0.
    ~TLinhasDoFormulario() { m_parcelas.Tag = m_tag; }

private:
    TMovVendaParcelas &m_parcelas;
    int m_tag;
};

} // namespace

// Sale, instalments, data module and gate are held by reference and must outlive this object. The
// three card datasets live in memory. The first two are opened here with CreateDataSet, while
// CDSMultiCartao gets just its fields and its aggregate.
TMovVendaPagtoRules::TMovVendaPagtoRules(TFrmDM &dm, VendaEmCurso &venda, TMovVendaParcelas &parcelas,
                                         ServicosVenda &portao)
    : m_dm(dm), m_venda(venda), m_parcelas(parcelas), m_portao(portao), m_cdsTef(std::make_unique<TClientDataSet>())
{
    TClientDataSet &t = *m_cdsTef;
    t.SetName(QStringLiteral("CDSTEF"));
    t.AddField(QStringLiteral("CRT_PAR"), ftInteger)->SetDisplayLabel(QStringLiteral("Nro"));
    t.AddField(QStringLiteral("CRT_TPAR"), ftInteger);
    for (const char *c : {"CRT_RED", "CRT_BAN", "CRT_TRS"})
        t.AddField(QLatin1String(c), ftString, 40);
    t.AddField(QStringLiteral("CRT_DVE"), ftDate)->SetDisplayLabel(QStringLiteral("Vencimento"));
    t.AddField(QStringLiteral("CRT_VLR"), ftCurrency)->SetDisplayLabel(QStringLiteral("Valor"));
    t.AddField(QStringLiteral("VALOR"), ftCurrency);
    for (const char *c : {"INTEGRACAO", "AUTORIZACAO", "CRT_NSU", "IDPAGAMENTO", "BANDEIRAMFE", "ADQUIRENTEMFE"})
        t.AddField(QLatin1String(c), ftString, 60);
    // Running total of the card rows, kept by the dataset itself, so a reader takes AgrTot instead
    // of walking the rows.
    t.AddAggregate(QStringLiteral("AgrTot"), QStringLiteral("sum(CRT_VLR)"));
    t.SetAggregatesActive(true);
    t.CreateDataSet();

    m_cdsCartao = std::make_unique<TClientDataSet>();
    TClientDataSet &c = *m_cdsCartao;
    c.SetName(QStringLiteral("CDSCartao"));
    // Integers here, whereas CDSTEF keeps its CRT_RED, CRT_BAN and CRT_TRS as text of 40
    // characters.
    for (const char *f : {"REDE", "BANDEIRA", "TRANSACAO"})
        c.AddField(QLatin1String(f), ftInteger);
    c.AddField(QStringLiteral("PARCELAS"), ftInteger);
    c.AddField(QStringLiteral("VALOR"), ftCurrency);
    for (const char *f : {"TEF", "NSU", "INTEGRACAO", "AUTORIZACAO", "GERENCIADOR", "IDPAGAMENTO", "BANDEIRAMFE",
                          "ADQUIRENTEMFE"})
        c.AddField(QLatin1String(f), ftString, 60);
    c.AddAggregate(QStringLiteral("TOTAL"), QStringLiteral("sum(VALOR)"));
    c.SetAggregatesActive(true);
    c.CreateDataSet();

    m_cdsMultiCartao = std::make_unique<TClientDataSet>();
    TClientDataSet &m = *m_cdsMultiCartao;
    m.SetName(QStringLiteral("CDSMultiCartao"));
    // Same field names as in CDSTEF but integer typed, so a copy by field name between the two
    // crosses from number to text.
    for (const char *f : {"CRT_PAR", "CRT_TPAR", "CRT_RED", "CRT_BAN", "CRT_TRS"})
        m.AddField(QLatin1String(f), ftInteger);
    m.AddField(QStringLiteral("CRT_DVE"), ftDate);
    m.AddField(QStringLiteral("CRT_VLR"), ftCurrency);
    m.AddField(QStringLiteral("VALOR"), ftCurrency);
    for (const char *f : {"INTEGRACAO", "AUTORIZACAO", "CRT_NSU", "IDPAGAMENTO", "BANDEIRAMFE", "ADQUIRENTEMFE"})
        m.AddField(QLatin1String(f), ftString, 60);
    m.AddAggregate(QStringLiteral("AgrTot"), QStringLiteral("sum(CRT_VLR)"));
    m.SetAggregatesActive(true);
}

// Destroying the unique_ptr members needs TClientDataSet as a complete type, which it is in this
// file.
TMovVendaPagtoRules::~TMovVendaPagtoRules() = default;

// Callers test the text in two ways. With == "S" a property must be switched on explicitly, with
// != "N" any other value, blank included, counts as on. Keep the form of the test when changing a
// rule.
QString TMovVendaPagtoRules::prop(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// Two independent causes: the pair of properties, or at least one item with MOI_PDP "N". The
// second relies on the count made by calculaBase, so the answer holds from then on. When true,
// discounts are figured on m_baseProduto instead of the net of the sale.
bool TMovVendaPagtoRules::BaseRestrita() const
{
    return (prop("PRS_TPPL") == QLatin1String("S") && prop("PRS_TDPP") == QLatin1String("N")) || m_naoPermiteDesc > 0;
}

QString TMovVendaPagtoRules::TextoBaseProduto() const
{
    return QStringLiteral("Base p/ acr/des: ") + FormatFloat(QStringLiteral(",0.00"), m_baseProduto);
}

// A positive LIQUIDO is needed in both cases, and a restricted sale also needs some base left.
// With LIQUIDO 80.00 and a base of 0 the discount is off under restriction and on without it.
bool TMovVendaPagtoRules::DescontoHabilitado() const
{
    const bool liquido = moedaPagto(m_venda.CDSCadastro(), "LIQUIDO") > Currency();
    return BaseRestrita() ? m_baseProduto > Currency() && liquido : liquido;
}

// The order matters. The base may rewrite MOV_DES and MOV_TOT, the method flags decide whether
// MOV_FPA stays, and geraParcelas then reads both the total and the method. Totals and customer
// marks come last, on the finished rows.
void TMovVendaPagtoRules::Cria()
{
    // Leftover card rows from an earlier payment would make Retorna refuse to leave the form.
    m_cdsTef->EmptyDataSet();
    TClientDataSet &cab = m_venda.CDSCadastro();
    // A header already in edit or insert is left as it is. One left in browse would turn the
    // amount rules into no-ops.
    if (cab.State() == dsBrowse)
        cab.Edit();
    calculaBase();
    formasPermitidas();
    m_parcelas.Tag = 0;
    // Must follow formasPermitidas, which replaces m_formas as a whole and would wipe this flag. A
    // payment condition with CDP_DIAS 0 allows cash, one with 30 does not.
    m_formas.Dinheiro = cab.FieldByName(QStringLiteral("CDP_DIAS"))->AsInteger() == 0;
    // A method "1" carried over from before is cleared when cash is not allowed. geraParcelas then
    // passes 0 as the method, since the empty text converts to 0.
    if (!m_formas.Dinheiro && textoPagto(cab, "MOV_FPA") == QLatin1String("1"))
        cab.FieldByName(QStringLiteral("MOV_FPA"))->Clear();
    geraParcelas();
    if (TipoTrocoVisivel() && moedaPagto(cab, "MOV_DEV") > Currency()) {
        const QString dsv = prop("PRS_DSV");
        // "T" gives 1, "C" gives 2 and anything else 0. The field is written just when the choice
        // is visible and there are returned goods.
        cab.FieldByName(QStringLiteral("MOV_TTC"))
            ->SetAsInteger(dsv == QLatin1String("T") ? 1 : dsv == QLatin1String("C") ? 2 : 0);
    }
    m_parcelas.TotalParcelas();
    VerificaCliente();
}

// Starts from blank marks, so nothing of a previous customer survives. Without a document in
// MOV_INC the customer marks stay false and neither the gate nor the database is asked about the
// customer. The cheque issuer is judged apart from that.
void TMovVendaPagtoRules::VerificaCliente()
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString tpc = textoPagto(cab, "MOV_TPC");
    const QString inc = textoPagto(cab, "MOV_INC");
    m_marcas = TMarcasCliente();
    if (!inc.isEmpty()) {
        m_marcas.Bloqueado = m_portao.listaNegra(tpc, inc, Currency());
        m_marcas.EncAtividades = m_portao.clienteEncerramentoAtividades(tpc, inc);
        // A customer row with CLI_DTF filled marks the customer inactive. One that is not in
        // CLIENTE at all does not count as inactive.
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select first 1 1 from CLIENTE where CLI_TIP = ? and CLI_INF = ? "
                                      "and CLI_DTF is not null"));
        st.setParam(0, tpc);
        st.setParam(1, inc);
        st.execute();
        m_marcas.Inativo = st.next();
    }
    // Has to be settled before the next statement, which hands it to the gate along with the
    // customer.
    m_marcas.AlertaCliente = m_marcas.Bloqueado || m_marcas.EncAtividades || m_marcas.Inativo;
    m_marcas.Adverte = !inc.isEmpty()
        && m_portao.adverteCrediarioCliente(tpc, inc, m_marcas.AlertaCliente, &m_marcas.AvisoAdverte);
    const QString ine = textoPagto(cab, "MOV_INE");
    m_marcas.AlertaEmitente = !ine.isEmpty() && m_portao.listaNegra(textoPagto(cab, "MOV_TPE"), ine, Currency());
}

// "S" shows the choice outright. "N" shows it when the returns exceed the products and PRS_DSV is
// not "N": MOV_TOP 50.00 and MOV_DEV 80.00 with PRS_DSV "T" do, MOV_DEV 50.00 does not. Other
// values hide it.
bool TMovVendaPagtoRules::TipoTrocoVisivel() const
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString pgct = prop("PRS_PGCT");
    return pgct == QLatin1String("S")
        || (pgct == QLatin1String("N") && moedaPagto(cab, "MOV_DEV") > moedaPagto(cab, "MOV_TOP")
            && prop("PRS_DSV") != QLatin1String("N"));
}

// Sums the items that accept a discount, takes off their share of the returns and, on a restricted
// sale, rewrites discount and total from the result. It leaves the items on their first row, not
// on the row they had.
void TMovVendaPagtoRules::calculaBase()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &itens = m_venda.CDSItens();
    const bool semPromocao = prop("PRS_TPPL") == QLatin1String("S") && prop("PRS_TDPP") == QLatin1String("N");
    Currency base;
    // Reset before the walk, because BaseRestrita reads it and a second run would otherwise add to
    // the old count.
    m_naoPermiteDesc = 0;
    // Bound controls would otherwise follow the cursor through each item. The matching
    // EnableControls comes after First, so they see just the final position.
    itens.DisableControls();
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const QString pdp = textoPagto(itens, "MOI_PDP");
        // Cancelled items count among those refusing a discount, never in the base.
        if (pdp == QLatin1String("N"))
            ++m_naoPermiteDesc;
        if (textoPagto(itens, "MOI_SIT") == QLatin1String("C") || pdp != QLatin1String("S"))
            continue;
        // With this pair of properties an item enters the base only if MOI_PMO is exactly "N"; a
        // blank value keeps it out as well.
        if (semPromocao && textoPagto(itens, "MOI_PMO") != QLatin1String("N"))
            continue;
        base += moedaPagto(itens, "SUBTOTAL");
    }
    itens.First();
    itens.EnableControls();
    // The returned goods leave the base in the share the base has of the products.
    const Currency top = moedaPagto(cab, "MOV_TOP");
    // Percentage of the products that the base makes up, with a guard for a sale whose product
    // total is zero. Base 60.00 of products 100.00 gives 60, so returns of 20.00 take 12.00 off
    // and leave 48.00.
    m_baseDev = top.isZero() ? Currency() : base * 100 / top;
    base = base - moedaPagto(cab, "MOV_DEV") * m_baseDev / 100;
    // Returns larger than the products would turn the base negative. With 60.00 of 100.00 and
    // returns of 150.00 it would be -30.00, and becomes 0.
    m_baseProduto = std::max(base, Currency());
    m_venda.mBaseProduto = m_baseProduto;
    // An unrestricted sale keeps the discount and total already in the header. This test must come
    // after the item walk, which sets the count it reads.
    if (!BaseRestrita())
        return;
    // Condition and group percentages are added before they are applied: 5 and 2 on a base of
    // 48.00 give 3.36.
    const Currency des = ((moedaPagto(cab, "CDP_DES") + moedaPagto(cab, "GRC_DST")) * m_baseProduto / 100).roundTo(2);
    cab.FieldByName(QStringLiteral("MOV_DES"))->SetAsCurrency(des);
    cab.FieldByName(QStringLiteral("MOV_TOT"))
        ->SetAsCurrency(top + moedaPagto(cab, "MOV_ACR") + moedaPagto(cab, "MOV_VFR") - des - moedaPagto(cab, "MOV_CSB"));
}

// One matching row is enough. FormasParcela uses the answer to offer code 10 in the instalment
// list.
bool TMovVendaPagtoRules::contratoTef() const
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select first 1 1 from CONTRATOCARTAO where CTC_STS = 2"));
    st.execute();
    return st.next();
}

TClientDataSet &TMovVendaPagtoRules::Cabecalho() const
{
    return m_venda.CDSCadastro();
}

// Any contract row with a CTC_STS other than 3 will do. A null CTC_STS does not match, as SQL
// comparisons with null are not true.
bool TMovVendaPagtoRules::ContratoCartao() const
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select first 1 1 from CONTRATOCARTAO where CTC_STS <> 3"));
    st.execute();
    return st.next();
}

// Rebuilds the flags from the properties, which also drops the cash flag. Cria sets that one
// afterwards from the payment condition.
void TMovVendaPagtoRules::formasPermitidas()
{
    m_formas = TFormasPagamento();
    const auto s = [this](const char *campo) { return prop(campo) == QLatin1String("S"); };
    m_formas.Cartao = s("PRS_UCC");
    // PRS_CMV narrows the card flag to shops with a usable contract. The query is skipped when
    // cards are off already.
    if (m_formas.Cartao && s("PRS_CMV"))
        m_formas.Cartao = ContratoCartao();
    m_formas.Cheque = s("PRS_TCH");
    // PRS_CRDV "N" switches the method off even when PRS_UCR is "S". Its other values are dealt
    // with in LiberaCrediario.
    m_formas.Crediario = s("PRS_UCR") && prop("PRS_CRDV") != QLatin1String("N");
    // On unless refused with "N", unlike its neighbours, which need an explicit "S".
    m_formas.Credshop = prop("PRS_UCS") != QLatin1String("N");
    m_formas.Folha = s("PRS_UDF");
    m_formas.Boleto = s("PRS_UBB");
    m_formas.Deposito = s("PRS_UDB");
    m_formas.Pix = s("PRS_UPP");
}

QString TMovVendaPagtoRules::FormasPermitidas() const
{
    // The position in this array is the method's code minus one, so the order must not change and
    // a new flag also needs the loop bound raised. Cash, card and PIX alone give "1,3,9".
    const bool formas[] = {m_formas.Dinheiro, m_formas.Cheque,  m_formas.Cartao,   m_formas.Crediario, m_formas.Credshop,
                           m_formas.Folha,    m_formas.Boleto, m_formas.Deposito, m_formas.Pix};
    QStringList l;
    for (int k = 0; k < 9; ++k) {
        if (formas[k])
            l << QString::number(k + 1);
    }
    return l.join(QLatin1Char(','));
}

// Gives the method codes an instalment row may take under the typed method, and stores that method
// in MOV_FPA on the way. An unknown method returns an empty result with filtrada unset and leaves
// the header alone.
TFormasParcela TMovVendaPagtoRules::FormasParcela(const QString &formaDigitada)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const QString forma = formaDigitada.trimmed();
    // True when neither MOV_DEV nor MOV_ABT is above zero. Methods 1 and 6 use it to add codes -1
    // and 0 as a pair, while the other methods test each amount by itself.
    const bool semCredito = moedaPagto(cab, "MOV_DEV") <= Currency() && moedaPagto(cab, "MOV_ABT") <= Currency();
    const auto s = [this](const char *campo) { return prop(campo) == QLatin1String("S"); };
    TFormasParcela r;
    QList<int> &l = r.codigos;
    // Zero and negative codes stand for credits of the sale rather than for methods. Each is
    // offered when its own header amount is above zero.
    const auto creditos = [&] {
        if (moedaPagto(cab, "MOV_ABT") > Currency())
            l << -1;
        if (moedaPagto(cab, "MOV_ADT") > Currency())
            l << -4;
        if (moedaPagto(cab, "MOV_CRP") > Currency())
            l << -5;
        if (moedaPagto(cab, "MOV_DEV") > Currency())
            l << 0;
    };
    const auto adiantamentos = [&] {
        if (moedaPagto(cab, "MOV_ADT") > Currency())
            l << -4;
        if (moedaPagto(cab, "MOV_CRP") > Currency())
            l << -5;
    };
    TField *fpa = cab.FieldByName(QStringLiteral("MOV_FPA"));
    static const QStringList comuns{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                    QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
    // Cash fixes the list as read-only. It holds code 1 plus the codes of the credits in the sale.
    if (forma == QLatin1String("1")) {
        r.somenteLeitura = true;
        l << 1;
        if (!semCredito)
            l << -1 << 0;
        adiantamentos();
        fpa->SetAsString(forma);
    } else if (comuns.contains(forma) || forma == QLatin1String("5")) {
        l << 1;
        if (forma == QLatin1String("5"))
            l << 5;
        creditos();
        if (s("PRS_TCH"))
            l << 2;
        if (s("PRS_UCC")) {
            l << 3;
            // Method 5 is not offered code 10. The contract lookup is skipped for it too, so
            // m_possuiTef keeps the value of an earlier call.
            if (forma != QLatin1String("5")) {
                m_possuiTef = contratoTef();
                if (m_possuiTef)
                    l << 10;
            }
        }
        if (s("PRS_UCR"))
            l << 4;
        if (s("PRS_UBB"))
            l << 7;
        if (s("PRS_UDB"))
            l << 8;
        if (s("PRS_UPP"))
            l << 9;
        fpa->SetAsString(forma);
    } else if (forma == QLatin1String("6")) {
        l << 1 << 6;
        if (!semCredito)
            l << -1 << 0;
        // Reads the flag from formasPermitidas, not the property, so that method must have run
        // before.
        if (m_formas.Cheque)
            l << 2;
        if (s("PRS_UCC"))
            l << 3;
        adiantamentos();
        fpa->SetAsString(forma);
    } else {
        // Leaves before filtrada is set, which is how a caller tells "no filter" from a computed
        // list.
        return r;
    }
    r.filtrada = true;
    // std::unique drops just neighbouring duplicates, so the sort has to come first. Cash with
    // MOV_DEV and MOV_ADT above zero collects 1, -1, 0, -4 and returns -4, -1, 0, 1.
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
    return r;
}

// The method must be in the permitted list and also exist in FORMAPAGTO. The list is matched as
// text, so "3" can pass while "03" fails although it converts to 3. Codes above 9 fail as well,
// since the list ends there.
bool TMovVendaPagtoRules::FormaPermitida(const QString &formaDigitada) const
{
    const QString forma = formaDigitada.trimmed();
    bool numero = false;
    const int codigo = forma.toInt(&numero);
    if (!numero || !FormasPermitidas().split(QLatin1Char(',')).contains(forma))
        return false;
    FbStatement st(m_dm.Conexao().readTransaction(), QStringLiteral("select FPA_NOM from FORMAPAGTO where FPA_COD = ?"));
    st.setParam(0, codigo);
    st.execute();
    return st.next();
}

// Concerns method 4 alone. "N" and "S" ask for nothing here, "G" asks for the manager's password
// and any other value goes to the authorisation gate. False means the refusal was already
// explained to the operator.
bool TMovVendaPagtoRules::LiberaCrediario()
{
    if (textoPagto(m_venda.CDSCadastro(), "MOV_FPA") != QLatin1String("4"))
        return true;
    const QString modo = prop("PRS_CRDV");
    if (modo == QLatin1String("N") || modo == QLatin1String("S"))
        return true;
    const QString descricao = QStringLiteral("Venda na forma de pagamento crediário");
    if (modo == QLatin1String("G")) {
        if (!m_portao.pedeSenhaGerente(descricao))
            return false;
        // A release by password is noted in the sale's occurrence list. The gate gets the same
        // list below, so both ways of release can leave their trace there.
        AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                           QStringLiteral("Venda na forma de pagamento crediário liberada com senha gerente."), tuGerente,
                           tpVendaPagto, 0);
    }
    return m_portao.autorizaOperacao(QStringLiteral("PRS_CRDV"), tpVendaPagto, descricao, m_venda.GetResumoVenda(),
                                     &m_venda.mOcorrenciaSenha);
}

// A MOV_FLJ of zero or less fixes nothing. With 3, the methods "3", "10" and "11" pass and "4"
// does not, because 10 and 11 are accepted under any fixed method.
bool TMovVendaPagtoRules::FormaFixaPermite(const QString &formaDigitada) const
{
    const int fixa = m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_FLJ"))->AsInteger();
    const QString forma = formaDigitada.trimmed();
    return fixa <= 0 || forma == QString::number(fixa) || forma == QLatin1String("10") || forma == QLatin1String("11");
}

// Intersects the permitted codes with FORMAPAGTO, in code order. A permitted code without a row
// there is not offered, and an empty permitted list returns before the query.
QList<QPair<int, QString>> TMovVendaPagtoRules::FormasEscolha() const
{
    QList<QPair<int, QString>> l;
    const QString permitidas = FormasPermitidas();
    if (permitidas.isEmpty())
        return l;
    const QStringList codigos = permitidas.split(QLatin1Char(','));
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select FPA_COD, FPA_NOM from FORMAPAGTO order by FPA_COD"));
    st.execute();
    while (st.next()) {
        if (codigos.contains(QString::number(st.value(0).toInt())))
            l << qMakePair(st.value(0).toInt(), st.value(1).toString().trimmed());
    }
    return l;
}

// Looks in the sale's loaded method dataset, not in the database, and gives an empty text for a
// code that is not there.
QString TMovVendaPagtoRules::NomeForma(int codigo) const
{
    const QVariant nome =
        m_venda.CDSFormaPagto().Lookup(QStringLiteral("FPA_COD"), {codigo}, QStringLiteral("FPA_NOM"));
    return nome.isNull() ? QString() : nome.toString().trimmed();
}

// Checks the authorisation first, then the employee rule, then the fixed method. Header and
// instalments are touched after all three have passed, so a refusal leaves GRC_DST and the rows as
// they were.
Result<> TMovVendaPagtoRules::ValidaFormaPagamento()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const QString forma = textoPagto(cab, "MOV_FPA");
    // The gate and the manager password explain their own refusals.
    if (!LiberaCrediario())
        return Failure(QString());
    const QString tpc = textoPagto(cab, "MOV_TPC");
    const QString inc = textoPagto(cab, "MOV_INC");
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    // For this origin and method 6 the same document must belong to a customer and to an employee
    // with FUN_SIT "A". Two queries are used so that each missing half gets its own message.
    if (cab.FieldByName(QStringLiteral("MOV_ORI"))->AsInteger() == 3 && forma == QLatin1String("6")) {
        FbStatement cli(tr, QStringLiteral("select first 1 1 from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
        cli.setParam(0, tpc);
        cli.setParam(1, inc);
        cli.execute();
        if (!cli.next())
            return Failure(QStringLiteral("Funcionário não é cliente!"));
        FbStatement fun(tr, QStringLiteral("select first 1 1 from FUNCIONARIO where FUN_TIP = ? and FUN_INF = ? "
                                           "and FUN_SIT = 'A'"));
        fun.setParam(0, tpc);
        fun.setParam(1, inc);
        fun.execute();
        if (!fun.next())
            return Failure(QStringLiteral("Cliente não é funcionário!"));
    }
    // An empty text is a refusal without a message for the cashier.
    if (!FormaFixaPermite(forma))
        return Failure(QString());
    // Starts at zero and is written in any case. A sale without a customer, a customer without a
    // group, or methods 10 and 11 therefore clear a percentage left from before.
    Currency grupo;
    if (!inc.isEmpty() && forma != QLatin1String("10") && forma != QLatin1String("11")) {
        FbStatement st(tr, QStringLiteral("select GRC_DST from CLIENTE left outer join GRUPOCLIENTE on GRC_COD = CLI_GRC "
                                          "where CLI_TIP = ? and CLI_INF = ?"));
        st.setParam(0, tpc);
        st.setParam(1, inc);
        st.execute();
        if (st.next() && !st.value(0).isNull())
            grupo = st.value(0).value<Currency>();
    }
    cab.FieldByName(QStringLiteral("GRC_DST"))->SetAsCurrency(grupo);
    RefazParcelas();
    return {};
}

// Derives MOV_TOT from its parts instead of adjusting the old total, so repeated calls do not
// drift. Products 100.00, surcharge 5.00, discount 10.00, freight 8.00 and cashback 3.00 give
// 100.00. Returned goods are not taken off here.
void TMovVendaPagtoRules::RecalculaTotalPagamento()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editando(cab))
        return;
    Currency total = moedaPagto(cab, "MOV_TOP") + moedaPagto(cab, "MOV_ACR") - moedaPagto(cab, "MOV_DES")
                   + moedaPagto(cab, "MOV_VFR") - moedaPagto(cab, "MOV_CSB");
    // The stored percentages join the condition's share with the price list's, while CDP_ACR and
    // CDP_DES keep just the part the cashier can type.
    cab.FieldByName(QStringLiteral("MOV_PAC"))->SetAsCurrency(moedaPagto(cab, "CDP_ACR") + moedaPagto(cab, "ACRPAUTA"));
    cab.FieldByName(QStringLiteral("MOV_PDE"))->SetAsCurrency(moedaPagto(cab, "CDP_DES") + moedaPagto(cab, "DESPAUTA"));
    // The loyalty discount counts only while the header has a positive MOV_CTF. A MOV_CCF of 4.00
    // would lower the 100.00 above to 96.00.
    if (cab.FieldByName(QStringLiteral("MOV_CTF"))->AsInteger() > 0)
        total -= moedaPagto(cab, "MOV_CCF");
    cab.FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(total);
    // Comes last because it compares the instalments with the MOV_TOT just written.
    RefazParcelas();
}

// Products less returned goods, negative when more came back than was sold. The amount rules
// therefore test it for being above zero before using it.
Currency TMovVendaPagtoRules::liquido() const
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    return moedaPagto(cab, "MOV_TOP") - moedaPagto(cab, "MOV_DEV");
}

// The surcharge rules work on liquido() directly. Discounts go through this, since a restricted
// sale discounts just the items that allow it.
Currency TMovVendaPagtoRules::baseDesconto() const { return BaseRestrita() ? m_baseProduto : liquido(); }

// The price list's share is the floor under what the cashier types. ACRPAUTA 5 on 80.00 gives
// 4.00.
Currency TMovVendaPagtoRules::acrescimoPauta(const Currency &base) const
{
    return (base * moedaPagto(m_venda.CDSCadastro(), "ACRPAUTA") / 100).roundTo(2);
}

Currency TMovVendaPagtoRules::descontoPauta(const Currency &base) const
{
    return (base * moedaPagto(m_venda.CDSCadastro(), "DESPAUTA") / 100).roundTo(2);
}

// Figured on the discount base alone, without the price list's shares: 5 percent on 200.00 gives
// 10.00. A zero or negative percentage counts as no group discount.
Currency TMovVendaPagtoRules::descontoGrupo() const
{
    const Currency grupo = moedaPagto(m_venda.CDSCadastro(), "GRC_DST");
    return grupo > Currency() ? (grupo / 100 * baseDesconto()).roundTo(2) : Currency();
}

// Decimals for typed surcharges and discounts. A null PRS_CDE means 2, and a stored value is held
// between 0 and 4, so 6 becomes 4.
int TMovVendaPagtoRules::casasValor() const
{
    const Propriedades p(m_dm.QryPropriedade());
    return p.valor(QStringLiteral("PRS_CDE")).isNull() ? 2 : qBound(0, p.inteiro(QStringLiteral("PRS_CDE")), 4);
}

// Pairs the message with the control that should get the focus back. The amount rules clear m_foco
// on entry, so a name from an earlier refusal does not linger.
Result<> TMovVendaPagtoRules::recusaEntrada(const QString &texto, const QString &foco)
{
    m_foco = foco;
    return Failure(texto);
}

// entrada is the percentage from when the field was entered, the header already holds the new one.
// Both are compared at two decimals, so leaving the field unchanged keeps the cashback and the
// instalments.
Result<> TMovVendaPagtoRules::AcrescimoPercentual(const Currency &entrada)
{
    m_foco.clear();
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editando(cab))
        return {};
    const Currency p = moedaPagto(cab, "CDP_ACR");
    if (entrada.roundTo(2) == p.roundTo(2))
        return {};
    // A cashback redemption is dropped whenever the surcharge changes.
    cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(Currency());
    const Currency n = liquido();
    if (n > Currency()) {
        const Currency a = acrescimoPauta(n), d = descontoPauta(n);
        // The typed percentage applies after the price list's shares. With a net of 100.00, a list
        // surcharge of 5.00 and a list discount of 2.00, 10 percent gives 5 + 0.10 * 103 = 15.30.
        cab.FieldByName(QStringLiteral("MOV_ACR"))->SetAsCurrency((a + p / 100 * (n + a - d)).roundTo(casasValor()));
    }
    RecalculaTotalPagamento();
    // CDP_DES is passed as its own entry value, so that call sees no change and goes on to the
    // condition's limit.
    if (moedaPagto(cab, "MOV_ACR").isZero())
        return RecalculaDescontoCondicao(false, moedaPagto(cab, "CDP_DES"));
    return {};
}

// The reverse of AcrescimoPercentual: the amount is typed and the percentage follows. The header
// is brought to a consistent state even when the result is a refusal.
Result<> TMovVendaPagtoRules::AcrescimoValor(const Currency &entrada)
{
    m_foco.clear();
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editando(cab))
        return {};
    const Currency v = moedaPagto(cab, "MOV_ACR");
    Result<> r;
    if (v != entrada) {
        cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(Currency());
        const Currency n = liquido();
        if (n > Currency()) {
            const Currency a = acrescimoPauta(n), d = descontoPauta(n);
            // At or below the list's surcharge the amount returns to that floor and the own
            // percentage to zero. With a floor of 5.00, typing 3.00 is refused; typing 5.00 is
            // refused just when AvisaPisoPautaIgual() says so.
            if (v <= a) {
                if (v < a || (AvisaPisoPautaIgual() && a > Currency()))
                    r = recusaEntrada(QStringLiteral("Valor do acréscimo não pode ser inferior ao acréscimo da pauta!"),
                                      QStringLiteral("DBEAcrescimo"));
                cab.FieldByName(QStringLiteral("CDP_ACR"))->SetAsCurrency(Currency());
                cab.FieldByName(QStringLiteral("MOV_ACR"))->SetAsCurrency(a.roundTo(casasValor()));
            } else {
                // The absolute value keeps the percentage's sign that of the amount. On the
                // example of 15.30, (15.30 - 5.00) * 100 / 103 gives back 10.00.
                const Currency base = (n + a - d) < Currency() ? -(n + a - d) : (n + a - d);
                cab.FieldByName(QStringLiteral("CDP_ACR"))->SetAsCurrency((((v - a) * 100).roundTo(2) / base).roundTo(2));
            }
        }
        RecalculaTotalPagamento();
        if (moedaPagto(cab, "MOV_ACR").isZero()) {
            // An earlier refusal wins: the limit's failure replaces r only while r is still a
            // success.
            if (Result<> d = RecalculaDescontoCondicao(false, moedaPagto(cab, "CDP_DES")); !d && r)
                r = d;
        }
    }
    if (v.isZero())
        cab.FieldByName(QStringLiteral("CDP_ACR"))->SetAsCurrency(Currency());
    return r;
}

// Checks the header's CDP_DES against the limit of the payment condition. There is no limit when
// the installation key waives it, when MOV_FLJ is not positive, or when no row matches condition
// and method.
Result<> TMovVendaPagtoRules::limiteCondicao(const QString &foco)
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    if (chaveInstalacaoLigada(QStringLiteral("IsentaLimiteDescontoCondicao")))
        return {};
    const int flj = cab.FieldByName(QStringLiteral("MOV_FLJ"))->AsInteger();
    if (flj <= 0)
        return {};
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CDP_DES, CDP_DEA from CONDICAOPAGTO where CDP_COD = ? and CDP_FLJ = ?"));
    st.setParam(0, cab.FieldByName(QStringLiteral("MOV_CDP"))->AsInteger());
    st.setParam(1, flj);
    st.execute();
    if (!st.next())
        return {};
    // MOV_VAV "V" picks the first column, any other value the second. A limit stored as a negative
    // number counts by its size: -5 allows up to 5, so 5.00 passes and 5.01 is refused.
    Currency limite = Currency::fromVariant(st.value(textoPagto(cab, "MOV_VAV") == QLatin1String("V") ? 0 : 1));
    if (limite < Currency())
        limite = -limite;
    if (moedaPagto(cab, "CDP_DES") > limite)
        return recusaEntrada(QStringLiteral("O valor de desconto é maior do que o permitido na condição de pagamento, "
                                            "favor verificar!"),
                             foco);
    return {};
}

// Copies the header and the instalment rows for restaura to put back. Fields are remembered by
// index, so a photo is valid just for the same field layout. A pending row is posted first and the
// cursor ends on the first row.
TMovVendaPagtoRules::FotoVenda TMovVendaPagtoRules::fotografa() const
{
    FotoVenda f;
    const TClientDataSet &cab = m_venda.CDSCadastro();
    for (int k = 0; k < cab.FieldCount(); ++k)
        if (cab.Fields(k)->FieldKind() == fkData)
            f.cabecalho << qMakePair(k, cab.Fields(k)->Value());
    TClientDataSet &p = m_venda.CDSParcelas();
    if (!p.Active())
        return f;
    if (editando(p))
        p.Post();
    for (p.First(); !p.Eof(); p.Next()) {
        QList<QPair<int, QVariant>> linha;
        for (int k = 0; k < p.FieldCount(); ++k)
            if (p.Fields(k)->FieldKind() == fkData)
                linha << qMakePair(k, p.Fields(k)->Value());
        f.parcelas << linha;
    }
    p.First();
    return f;
}

// Brings header and instalments back to the photo, the rows by deleting them all and appending the
// copies. A closed instalment dataset restores the header alone.
void TMovVendaPagtoRules::restaura(const FotoVenda &foto)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    for (const QPair<int, QVariant> &c : foto.cabecalho)
        if (cab.Fields(c.first)->Value() != c.second)
            cab.Fields(c.first)->SetValue(c.second);
    TClientDataSet &p = m_venda.CDSParcelas();
    if (!p.Active())
        return;
    // The deleted rows are appended again below, and with the grid's Tag in force the instalment
    // rules would refuse them.
    const TLinhasDoFormulario linhas(m_parcelas);
    // A half-typed row is dropped, not posted, since it is about to be deleted anyway.
    if (editando(p))
        p.Cancel();
    p.First();
    while (!p.IsEmpty())
        p.Delete();
    for (const QList<QPair<int, QVariant>> &linha : foto.parcelas) {
        p.Append();
        for (const QPair<int, QVariant> &c : linha)
            p.Fields(c.first)->SetValue(c.second);
        p.Post();
    }
    p.First();
    m_parcelas.TotalParcelas();
}

// Turns a typed discount amount into the condition's percentage, after taking off the shares of
// price list and group. It enforces those shares as a floor and the condition's limit as a
// ceiling.
Result<> TMovVendaPagtoRules::DescontoValor(const Currency &entrada)
{
    m_foco.clear();
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editando(cab))
        return {};
    // Taken before anything derived changes, though the typed amount is in it already. That is why
    // the undo below also writes entrada over MOV_DES.
    const FotoVenda antes = fotografa();
    const QString foco = QStringLiteral("DBEDesconto");
    const Currency v = moedaPagto(cab, "MOV_DES");
    Result<> r;
    if (v != entrada) {
        cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(Currency());
        const Currency b = baseDesconto();
        if (b > Currency()) {
            const Currency a = acrescimoPauta(b), d = descontoPauta(b), g = descontoGrupo();
            const Currency base = (b + a - d) < Currency() ? -(b + a - d) : (b + a - d);
            // With a base of 200.00, a list share of 4.00, a group share of 10.00 and no list
            // surcharge, a typed 33.60 gives 19.60 * 100 / 196 = 10.00. A typed 10.00 gives -2.04
            // and falls under the floor.
            const Currency p = (((v - g - d) * 100).roundTo(2) / base).roundTo(2);
            if (p < Currency()) {
                // Below the group's floor: the floor comes back, the price list's share included.
                cab.FieldByName(QStringLiteral("CDP_DES"))->SetAsCurrency(Currency());
                cab.FieldByName(QStringLiteral("MOV_DES"))
                    ->SetAsCurrency(PisoDescontoGrupo(g, d).roundTo(casasValor()));
                RecalculaTotalPagamento();
                return recusaEntrada(QStringLiteral("Não é permitido realizar um desconto menor do que definido no grupo "
                                                    "econômico, favor verificar!"),
                                     foco);
            }
            // Reached when p is not negative, as with a typed 4.00, a list share of 4.00 and no
            // group share, where p is 0. The list's amount then stands with no percentage of the
            // cashier's own.
            if (v <= d) {
                if (v < d || (AvisaPisoPautaIgual() && d > Currency()))
                    r = recusaEntrada(QStringLiteral("Valor do desconto não pode ser inferior ao desconto da pauta!"), foco);
                cab.FieldByName(QStringLiteral("CDP_DES"))->SetAsCurrency(Currency());
                cab.FieldByName(QStringLiteral("MOV_DES"))->SetAsCurrency(d.roundTo(casasValor()));
            } else {
                cab.FieldByName(QStringLiteral("CDP_DES"))->SetAsCurrency(p);
            }
        }
        RecalculaTotalPagamento();
        if (BaseRestrita() && v > m_baseProduto)
            return recusaEntrada(QStringLiteral("O valor de desconto é maior que o valor total de produtos, favor verificar!"),
                                 foco);
    }
    // Runs even when the amount did not change, because the condition or the method may have
    // changed since and brought another limit.
    if (Result<> l = limiteCondicao(foco); !l) {
        // The typed amount was in the header already when the edit was left.
        restaura(antes);
        cab.FieldByName(QStringLiteral("MOV_DES"))->SetAsCurrency(entrada);
        return l;
    }
    if (v.isZero())
        cab.FieldByName(QStringLiteral("CDP_DES"))->SetAsCurrency(Currency());
    return r;
}

// Works out the discount amount from the percentage. grupoMudou forces the calculation when the
// customer's group changed but the typed percentage did not.
Result<> TMovVendaPagtoRules::RecalculaDescontoCondicao(bool grupoMudou, const Currency &entradaPercentual)
{
    m_foco.clear();
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editando(cab))
        return {};
    const QString foco = QStringLiteral("DBEPerDesconto");
    const FotoVenda antes = fotografa();
    if (grupoMudou || moedaPagto(cab, "CDP_DES").roundTo(2) != entradaPercentual.roundTo(2)) {
        cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(Currency());
        const Currency b = baseDesconto();
        if (b > Currency()) {
            const Currency a = acrescimoPauta(b), d = descontoPauta(b);
            const Currency pct = moedaPagto(cab, "CDP_DES") + moedaPagto(cab, "GRC_DST");
            // Both percentages are added and applied once, after the list's shares. Base 100.00
            // without list shares, condition 10 and group 5 give 15.00.
            cab.FieldByName(QStringLiteral("MOV_DES"))->SetAsCurrency((d + pct / 100 * (b + a - d)).roundTo(2));
        }
        RecalculaTotalPagamento();
        if (BaseRestrita() && moedaPagto(cab, "MOV_DES") > m_baseProduto)
            return recusaEntrada(QStringLiteral("O valor de desconto é maior que o valor total de produtos, favor verificar!"),
                                 foco);
    }
    Result<> l = limiteCondicao(foco);
    // After a group change there is no typed entry to go back to, so the refusal is passed on with
    // the new group's figures left in place.
    if (!l && !grupoMudou) {
        // The percentage typed was in the header already when its edit was left.
        restaura(antes);
        cab.FieldByName(QStringLiteral("CDP_DES"))->SetAsCurrency(entradaPercentual);
    }
    return l;
}

// Takes the total the cashier wants and finds the surcharge or discount that leads to it. The
// percentages are cleared first, so that just the side now needed is filled again.
Result<> TMovVendaPagtoRules::TotalPagar(const Currency &digitado, const Currency &entrada)
{
    m_foco.clear();
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editando(cab))
        return {};
    const QString foco = QStringLiteral("DBCVenda");
    if (digitado != entrada) {
        const auto poe = [&cab](const char *campo, const Currency &v) { cab.FieldByName(QLatin1String(campo))->SetAsCurrency(v); };
        poe("CDP_ACR", Currency());
        poe("CDP_DES", Currency());
        poe("MOV_CSB", Currency());
        const Currency n = liquido();
        const Currency b = baseDesconto();
        const Currency a = acrescimoPauta(b), d = descontoPauta(b), g = descontoGrupo();
        if (b > Currency()) {
            poe("MOV_ACR", a);
            poe("MOV_DES", d);
        }
        // The total with nothing but the price list's shares. If it is 100.00, typing 110.00 makes
        // a surcharge of 10.00 and typing 90.00 a discount of 10.00, each 10 percent when the list
        // has no shares.
        const Currency sem = a + n - d;
        if (digitado > sem)
            poe("MOV_ACR", a + (digitado - sem));
        else if (digitado < sem)
            poe("MOV_DES", d + (sem - digitado));
        if (moedaPagto(cab, "MOV_ACR") > a && !(n + a - d).isZero())
            poe("CDP_ACR", ((moedaPagto(cab, "MOV_ACR") - a) * 100 / (n + a - d)).roundTo(2));
        if (moedaPagto(cab, "MOV_DES") > d && b > Currency() && !(b + a - d).isZero())
            poe("CDP_DES", ((moedaPagto(cab, "MOV_DES") - g - d) * 100 / (b + a - d)).roundTo(2));
        // With a net of 100.00 and a group share of 5.00, typing 98.00 leaves a discount of 2.00
        // and a percentage of -3.
        if (moedaPagto(cab, "CDP_DES") < Currency()) {
            // Less discount than the group's: the total goes back to the one with the group's
            // discount on the whole sale, the items outside the base included.
            const Result<> again = TotalPagar(n + a - d - g, digitado);
            Q_UNUSED(again);
            return recusaEntrada(QStringLiteral("Não é permitido realizar um desconto menor do que definido no grupo "
                                                "econômico, favor verificar!"),
                                 foco);
        }
        RecalculaTotalPagamento();
    }
    if (Result<> l = limiteCondicao(foco); !l)
        return l;
    // A discount larger than the restricted base is removed altogether, not cut down to the base,
    // and the total is rebuilt without it before the refusal.
    if (BaseRestrita() && moedaPagto(cab, "MOV_DES") > m_baseProduto) {
        cab.FieldByName(QStringLiteral("MOV_DES"))->SetAsCurrency(Currency());
        cab.FieldByName(QStringLiteral("CDP_DES"))->SetAsCurrency(Currency());
        RecalculaTotalPagamento();
        return recusaEntrada(QStringLiteral("O valor de desconto é maior que o valor total de produtos, favor verificar!"),
                             foco);
    }
    return {};
}

// Gives the seller's name, or an empty text for a code that is not a number, is unknown, or
// belongs to someone not active as a seller. A null FUN_BRV counts as "N".
QString TMovVendaPagtoRules::VendedorAtivo(const QString &codigo) const
{
    bool numero = false;
    const int fun = codigo.trimmed().toInt(&numero);
    if (!numero)
        return {};
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = ? and FUN_VND = 'S' and FUN_SIT = 'A' "
                                  "and coalesce(FUN_BRV, 'N') = 'N'"));
    st.setParam(0, fun);
    st.execute();
    return st.next() ? st.value(0).toString().trimmed() : QString();
}

// Same contract as VendedorAtivo: the name for an active channel, an empty text for anything else.
QString TMovVendaPagtoRules::CanalVendaAtivo(const QString &codigo) const
{
    bool numero = false;
    const int cnv = codigo.trimmed().toInt(&numero);
    if (!numero)
        return {};
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CNV_DES from CANALVENDA where CNV_COD = ? and CNV_SIT = 'A'"));
    st.setParam(0, cnv);
    st.execute();
    return st.next() ? st.value(0).toString().trimmed() : QString();
}

bool TMovVendaPagtoRules::DocumentoValido(const QString &documento) const
{
    return ValidaCPFouCNPJ(documento);
}

// The aggregate covers a split sale: a cheque among the rows enables the issuer although the
// sale's own method is another one.
bool TMovVendaPagtoRules::EmitenteHabilitado(const QString &forma) const
{
    return forma.trimmed() == QLatin1String("2") || m_parcelas.Agregado(QStringLiteral("AgrCHQ")) > Currency();
}

// Rebuilds the instalments when they no longer pay the total or when an input of their generation
// changed. A total of 100.00 that the cashier split into 60.00 and 40.00 is kept, until for
// example the payment condition changes.
void TMovVendaPagtoRules::RefazParcelas()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (!editando(cab))
        return;
    const TLinhasDoFormulario linhas(m_parcelas);
    // Rebuilt from the same inputs, rows that still pay the total would only lose what the cashier
    // typed in them (a split into a cheque and a card, the cheque's data).
    TClientDataSet &p = m_venda.CDSParcelas();
    // Posted first, so that the sum below includes the row being typed.
    if (editando(p))
        p.Post();
    const bool pagam = !p.IsEmpty()
                       && Currency::fromVariant(p.AggregateValue(QStringLiteral("AgrTotal"))).roundTo(2)
                              == moedaPagto(cab, "MOV_TOT").roundTo(2);
    if (!pagam || baseParcelas() != m_baseParcelas) {
        // Must be worked out before geraParcelas, which records new reference lines on its way
        // out. Afterwards the comparison would find no difference.
        const bool alteradas = !p.IsEmpty() && linhasParcelas() != m_linhasGeradas;
        geraParcelas();
        // Once set, the flag stays set through later rebuilds in which nothing typed was lost.
        m_parcelasRefeitas = m_parcelasRefeitas || alteradas;
    }
    m_parcelas.TotalParcelas();
}

// Joins into one text the inputs that decide how rows are generated. An input missing from it can
// change without a rebuild as long as the rows still add up, so extend it together with the
// generation.
QString TMovVendaPagtoRules::baseParcelas() const
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    QStringList b;
    for (const char *c :
         {"MOV_TOT", "MOV_FPA", "MOV_CDP", "MOV_FLJ", "MOV_CRP", "MOV_ADT", "MOV_ABT", "MOV_DEV", "MOV_DTE"})
        b << cab.FieldByName(QLatin1String(c))->AsString();
    for (const char *c : {"PRS_FPBD", "PRS_GAUP", "PRS_UBB", "PRS_UCS", "PRS_UDB"})
        b << prop(c);
    TClientDataSet &p = m_venda.CDSParcelas();
    if (p.Active()) {
        const int atual = p.RecNo();
        // Paid PIX rows count as input, by id and value, since the generation leaves their amount
        // out.
        for (p.First(); !p.Eof(); p.Next())
            if (!textoPagto(p, "MOP_IPX").isEmpty())
                b << textoPagto(p, "MOP_IPX") + QLatin1Char('=') + moedaPagto(p, "MOP_VLR").toPlainString();
        // The walk moved the cursor, and the cashier may be standing on a row of the grid.
        if (atual > 0)
            p.SetRecNo(atual);
    }
    return b.join(QLatin1Char('|'));
}

// A text picture of the rows in their present order. Compared with the one taken after generation,
// it tells whether someone changed them. FindField lets a dataset without the cheque fields pass.
QString TMovVendaPagtoRules::linhasParcelas() const
{
    TClientDataSet &p = m_venda.CDSParcelas();
    if (!p.Active())
        return {};
    QStringList l;
    const int atual = p.RecNo();
    for (p.First(); !p.Eof(); p.Next()) {
        QStringList c;
        for (const char *f : {"MOP_FPA", "MOP_VLR", "MOP_DTV", "CHQ_BCO", "CHQ_NRO"})
            if (const TField *campo = p.FindField(QLatin1String(f)))
                c << campo->AsString();
        l << c.join(QLatin1Char(';'));
    }
    if (atual > 0)
        p.SetRecNo(atual);
    return l.join(QLatin1Char('|'));
}

// Has the rows generated for the unpaid part of the total, then puts the paid PIX rows back in
// front of them. The copies must be taken first, before the generation works on the same dataset.
void TMovVendaPagtoRules::geraParcelas()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &p = m_venda.CDSParcelas();
    // A paid PIX charge is money the customer already gave: its row survives the rebuild.
    QList<QList<QPair<int, QVariant>>> pagas;
    Currency pago;
    if (p.Active()) {
        if (editando(p))
            p.Post();
        for (p.First(); !p.Eof(); p.Next()) {
            if (textoPagto(p, "MOP_IPX").isEmpty())
                continue;
            QList<QPair<int, QVariant>> linha;
            for (int k = 0; k < p.FieldCount(); ++k) {
                if (p.Fields(k)->FieldKind() == fkData)
                    linha << qMakePair(k, p.Fields(k)->Value());
            }
            pagas << linha;
            pago += moedaPagto(p, "MOP_VLR");
        }
    }
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    // Just the remainder is spread: a total of 300.00 with 100.00 already paid generates rows for
    // 200.00.
    DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario)
        .GeraParcelas(cab, p, textoPagto(cab, "MOV_FPA").toInt(), moedaPagto(cab, "MOV_TOT") - pago);
    // Runs on both ways out, and after the paid rows are back, so the two reference texts describe
    // the finished instalments that RefazParcelas will compare with.
    const auto anota = qScopeGuard([this] {
        m_baseParcelas = baseParcelas();
        m_linhasGeradas = linhasParcelas();
    });
    if (pagas.isEmpty())
        return;
    // The paid rows are the first instalments again; the condition's follow them.
    const int deslocamento = int(pagas.size());
    // Numbers move up by the count of paid rows, from the last back so that none is taken twice.
    // Two paid rows turn 1, 2, 3 into 3, 4, 5. Rows numbered below 1 keep their number.
    for (p.Last(); !p.Bof(); p.Prior()) {
        const int nro = p.FieldByName(QStringLiteral("MOP_NRO"))->AsInteger();
        if (nro >= 1) {
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(nro + deslocamento);
            p.Post();
        }
        if (p.RecNo() == 1)
            break;
    }
    int nro = 0;
    for (const QList<QPair<int, QVariant>> &linha : std::as_const(pagas)) {
        p.Append();
        for (const QPair<int, QVariant> &c : linha)
            p.Fields(c.first)->SetValue(c.second);
        // Replaces the number copied with the row, which may date from before an earlier rebuild,
        // so that the paid rows run 1, 2 and on.
        p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(++nro);
        p.Post();
    }
    p.First();
}

// From here on the instalment rules refuse new rows typed by the cashier. A successful SaiGrade
// lifts this again.
void TMovVendaPagtoRules::EntraGrade() { m_parcelas.Tag = 1; }

// A refusal leaves the Tag at 1 and the row in edit, so the cashier goes on typing where the grid
// was left.
Result<> TMovVendaPagtoRules::SaiGrade()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    if (editando(p))
        p.Post();
    const Currency soma = Currency::fromVariant(p.AggregateValue(QStringLiteral("AgrTotal"))).roundTo(2);
    // Only a shortfall is refused. For a total of 100.00, rows adding up to 99.99 stop the cashier
    // and rows adding up to 120.00 pass.
    if (soma < moedaPagto(m_venda.CDSCadastro(), "MOV_TOT").roundTo(2)) {
        p.Edit();
        return Failure(QStringLiteral("O valor da(s) parcela(s) difere do total da venda, favor verificar!"));
    }
    m_parcelas.Tag = 0;
    return {};
}

bool TMovVendaPagtoRules::PodeDividirEntrada() const
{
    return !m_venda.CDSParcelas().Lookup(QStringLiteral("MOP_NRO"), {1}, QStringLiteral("MOP_NRO")).isNull();
}

// Splits instalment number 1 into two rows of the same method and moves the later numbers up by
// one. False means there is no number 1 or the amount is too small, and then no row has been
// changed.
bool TMovVendaPagtoRules::DivideEntrada()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    const TBookmark posicao = p.GetBookmark();
    if (!p.Locate(QStringLiteral("MOP_NRO"), 1))
        return false;
    const TLinhasDoFormulario linhas(m_parcelas);
    const Currency entrada = moedaPagto(p, "MOP_VLR");
    const Currency metade = (entrada / 2).roundTo(2);
    // Each part must be worth more than one cent: 0.02 would give 0.01 and is refused, 0.04 gives
    // 0.02 and passes.
    if (metade <= Currency::fromDecimal(1, 2))
        return false;
    // Due date and method are read now, because the loop below moves off this row and may change
    // its date.
    const QDate vencimento = p.FieldByName(QStringLiteral("MOP_DTV"))->AsDate();
    const int forma = p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger();
    // From the last row back, so a number is never taken twice on the way.
    for (p.Last(); !p.Bof(); p.Prior()) {
        const int nro = p.FieldByName(QStringLiteral("MOP_NRO"))->AsInteger();
        if (nro > 1) {
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(nro + 1);
            p.Post();
        } else if (nro == 1) {
            p.Edit();
            // The first row takes what the rounded half leaves, so the two parts always add up to
            // the original amount.
            p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(entrada - metade);
            if (const QDate d = VencimentoEntradaDividida(vencimento); d != vencimento)
                p.FieldByName(QStringLiteral("MOP_DTV"))->SetValue(d);
            p.Post();
        }
        if (p.RecNo() == 1)
            break;
    }
    // The fiscal method code is looked up in a transaction of its own, confined to this block,
    // before the new row is begun.
    QString nfe;
    {
        FbTransaction tr(m_dm.Conexao());
        nfe = GetFormaNfe(tr, forma);
    }
    p.Append();
    // Number 2 was freed by the loop: 1, 2, 3 became 1, 3, 4. The new row keeps the original due
    // date even if the first row's date was moved.
    p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(2);
    p.FieldByName(QStringLiteral("MOP_DTV"))->SetValue(vencimento);
    p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(forma);
    p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(metade);
    p.FieldByName(QStringLiteral("CHQ_TER"))->SetAsString(QStringLiteral("N"));
    p.FieldByName(QStringLiteral("CHQ_ETI"))->SetAsString(QStringLiteral("CPF"));
    p.FieldByName(QStringLiteral("MOP_NFE"))->SetAsString(nfe);
    p.Post();
    // The cashier's row is sought again by bookmark, not by number, since the numbers have just
    // shifted.
    if (p.BookmarkValid(posicao))
        p.GotoBookmark(posicao);
    m_parcelas.TotalParcelas();
    return true;
}

// Refuses to leave while money was already taken. The cheap test on the card dataset comes first,
// then the instalment rows, and the database is asked last. Although const, it walks the shared
// instalment dataset and therefore puts the cursor back.
Result<> TMovVendaPagtoRules::Retorna() const
{
    if (m_cdsTef->Active() && !m_cdsTef->IsEmpty())
        return Failure(QStringLiteral("Existe pagamento com cartão TEF, não é permitido retornar!"));
    // A PIX charge already paid is money taken as surely as a TEF card's.
    TClientDataSet &linhas = m_venda.CDSParcelas();
    if (!linhas.Active())
        return {};
    const TBookmark posicao = linhas.GetBookmark();
    bool pago = false;
    for (linhas.First(); !linhas.Eof() && !pago; linhas.Next())
        pago = !textoPagto(linhas, "MOP_IPX").isEmpty();
    if (linhas.BookmarkValid(posicao))
        linhas.GotoBookmark(posicao);
    // A rebuild of the lines may have dropped the charge's id: the stored charge still counts.
    if (!pago) {
        const TField *mov = m_venda.CDSCadastro().FindField(QStringLiteral("MOV_COD"));
        // Needs a sale that already has a code. A header without a positive MOV_COD cannot be
        // looked up and counts as having no stored charge.
        pago = mov && mov->AsInteger() > 0 && !TDAOPix(m_dm.Conexao()).Pagos(mov->AsInteger()).isEmpty();
    }
    if (pago)
        return Failure(QStringLiteral("Existe pagamento PIX, não é permitido retornar!"));
    return {};
}

// Heights start from two rows, issuer and guide. Each one missing takes a row off and the
// observation adds one: guide and observation without issuer make two rows again, none of the
// three makes zero. Panel and form change by the same amount.
PaineisPartes TMovVendaPagtoRules::Paineis(bool chequeTerceiro, const QString &prsGui, const QString &prsHov)
{
    PaineisPartes p;
    p.emitente = chequeTerceiro;
    // The guide shows unless "N" is set, while the observation needs an explicit "S".
    p.guia = prsGui.trimmed() != QLatin1String("N");
    p.obs = prsHov.trimmed() == QLatin1String("S");
    const int ajuste = (p.emitente ? 0 : -kAlturaLinhaPartes) + (p.guia ? 0 : -kAlturaLinhaPartes)
                     + (p.obs ? kAlturaLinhaPartes : 0);
    p.alturaOutros = 2 * kAlturaLinhaPartes + ajuste;
    p.alturaFormulario = kAlturaFormulario + ajuste;
    return p;
}

// Exactly one active channel counts. With none the answer is false, just as with several.
bool TMovVendaPagtoRules::CanalVendaUnico() const
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select count(*) from CANALVENDA where CNV_SIT = 'A'"));
    st.execute();
    return st.next() && st.value(0).toInt() == 1;
}
