// The note editor's notes built from a stored stock movement or from a DAV's marked items.
#include <fiscal/notas/movnotafiscal_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/sqlcomando.h>
#include <fiscal/notas/movnotafiscal_p.h>
#include <fiscal/notas/notafiscalorigem.h>

#include <QtCore/QRegularExpression>

namespace {

using namespace MovNotaFiscalCampos;

// A column that is missing from the row or null gives an empty text, so callers can test it with
// isEmpty() and pass it on without a null check.
QString nfgTexto(const QVariantMap &linha, const char *campo)
{
    return linha.value(QLatin1String(campo)).toString().trimmed();
}

// Null and missing columns count as zero, which lets GeraNotaMovimento add three discount columns
// even when some of them were never filled.
Currency nfgValor(const QVariantMap &linha, const char *campo)
{
    const QVariant v = linha.value(QLatin1String(campo));
    return v.isNull() ? Currency() : Currency::fromVariant(v);
}

// Turns the empty map of a query without rows into nullopt, so each caller states what happens
// when nothing is found. Most of them then leave the note's fields as they were.
std::optional<QVariantMap> nfgLinha(FbTransaction &t, const QString &sql, const QVariantList &params)
{
    const QVariantMap linha = Sql::linhaPorNome(t, sql, params);
    if (linha.isEmpty())
        return std::nullopt;
    return linha;
}

// A code handed over as text: a whole number or nothing.
std::optional<int> nfgInteiro(const QString &texto)
{
    // Empty text and text such as "12a" both fail the conversion and give nullopt. A real code 0
    // therefore stays distinct from no code, unlike nfInteiro in the rules unit, which returns 0
    // for both.
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

// Builds the statement that picks the commercial operation for a kind of movement. Callers read
// the first row alone, so the half that matches by name comes first and the second half, any
// operation of the same direction, serves when no name matches. Kind "8" with prsOde of 1 or more
// looks up that exact code instead, and an unknown kind is refused.
Result<GeracaoNota::Operacao> MovNotaFiscalRules::SQLOperacaoMovimento(const QString &tipo, int prsOde)
{
    const QString base = QStringLiteral("select * from OPERACAOCOMERCIAL where ");
    GeracaoNota::Operacao op;
    if (tipo == QLatin1String("4"))
        op.sql = base + QStringLiteral("OPC_SIT = 'S' and OPC_NOM like '%TRANSF%' union all ") + base
                 + QStringLiteral("OPC_SIT = 'S'");
    else if (tipo == QLatin1String("5"))
        op.sql = base + QStringLiteral("OPC_SIT = 'E' and OPC_NOM like '%ENTRADA%' union all ") + base
                 + QStringLiteral("OPC_SIT = 'E'");
    else if (tipo == QLatin1String("6"))
        op.sql = base
                 + QStringLiteral("OPC_SIT = 'S' and (OPC_NOM like '%SAIDA%' or OPC_NOM like '%SAÍDA%') union all ")
                 + base + QStringLiteral("OPC_SIT = 'S'");
    else if (tipo == QLatin1String("8") && prsOde < 1)
        op.sql = base + QStringLiteral("OPC_SIT = 'E' and OPC_NOM like '%DEV%' union all ") + base
                 + QStringLiteral("OPC_SIT = 'E'");
    else if (tipo == QLatin1String("8")) {
        // The direction is still required beside the code: if the configured operation is not an
        // 'E' one, no row comes back and the caller goes on without applying an operation.
        op.sql = base + QStringLiteral("OPC_SIT = 'E' and OPC_COD = ?");
        op.params << prsOde;
    } else if (tipo == QLatin1String("D"))
        op.sql = base + QStringLiteral("OPC_SIT = 'S' and OPC_NOM like 'VEN%' union all ") + base
                 + QStringLiteral("OPC_SIT = 'S'");
    else
        // No operation fits another kind: the note would go out without one.
        return Failure(QStringLiteral("Tipo de movimento inválido para gerar nota fiscal: %1").arg(tipo));
    return op;
}

// Copies the chosen operation onto the note, replacing its observation, direction and CFOP. The
// CFOP set here is provisional for sales and transfers, because AplicaCfopOperacao runs later,
// once the recipient's state is known; a return does not go through that call. The OPC_ columns
// are carried along because the tax rules read them from the note, as IpiDevolvido does with
// OPC_IPI.
void MovNotaFiscalRules::aplicaOperacaoGerada(TClientDataSet &nota, const QVariantMap &op) const
{
    nfAtribui(nota, "NFS_OBS", op.value(QStringLiteral("OPC_OBS")));
    nfAtribui(nota, "NFS_SEN", op.value(QStringLiteral("OPC_SIT")));
    nfAtribui(nota, "NFS_OPC", op.value(QStringLiteral("OPC_COD")));
    nfAtribui(nota, "NFS_CFO", op.value(QStringLiteral("OPC_CFO")));
    for (const char *c :
         {"OPC_NOM", "OPC_ICM", "OPC_PIT", "OPC_STP", "OPC_CFT", "OPC_STC", "OPC_IPI", "OPC_STI", "OPC_CST", "OPC_CSO"})
        nfAtribui(nota, c, op.value(QLatin1String(c)));
}

void MovNotaFiscalRules::aplicaDestinatarioGerado(TClientDataSet &nota, const QString &tipo,
                                                  const QString &documento) const
{
    // Set before the lookup, so the kind of recipient stays on the note even when the client is
    // not found.
    nfAtribui(nota, "NFS_TPC", tipo);
    // The inner join means that a client without a valid city counts as not found. In that case
    // NFS_INC and the client columns are left as they were.
    const auto cliente =
        nfgLinha(m_db.readTransaction(),
                 QStringLiteral("select CLIENTE.*, MUN_NOM, MUN_EST from CLIENTE inner join MUNICIPIO on MUN_COD = "
                                "CLI_MUN where CLI_TIP = ? and CLI_INF = ?"),
                 {tipo, documento.trimmed()});
    if (!cliente)
        return;
    nfAtribui(nota, "NFS_INC", cliente->value(QStringLiteral("CLI_INF")));
    nfAtribui(nota, "CLI_TIP", cliente->value(QStringLiteral("CLI_TIP")));
    for (const char *c : {"CLI_INF", "CLI_RAZ", "CLI_END", "CLI_BAI", "CLI_CEP", "CLI_DDD", "CLI_FON", "CLI_INE",
                          "MUN_NOM", "MUN_EST", "CLI_ICM"})
        nfAtribui(nota, c, cliente->value(QLatin1String(c)));
}

// Fills the carrier, freight and volume data handed over by the caller. The plate and its state
// are copied only when the carrier exists in the table, while freight and species are written in
// either case. It must run before CalculaTotais, which spreads NFS_VLF over the items and adds it
// to the note's total.
void MovNotaFiscalRules::aplicaTransporteGerado(TClientDataSet &nota, const TDadosNotaOrigem &d) const
{
    if (d.mTransportadora > 0) {
        if (const auto t = nfgLinha(m_db.readTransaction(),
                                    QStringLiteral("select TSP_RAZ, TSP_END, TSP_MUN, MUN_NOM, MUN_EST, TSP_INF, "
                                                   "TSP_INE from TRANSPORTADORA left outer join MUNICIPIO on MUN_COD "
                                                   "= TSP_MUN where TSP_COD = ?"),
                                    {d.mTransportadora})) {
            for (const auto &[campo, coluna] :
                 {std::pair{"NFS_TNM", "TSP_RAZ"}, std::pair{"NFS_TEN", "TSP_END"}, std::pair{"NFS_TMU", "TSP_MUN"},
                  std::pair{"NFS_TMN", "MUN_NOM"}, std::pair{"NFS_TUF", "MUN_EST"}, std::pair{"NFS_TCN", "TSP_INF"},
                  std::pair{"NFS_TIN", "TSP_INE"}})
                nfAtribui(nota, campo, t->value(QLatin1String(coluna)));
            nfAtribui(nota, "NFS_PLC", d.mPlaca);
            nfAtribui(nota, "NFS_PUF", d.mUFPlaca);
        }
    }
    nfAtribui(nota, "NFS_FPC", d.mFrete);
    nfAtribui(nota, "NFS_VLF", d.mValorFrete);
    // A blank species becomes DIVERSOS, so the note does not go on with the field empty.
    nfAtribui(nota, "NFS_ESP", d.mEspecie.trimmed().isEmpty() ? QStringLiteral("DIVERSOS") : d.mEspecie);
    nfAtribui(nota, "NFS_AFN", Currency());
    nfAtribui(nota, "NFS_AFS", Currency());
}

// Adds one item from a row that joins the source item with PRODUTO and TRIBUTACAO. The caller
// chooses the quantity, the base price and the discount percentage, since movements and DAVs keep
// them in different columns. The item is taxed and calculated while still in insert state, then
// posted.
void MovNotaFiscalRules::adicionaItemGerado(TClientDataSet &nota, TClientDataSet &itens, const QVariantMap &linha,
                                            Currency quantidade, Currency base, Currency desconto) const
{
    itens.Append();
    nfAtribui(itens, "NFI_PRO", linha.value(QStringLiteral("PRO_COD")));
    nfAtribui(itens, "PRO_CCP", linha.value(QStringLiteral("PRO_CCP")));
    nfAtribui(itens, "NFI_PN1", linha.value(QStringLiteral("PRO_NOM")));
    nfAtribui(itens, "PRO_TRI", linha.value(QStringLiteral("PRO_TRI")));
    nfAtribui(itens, "PRO_TPC", linha.value(QStringLiteral("PRO_TPC")));
    itens.FieldByName(QStringLiteral("NFI_PN2"))->Clear();
    nfAtribui(itens, "PRO_ORI", linha.value(QStringLiteral("PRO_ORI")));
    nfAtribui(itens, "PRO_ICM", linha.value(QStringLiteral("PRO_ICM")));
    nfAtribui(itens, "NFI_QTD", quantidade);
    // The discount is a percentage taken off the unit price, not off the total: 19.99 with 10
    // gives 19.99 * 90 / 100 = 17.991, stored as 17.99. CalculaItem then multiplies this rounded
    // price by the quantity.
    nfAtribui(itens, "NFI_VLR", (base * (Currency::fromDecimal(100, 0) - desconto) / 100).roundTo(2));
    nfAtribui(itens, "NFI_UND", linha.value(QStringLiteral("PRO_UND")));
    itens.FieldByName(QStringLiteral("NFI_CLF"))->Clear();
    nfAtribui(nota, "NFS_MAR", QStringLiteral("DIVERSOS"));
    nfAtribui(nota, "NFS_NAT", QStringLiteral("DIVERSOS"));
    const int tributacao = linha.value(QStringLiteral("PRO_TPC")).toInt();
    // Without a tax code the outer join brings nulls in the TPC_ columns, and copying them would
    // blank whatever the new item already holds.
    if (tributacao > 0)
        for (const char *c : {"TPC_STP", "TPC_PIS", "TPC_ETP", "TPC_PIE", "TPC_STC", "TPC_CFS", "TPC_ETC", "TPC_CFE"})
            nfAtribui(itens, c, linha.value(QLatin1String(c)));
    // The tax rules have to set the situations and rates first, because CalculaItem works from
    // them. Both come before Post: CalculaItem returns at once when the item is not in edit or
    // insert state.
    AplicaTributacaoItem(nota, itens, tributacao);
    CalculaItem(nota, itens);
    itens.Post();
}

// Fills a note already in edit or insert state from the stored movement g.parametro. The order
// matters: operation, document and recipient supply the states and tax data that the CFOP choice
// needs, the items need the finished header, and the totals need the items. On success the value
// tells whether the user should still confirm the operation; it is false for a return whose
// operation came from the settings.
Result<bool> MovNotaFiscalRules::GeraNotaMovimento(const GeracaoNota &g, const TDadosNotaOrigem &d) const
{
    TClientDataSet &nota = *g.nota;
    const auto movimento = nfgInteiro(g.parametro);
    bool descontoOk = false;
    // A blank discount counts as 0, but text that is not a number stops the generation instead of
    // passing as no discount.
    const Currency desconto = Currency::fromString(
        g.parametro2.trimmed().isEmpty() ? QStringLiteral("0") : g.parametro2.trimmed(), &descontoOk);
    if (!movimento || !descontoOk)
        return Failure(QStringLiteral("Movimento inválido para gerar nota fiscal: %1").arg(g.parametro));
    // Settled before the first field is written, so an unknown kind of movement leaves the note
    // untouched.
    const Result<GeracaoNota::Operacao> sqlOp = SQLOperacaoMovimento(g.tipo, g.prsOde);
    if (!sqlOp)
        return Failure(sqlOp.message());
    FbTransaction &t = m_db.readTransaction();
    nfAtribui(nota, "NFS_MOV", d.mCodMovimento);
    // The purpose has to be 4 before items are added, because CalculaItem asks IpiDevolvido, which
    // reads NFS_FIN, whether the IPI rate may stay.
    const bool devolucao = g.tipo == QLatin1String("8");
    if (devolucao)
        nfAtribui(nota, "NFS_FIN", QStringLiteral("4"));
    if (const auto op = nfgLinha(t, sqlOp.value().sql, sqlOp.value().params))
        aplicaOperacaoGerada(nota, *op);
    nfAtribui(nota, "NFS_ORI", 2);

    // The document comes before anything that calls UfTributado, which reads the model, DOF_EST
    // and EST_VPI that AplicaDocumento writes. A code that is not a number, or one without a row,
    // leaves the document fields alone.
    if (const auto doc = nfgInteiro(d.mDocFiscal))
        if (const auto linha = nfgLinha(t,
                                        QStringLiteral("select DOF_COD, DOF_MOD, DOF_SER, DOF_SUB, DOF_NRA, DOF_OSF, "
                                                       "DOF_SFI, MUN_EST, DOF_ERC, EST_VPI from DOCUMENTOFISCAL left "
                                                       "outer join MUNICIPIO on MUN_COD = DOF_MUN left join ESTADO on "
                                                       "EST_SIG = MUN_EST where DOF_COD = ?"),
                                        {*doc}))
            AplicaDocumento(nota, *linha);

    if (const auto mov = nfgLinha(t,
                                  QStringLiteral("select MOV_TPC, MOV_INC, MOV_DES, MOV_DAD, MOV_DSP, MOV_ACR from "
                                                 "MOVIMENTO where MOV_COD = ?"),
                                  {*movimento})) {
        aplicaDestinatarioGerado(nota, nfgTexto(*mov, "MOV_TPC"), nfgTexto(*mov, "MOV_INC"));
        // The movement keeps its discount in three columns and the note in one: 5.00, null and
        // 1.50 become 6.50. CalculaTotais later spreads this amount over the items.
        nfAtribui(nota, "NFS_DES", nfgValor(*mov, "MOV_DES") + nfgValor(*mov, "MOV_DAD") + nfgValor(*mov, "MOV_DSP"));
        nfAtribui(nota, "NFS_ACR", nfgValor(*mov, "MOV_ACR"));
    }
    // Must precede the CFOP choice below, since UfTributado looks at NFS_IPC.
    if (!d.mIndicador.trimmed().isEmpty())
        nfAtribui(nota, "NFS_IPC", d.mIndicador.trimmed());
    if (!devolucao)
        AplicaCfopOperacao(nota, UfTributado(nota), nota.FieldByName(QStringLiteral("NFS_OPC"))->AsInteger());
    // Fallback when no CFOP came from the operation. With DOF_EST "SP" and a taxed state "RJ", an
    // outgoing note gets 6949 and an incoming one 2101; within the same state they are 5949 and
    // 1101.
    if (nota.FieldByName(QStringLiteral("NFS_CFO"))->AsString().trimmed().isEmpty()) {
        const bool mesmaUf = UfTributado(nota) == nota.FieldByName(QStringLiteral("DOF_EST"))->AsString().trimmed();
        const bool saida = nota.FieldByName(QStringLiteral("NFS_SEN"))->AsString().trimmed() == QLatin1String("S");
        nfAtribui(nota, "NFS_CFO",
               saida ? (mesmaUf ? QStringLiteral("5949") : QStringLiteral("6949"))
                     : (mesmaUf ? QStringLiteral("1101") : QStringLiteral("2101")));
    }
    aplicaTransporteGerado(nota, d);

    // The products a return is limited to, each a whole number bound as a parameter.
    QString sqlItens = QStringLiteral("Select * from MOVIMENTOITENS left outer join PRODUTO on PRO_COD = MOI_PRO left "
                                      "outer join TRIBUTACAO ON PRO_TPC = TPC_COD Where MOI_MOV = ?");
    // The movement's code stays first in the list because its mark comes first in the statement;
    // the product codes are appended in the order of their own marks.
    QVariantList params{*movimento};
    if (g.somenteDevolvidos) {
        QStringList marcas;
        // The text "12, 15" becomes "MOI_PRO in (?,?)" with 12 and 15 bound after the movement.
        // One part that is not a number refuses the whole generation, so a product is not dropped
        // silently from the return.
        for (const QString &p : d.mProdutoDev.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto codigo = nfgInteiro(p);
            if (!codigo)
                return Failure(QStringLiteral("Produto inválido na devolução: %1").arg(p.trimmed()));
            marcas << QStringLiteral("?");
            params << *codigo;
        }
        // An empty list has to select nothing. "in ()" is not valid SQL, and leaving the condition
        // out would bring every item of the movement.
        sqlItens += marcas.isEmpty() ? QStringLiteral(" and 1 = 0")
                                     : QStringLiteral(" and MOI_PRO in (%1)").arg(marcas.join(QLatin1Char(',')));
    }
    sqlItens += QStringLiteral(" order by MOI_COD");
    for (const QVariantMap &linha : Sql::linhasPorNome(t, sqlItens, params)) {
        // The product's transfer price replaces the movement's price only when it was asked for,
        // the note is not a return and the price is above zero. Otherwise MOI_PRU is used. The
        // discount applies to whichever was chosen.
        const Currency transferencia = nfgValor(linha, "PRO_VLT");
        const Currency base = g.precoTransferencia && !devolucao && transferencia > Currency()
                                  ? transferencia
                                  : nfgValor(linha, "MOI_PRU");
        adicionaItemGerado(nota, *g.itens, linha, nfgValor(linha, "MOI_QTD"), base, desconto);
    }
    nfAtribui(nota, "NFS_QTD", d.mQtdade);
    nfAtribui(nota, "NFS_PSB", d.mPesoBruto);
    nfAtribui(nota, "NFS_PSL", d.mPesoLiquido);
    // Runs after the last item: it divides freight, discount and surcharge among all of them, sums
    // the taxes and creates the instalments from the resulting total.
    CalculaTotais(nota, *g.itens, *g.parcelas, g.forma, g.hoje);

    if (devolucao) {
        // AplicaDocumento writes purpose 1 on a model 65 note, so the purpose of a return is
        // written again here.
        nfAtribui(nota, "NFS_FIN", QStringLiteral("4"));
        TClientDataSet &ref = *g.ref;
        // One counter runs through both lists, so two keys and one coupon give NFR_COD 1, 2 and 3.
        // GravaReferencia later finds a row by this number, which is why it must not repeat within
        // the note.
        int numero = 0;
        const QVariant nfs = nota.FieldByName(QStringLiteral("NFS_COD"))->Value();
        for (const QString &chave : d.mChave) {
            ref.Append();
            nfAtribui(ref, "NFR_COD", ++numero);
            nfAtribui(ref, "NFR_NFS", nfs);
            nfAtribui(ref, "NFR_CHA", chave);
            ref.Post();
        }
        for (const TCupomFiscal &c : d.mCupomFiscal) {
            ref.Append();
            nfAtribui(ref, "NFR_COD", ++numero);
            nfAtribui(ref, "NFR_NFS", nfs);
            nfAtribui(ref, "NFR_FAB", c.NumeroSerie);
            nfAtribui(ref, "NFR_ECF", c.SequencialECF);
            nfAtribui(ref, "NFR_COO", c.COO);
            nfAtribui(ref, "NFR_DTA", c.Emissao);
            ref.Post();
        }
    }
    // The user confirms the operation picked by name, unless the settings named it.
    return !(devolucao && g.prsOde >= 1);
}

// Same path as GeraNotaMovimento, but for a DAV: the operation is that of kind "D", and the items
// are limited to the products the user marked. A success returns true in each case, so the
// operation is left for the user to confirm.
Result<bool> MovNotaFiscalRules::GeraNotaDAV(const GeracaoNota &g, const TDadosNotaOrigem &d) const
{
    TClientDataSet &nota = *g.nota;
    const auto dav = nfgInteiro(g.parametro);
    bool descontoOk = false;
    const Currency desconto = Currency::fromString(
        g.parametro2.trimmed().isEmpty() ? QStringLiteral("0") : g.parametro2.trimmed(), &descontoOk);
    if (!dav || !descontoOk)
        return Failure(QStringLiteral("DAV inválido para gerar nota fiscal: %1").arg(g.parametro));
    FbTransaction &t = m_db.readTransaction();
    // The result is used without a check because SQLOperacaoMovimento has a branch of its own for
    // kind "D" and refuses only unknown kinds.
    const Result<GeracaoNota::Operacao> sqlOp = SQLOperacaoMovimento(QStringLiteral("D"), 0);
    if (const auto op = nfgLinha(t, sqlOp.value().sql, sqlOp.value().params))
        aplicaOperacaoGerada(nota, *op);
    if (const auto linha =
            nfgLinha(t,
                     QStringLiteral("select DAV_TPC, DAV_INC, DAV_DES, DAV_ACR from DOCUMENTOAUXILIARVENDA where "
                                    "DAV_COD = ?"),
                     {*dav})) {
        aplicaDestinatarioGerado(nota, nfgTexto(*linha, "DAV_TPC"), nfgTexto(*linha, "DAV_INC"));
        nfAtribui(nota, "NFS_DES", nfgValor(*linha, "DAV_DES"));
        nfAtribui(nota, "NFS_ACR", nfgValor(*linha, "DAV_ACR"));
    }
    if (const auto doc = nfgInteiro(d.mDocFiscal))
        if (auto linha = nfgLinha(t,
                                  QStringLiteral("select DOF_COD, DOF_MOD, DOF_SER, DOF_SUB, DOF_NRA, DOF_OSF, "
                                                 "DOF_SFI, MUN_EST from DOCUMENTOFISCAL left outer join MUNICIPIO on "
                                                 "MUN_COD = DOF_MUN where DOF_COD = ?"),
                                  {*doc}))
            AplicaDocumento(nota, *linha);
    // Needs the operation, the recipient and the document already on the note, as the CFOP depends
    // on the operation's code and on the state UfTributado works out from the other two.
    AplicaCfopOperacao(nota, UfTributado(nota), nota.FieldByName(QStringLiteral("NFS_OPC"))->AsInteger());
    aplicaTransporteGerado(nota, d);
    nfAtribui(nota, "NFS_MAR", d.mMarca);
    // The state of embarkation is copied only along with a place; without a place both fields stay
    // as they are.
    if (!d.mLocalEmbarque.trimmed().isEmpty()) {
        nfAtribui(nota, "NFS_LEQ", d.mLocalEmbarque);
        nfAtribui(nota, "NFS_UFE", d.mUFLocalEmbarque);
    }
    if (!d.mIndicador.trimmed().isEmpty())
        nfAtribui(nota, "NFS_IPC", d.mIndicador.trimmed());
    for (const QVariantMap &linha : Sql::linhasPorNome(
             t,
             QStringLiteral("Select * from DOCUMENTOAUXILIARVENDAITENS left outer join PRODUTO on PRO_COD = "
                            "DAI_PRO left outer join TRIBUTACAO ON PRO_TPC = TPC_COD Where DAI_DAV = ? order "
                            "by DAI_COD"),
             {*dav})) {
        // Marks are by product, not by line: when the DAV holds the same product on two lines,
        // both enter the note.
        if (!d.mProdutosMarcados.contains(linha.value(QStringLiteral("DAI_PRO")).toInt()))
            continue;
        adicionaItemGerado(nota, *g.itens, linha, nfgValor(linha, "DAI_QTD"), nfgValor(linha, "DAI_PRU"), desconto);
    }
    nfAtribui(nota, "NFS_QTD", d.mQtdade);
    nfAtribui(nota, "NFS_PSB", d.mPesoBruto);
    CalculaTotais(nota, *g.itens, *g.parcelas, g.forma, g.hoje);
    return true;
}

// True when the note has at least one correction letter with status '2'. The inner query narrows
// the search to the highest event number among those, so letters in another status do not hide an
// earlier one that has it.
bool MovNotaFiscalRules::TemCartaAutorizada(int nfs) const
{
    return nfgLinha(m_db.readTransaction(),
                    QStringLiteral("select NFC_EVT from NOTAFISCALCCE NFC where NFC_NFS = ? and NFC_STS = '2' and "
                                   "NFC_EVT = (select max(NFC_EVT) from NOTAFISCALCCE where NFC_NFS = NFC.NFC_NFS and "
                                   "NFC_STS = '2')"),
                    {nfs})
        .has_value();
}

// The result is positional: document code, DOF_INF, then state. An unknown document gives an empty
// list, so the size must be checked before indexing. A document without a city still gives three
// entries, the last one empty.
QStringList MovNotaFiscalRules::Emissor(int documento) const
{
    const auto l = nfgLinha(m_db.readTransaction(),
                            QStringLiteral("select DOF_COD, DOF_INF, MUN_EST from DOCUMENTOFISCAL left outer join "
                                           "MUNICIPIO on MUN_COD = DOF_MUN where DOF_COD = ?"),
                            {documento});
    if (!l)
        return {};
    return {l->value(QStringLiteral("DOF_COD")).toString().trimmed(),
            l->value(QStringLiteral("DOF_INF")).toString().trimmed(),
            l->value(QStringLiteral("MUN_EST")).toString().trimmed()};
}

// Tests existence alone, whatever DOF_SIT holds, unlike DocumentoPadrao and DocumentoLista, which
// accept active documents only.
bool MovNotaFiscalRules::DocumentoExiste(int codigo) const
{
    return nfgLinha(m_db.readTransaction(), QStringLiteral("select DOF_COD from DOCUMENTOFISCAL where DOF_COD = ?"),
                    {codigo})
        .has_value();
}
