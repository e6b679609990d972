/*
 * Calculates, checks and stores a fiscal note held in client datasets: the note is the master, and
 * items, instalments and references follow it through NFS_COD. A note gets its defaults and its
 * document first, each item is then worked out by itself, and CalculaTotais spreads the header
 * amounts over the items, sums them back into the note and rebuilds the instalments. The checks
 * report where the screen should put the focus, and they belong before Grava, which writes
 * everything in one transaction. The datasets carry nearly all the state, so most methods depend
 * on the row they are on and on its being in edit.
 */
#include <fiscal/notas/movnotafiscal_rules.h>
#include <platform/relogio.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/pafcontrol.h>
#include <core/sqlcomando.h>
#include <core/transactionguard.h>
#include <fiscal/notas/documentofiscal.h>
#include <fiscal/notas/movnotafiscal_p.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/notas/nfe_geranota.h>
#include <fiscal/paf/movregistrospafecf_rules.h>
#include <platform/pdverror.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

namespace {

using namespace MovNotaFiscalCampos;

// A rate applied to a base at four decimals: the product first, so no precision is lost on the rate.
Currency nfPct(Currency base, Currency taxa)
{
    // For a base of 150.00 and a rate of 18 this is 2700 / 100 = 27.00. Rounding to cents is left
    // to the callers.
    return base * taxa / 100;
}

// Text that is not a number becomes 0, which is then used as a code in the queries, so a caller
// that must tell the two apart has to test the text itself.
int nfInteiro(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The interstate sharing of one item, from its rates and operation value.
void nfPartilha(TClientDataSet &item, const QString &regime)
{
    // The results are cleared before the test, so an item without a sharing percentage ends with
    // nulls, not zeros or values from an earlier calculation. CalculaTotais keeps a null sum null
    // on the note.
    for (const char *c : {"NFI_VBCD", "NFI_VFCP", "NFI_VIUD", "NFI_VIUO"})
        item.FieldByName(QLatin1String(c))->Clear();
    const Currency par = nfValor(item, "NFI_PPAR");
    if (par <= Currency())
        return;
    // With a base of 100.00, rates of 18 and 12, a sharing percentage of 60 and an FCP rate of 2,
    // the difference is 6.00, the destination takes 3.60, the origin 2.40 and the FCP is 2.00.
    // Discount and freight are those stored on the item, so this has to run again after
    // CalculaTotais changes the shares.
    const Currency base = nfValor(item, "NFI_TOT") + nfValor(item, "NFI_VLF") + nfValor(item, "NFI_VLS")
                          - nfValor(item, "NFI_DES") + nfValor(item, "NFI_ACR");
    nfAtribui(item, "NFI_VBCD", base);
    nfAtribui(item, "NFI_VFCP", nfPct(base, nfValor(item, "NFI_PFCP")).roundTo(2));
    const Currency diferenca = nfPct(base, nfValor(item, "NFI_PIUD") - nfValor(item, "NFI_PINT")).roundTo(2);
    const Currency destino = nfPct(diferenca, par).roundTo(2);
    nfAtribui(item, "NFI_VIUD", destino);
    // The origin takes the remainder instead of a second percentage, so both parts add up to the
    // difference exactly. Regime 1 leaves this field null.
    if (regime != QLatin1String("1"))
        nfAtribui(item, "NFI_VIUO", diferenca - destino);
}

// The ICMS-ST the item works out from its modality, MVA and ST rate: the normal regime's CST 10,
// 30 and 70 (90 when a modality is set), the Simples' CSOSN 201 to 203 (900 when a modality is set).
// A retained ST (CST 60, CSOSN 500) is not the note's ST.
bool nfComSubstituicao(const TClientDataSet &item, const QString &regime)
{
    // The stored code has one leading digit before the tax situation, so "010" is read as 10 and
    // "0201" as 201. Modality 6, which NovoItem puts on a new item, stands here for no modality
    // set.
    const QString cst = nfTexto(item, "NFI_CST");
    const bool semModalidade = nfTexto(item, "NFI_MSC").trimmed() == QLatin1String("6");
    if (regime == QLatin1String("1")) {
        const QString csosn = cst.mid(1, 3);
        return csosn == QLatin1String("201") || csosn == QLatin1String("202") || csosn == QLatin1String("203")
               || (csosn == QLatin1String("900") && !semModalidade);
    }
    const QString cst23 = cst.mid(1, 2);
    return cst23 == QLatin1String("10") || cst23 == QLatin1String("30") || cst23 == QLatin1String("70")
           || (cst23 == QLatin1String("90") && !semModalidade);
}

// ST base and value of the item, to cents. The base is the operation's value with the IPI, raised by
// the MVA (modality 4), or the quantity times the ST unit value (listed prices, modalities 0 to 3
// and 5), or the operation's value itself (6); the value is the ST rate on it less the item's own
// ICMS (for the Simples, the rate the rules kept on the operation's value). Nothing without a rate.
void nfSubstituicao(TClientDataSet &item, const QString &regime)
{
    // Items outside the list keep NFI_BST and NFI_SVS as they are. This preserves the retained
    // amounts CalculaItem copies from the product for CFOP 5405.
    if (!nfComSubstituicao(item, regime))
        return;
    const Currency taxa = nfValor(item, "NFI_SAS");
    // Without a rate both results are zeroed, so values from an earlier rate do not remain on the
    // item.
    if (taxa.isZero()) {
        nfAtribui(item, "NFI_BST", Currency());
        nfAtribui(item, "NFI_SVS", Currency());
        return;
    }
    // Modality 4 in numbers: a value of 100.00, IPI of 10.00 and MVA of 40 give a base of 154.00.
    // At a rate of 18 that is 27.72, and less the item's own ICMS of 18.00 the ST is 9.72.
    const Currency operacao = nfValor(item, "NFI_TOT") + nfValor(item, "NFI_VLF") + nfValor(item, "NFI_VLS")
                              - nfValor(item, "NFI_DES") + nfValor(item, "NFI_ACR") + nfValor(item, "NFI_VLD");
    const QString modalidade = nfTexto(item, "NFI_MSC").trimmed();
    // With a unit value of 12.50 and 3 units the base is 37.50, whatever the operation is worth.
    // If the unit value is zero, the base stays at the operation's value plus IPI.
    const Currency pauta = nfValor(item, "NFI_VUS");
    Currency base = operacao + nfValor(item, "NFI_IPV").roundTo(2);
    if (modalidade == QLatin1String("4"))
        base = (base + nfPct(base, nfValor(item, "NFI_MVA"))).roundTo(2);
    else if (modalidade != QLatin1String("6") && pauta > Currency())
        base = (nfValor(item, "NFI_QTD") * pauta).roundTo(2);
    base = base.roundTo(2);
    // Outside regime 1 the item's own ICMS is read from NFI_ICV, so that value must be worked out
    // before this function runs; both CalculaItem and CalculaTotais keep that order. For regime 1
    // it is derived from the rate, on a value without the IPI.
    const Currency proprio = regime == QLatin1String("1")
                                 ? nfPct(operacao.roundTo(2), nfValor(item, "NFI_ICP")).roundTo(2)
                                 : nfValor(item, "NFI_ICV").roundTo(2);
    Currency valor = nfPct(base, taxa).roundTo(2) - proprio;
    // An own ICMS larger than the gross ST gives zero, not a negative tax that would lower the
    // note's total.
    if (valor < Currency())
        valor = Currency();
    nfAtribui(item, "NFI_BST", base);
    nfAtribui(item, "NFI_SVS", valor);
}

// All arguments have the same type, so a swapped pair would still compile. The order is total,
// freight, insurance, discount, NFI_VLD, surcharge and rate.
Currency nfCredito(const TClientDataSet &item, Currency taxa)
{
    return CreditoSimplesNacional(nfValor(item, "NFI_TOT"), nfValor(item, "NFI_VLF"), nfValor(item, "NFI_VLS"),
                                  nfValor(item, "NFI_DES"), nfValor(item, "NFI_VLD"), nfValor(item, "NFI_ACR"), taxa);
}

// nfDigestsGravados reads these columns by position: the first twelve go into the digest in this
// order and the thirteenth is the stored digest. Moving or adding a column requires changing the
// indexes there, and it changes which values the digest covers.
const char *const kNotaDigestSql =
    "select coalesce(DOF_INF, '') as DOF_INF, NFS_DTE, NFS_DES, NFS_ACR, NFS_TON, NFS_STS, CLI_RAZ, NFS_INC, "
    "NFS_NRO, NFS_SER, coalesce(NFS_CHA, '') as NFS_CHA, coalesce(NFS_MOD, '01') as NFS_MOD, NFS_MD5 "
    "from NOTAFISCAL left join DOCUMENTOFISCAL on NFS_DOF = DOF_COD "
    "left join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = NFS_INC where NFS_COD = ?";
// Also read by position: sixteen columns for the digest, then the stored digest at index 16 and
// the item's code at 17.
const char *const kItemDigestSql =
    "select coalesce(DOF_INF, '') as DOF_INF, NFS_DTE, PRO_CCP, NFI_PN1, NFI_QTD, NFI_UND, NFI_VLR, NFI_DES, "
    "NFI_ACR, NFI_TOT, NFI_CST, NFI_ICP, NFS_NRO, NFS_SER, coalesce(NFS_CHA, '') as NFS_CHA, "
    "coalesce(NFS_MOD, '01') as NFS_MOD, NFI_MD5, NFI_COD from NOTAFISCALITENS "
    "join NOTAFISCAL on NFS_COD = NFI_NFS left join DOCUMENTOFISCAL on NFS_DOF = DOF_COD "
    "left join PRODUTO on PRO_COD = NFI_PRO where NFI_NFS = ?";

// The digests of the stored rows: the note's, and each item's by NFI_COD. `intacto` tells whether
// the digest stored with each row is the one its values give (an empty one counts as intact: the
// row was never digested).
struct NfDigests {
    // Stays empty when the note has no stored row, with notaIntacta still true. A default
    // NfDigests therefore lets a new note receive its digests.
    QString nota;
    bool notaIntacta = true;
    QHash<int, QString> itens;
    QSet<int> itensAlterados;
};

// Recomputes the digests from what the given transaction sees, so Grava gets the old state when it
// calls this before applying the changes and the new state when it calls it afterwards. Upper and
// lower case are ignored when a stored digest is compared.
NfDigests nfDigestsGravados(FbTransaction &t, int nfs)
{
    NfDigests d;
    {
        FbStatement st(t, QLatin1String(kNotaDigestSql));
        st.setParam(0, nfs);
        st.execute();
        if (st.next()) {
            QVariantList campos;
            for (int c = 0; c < 12; ++c)
                campos << st.value(c);
            d.nota = PafDigestNota::nota(campos);
            const QString gravado = st.value(12).toString().trimmed();
            d.notaIntacta = gravado.isEmpty() || gravado.compare(d.nota, Qt::CaseInsensitive) == 0;
        }
    }
    FbStatement st(t, QLatin1String(kItemDigestSql));
    st.setParam(0, nfs);
    st.execute();
    while (st.next()) {
        QVariantList campos;
        for (int c = 0; c < 16; ++c)
            campos << st.value(c);
        const int cod = st.value(17).toInt();
        const QString digest = PafDigestNota::nota(campos);
        d.itens.insert(cod, digest);
        const QString gravado = st.value(16).toString().trimmed();
        if (!gravado.isEmpty() && gravado.compare(digest, Qt::CaseInsensitive) != 0)
            d.itensAlterados.insert(cod);
    }
    return d;
}

} // namespace

// Connects the note to its three nested datasets. Each has its own provider and table, and the
// link copies NFS_COD into the foreign key column, the value the detail queries expect as their
// :NFS_COD parameter.
NotaFiscalDetalhes::NotaFiscalDetalhes(FbDatabase &db, TClientDataSet &nota)
    : dspItens(db, MovNotaFiscalRules::SQLItens()),
      dspParcelas(db, MovNotaFiscalRules::SQLParcelas()),
      dspRef(db, MovNotaFiscalRules::SQLRef()),
      itens(std::make_unique<TClientDataSet>()),
      parcelas(std::make_unique<TClientDataSet>()),
      ref(std::make_unique<TClientDataSet>())
{
    dspItens.SetTableName(QStringLiteral("NOTAFISCALITENS"));
    dspParcelas.SetTableName(QStringLiteral("NOTAFISCALPARCELAS"));
    dspRef.SetTableName(QStringLiteral("NOTAFISCALREF"));
    itens->SetName(QStringLiteral("CDSItens"));
    parcelas->SetName(QStringLiteral("CDSParcelas"));
    ref->SetName(QStringLiteral("CDSRef"));
    itens->SetProvider(&dspItens);
    parcelas->SetProvider(&dspParcelas);
    ref->SetProvider(&dspRef);
    itens->SetMasterSource(&nota, QStringLiteral("NFS_COD"), QStringLiteral("NFI_NFS"));
    parcelas->SetMasterSource(&nota, QStringLiteral("NFS_COD"), QStringLiteral("NFP_NFS"));
    ref->SetMasterSource(&nota, QStringLiteral("NFS_COD"), QStringLiteral("NFR_NFS"));
    // The order by number is relied on elsewhere: AjustaParcelas takes RecNo as the instalment's
    // position and its neighbours as the previous and next due dates.
    parcelas->SetIndexFieldNames(QStringLiteral("NFP_NRO"));
}

// The note is not owned here, so the details are unlinked from it before they are freed.
NotaFiscalDetalhes::~NotaFiscalDetalhes()
{
    for (TClientDataSet *ds : {itens.get(), parcelas.get(), ref.get()})
        ds->SetMasterSource(nullptr, {}, {});
}

// Can be called again: datasets already open are not reopened. PreparaDataSet comes after Open
// because it walks the fields of the opened dataset.
void NotaFiscalDetalhes::Abre()
{
    for (TClientDataSet *ds : {itens.get(), parcelas.get(), ref.get()}) {
        if (!ds->Active()) {
            ds->Open();
            MovNotaFiscalRules::PreparaDataSet(*ds);
        }
    }
    // The instalments have no key of their own in the table: the note and the number find them.
    for (const char *c : {"NFP_NFS", "NFP_NRO"})
        if (TField *f = parcelas->FindField(QLatin1String(c)))
            f->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
}

// Keeps a reference to the database and the web service pointer without taking ownership. prsAfen
// becomes the emission type NFS_TGN of new notes other than model 65, and the service is used when
// Grava has to obtain a number.
MovNotaFiscalRules::MovNotaFiscalRules(FbDatabase &db, int prsAfen, dodedadorezevSoap *webService)
    : m_db(db), m_prsAfen(prsAfen), m_webService(webService)
{
}

// The statement ends inside its where clause, so SQLLista can append further " and ..."
// conditions. MUNICIPIO is joined twice: MUN_EST is the recipient's state through COLMUN, and
// DOF_EST is that of the issuing document through DOFMUN. UfTributado and the CFOP checks depend
// on these two names not being exchanged.
QString MovNotaFiscalRules::SQLEntrada()
{
    return QStringLiteral(
        "select NF.*, OPC_NOM, OPC_ICM, OPC_CST, OPC_PIT, OPC_STP, OPC_CFT, OPC_STC, OPC_IPI, OPC_STI, MOV_DTF, "
        "MOV_PEF, MOV_MCF, CLI_RAZ, CLI_TIP, CLI_INF, CLI_END, CLI_BAI, CLI_CEP, COLMUN.MUN_NOM, CLI_DDD, "
        "CLI_FON, COLMUN.MUN_EST, CLI_INE, CLI_INM, CLI_ICM, "
        "case NFS_SIT when 'A' then NFS_TON else 0 end as FATURAMENTO, "
        "Cast(case when NFS_STS = '1' then 'Digitação  ' when NFS_STS = '2' then 'Rejeitada  ' "
        "when NFS_STS = '3' then 'Autorizada ' when NFS_STS = '4' then 'Cancelada  ' "
        "when NFS_STS = '5' then 'Inutilizada' when NFS_STS = '6' then 'Lote Em Processamento' "
        "when NFS_STS = '7' then 'Denegada' end as Varchar(21)) as STATUS, "
        "Cast(case when NFS_MOD = '65' then case when NFS_TGN = '1' then 'Normal' when NFS_TGN = '2' then "
        "'Off-line' end else case when NFS_TGN = '1' then 'Normal' when NFS_TGN = '2' then 'EPEC' end "
        "end as Varchar(8)) as TIPO, MOV_SEQ, MOV_MOT, DOF_OSF, DOF_SFI, OPC_CSO, DOFMUN.MUN_EST as DOF_EST, "
        "DOF_ERC, EST_VPI from NOTAFISCAL NF left outer join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
        "left outer join MUNICIPIO DOFMUN on DOFMUN.MUN_COD = DOF_MUN "
        "left outer join ESTADO on EST_SIG = DOFMUN.MUN_EST "
        "left outer join OPERACAOCOMERCIAL on OPC_COD = NFS_OPC left outer join MOVIMENTO on MOV_COD = NFS_MOV "
        "left outer join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = NFS_INC "
        "left outer join MUNICIPIO COLMUN on COLMUN.MUN_COD = CLI_MUN "
        "where NF.NFS_DOP = 'S' and NF.NFS_DOF is not null");
}

// Adds the search conditions to SQLEntrada and refills params from scratch. A movement replaces
// the period, the status and the list of pending notes, while the emission and document filters
// apply in both cases.
QString MovNotaFiscalRules::SQLLista(const FiltroNota &filtro, QVariantMap &params)
{
    QString sql = SQLEntrada();
    params.clear();
    if (!filtro.movimento.isEmpty()) {
        sql += QStringLiteral(" and NFS_MOV = :MOVIMENTO");
        params.insert(QStringLiteral("MOVIMENTO"), nfInteiro(filtro.movimento));
    } else {
        if (filtro.todos)
            sql += QStringLiteral(" and ((NF.NFS_DTE >= :DE and NF.NFS_DTE <= :ATE) "
                                  " or (NFS_STS in ('1','2','6') and NFS_MOD = '55') "
                                  " or (NFS_STS in ('1','2','6') and NFS_MOD = '65') or (NFS_TGN = '2'))");
        else
            sql += QStringLiteral(" and NF.NFS_DTE >= :DE and NF.NFS_DTE <= :ATE");
        params.insert(QStringLiteral("DE"), filtro.de);
        params.insert(QStringLiteral("ATE"), filtro.ate);
    }
    if (filtro.movimento.isEmpty() && !filtro.todos && !filtro.status.isEmpty()) {
        sql += QStringLiteral(" and NFS_STS = :STATUS");
        params.insert(QStringLiteral("STATUS"), filtro.status);
    }
    if (filtro.emissao == FiltroNota::Emissao::Normal)
        sql += QStringLiteral(" and NFS_TGN = '1'");
    else if (filtro.emissao == FiltroNota::Emissao::Epec)
        sql += QStringLiteral(" and NFS_TGN = '2'");
    if (!filtro.documento.trimmed().isEmpty()) {
        // A filter that is not a code finds nothing rather than reaching the statement.
        bool codigo = false;
        filtro.documento.trimmed().toInt(&codigo);
        sql += QStringLiteral(" and NFS_DOF = :DOCUMENTO");
        if (!codigo)
            sql += QStringLiteral(" and 1 = 0");
        params.insert(QStringLiteral("DOCUMENTO"), nfInteiro(filtro.documento));
    }
    return sql;
}

// Tells which fiscal actions the menu may offer. With NFS_TGN 1, status 3 or 4 allows all of them,
// while 2, 6 or 7 allows the situation query alone. Other models and other emission types get
// none, assuming the struct starts with everything off.
AcoesFiscaisNota MovNotaFiscalRules::AcoesFiscais(const QString &modelo, const QString &status, const QString &NFS_TGN)
{
    AcoesFiscaisNota a;
    if (modelo != QLatin1String("55") && modelo != QLatin1String("65"))
        return a;
    const bool normal = NFS_TGN == QLatin1String("1");
    a.exporta = normal && (status == QLatin1String("3") || status == QLatin1String("4"));
    a.email = a.exporta;
    a.situacao = normal && QStringList{"2", "3", "4", "6", "7"}.contains(status);
    return a;
}

// Inactive is tested first, so an inactive note issued in contingency shows as inactive.
CorNota MovNotaFiscalRules::Cor(const QString &modelo, const QString &NFS_TGN, const QString &NFS_SIT)
{
    if (NFS_SIT == QLatin1String("I"))
        return CorNota::Inativa;
    if (NFS_TGN == QLatin1String("2") && (modelo == QLatin1String("55") || modelo == QLatin1String("65")))
        return CorNota::Contingencia;
    return CorNota::Padrao;
}

// A closed dataset or a missing column counts as not highlighted, so this can be asked before the
// settings are open.
bool MovNotaFiscalRules::DestacaLinhaAtual(const TClientDataSet &propriedade)
{
    const TField *f = propriedade.Active() ? propriedade.FindField(QStringLiteral("PRS_GSCL")) : nullptr;
    return f && f->AsString().trimmed() == QLatin1String("S");
}

namespace {

// The 1-based position of `marca`, 0 when absent, as the reply is cut by position.
qsizetype posicao(const QString &texto, const QString &marca)
{
    return texto.indexOf(marca) + 1;
}

// The date's digits as "dd/mm/yyyy hh:mm:ss"; nothing read or a date that does not convert is
// the zero date.
QString dataSituacao(const QString &lido)
{
    // Keeping the digits alone makes the separators irrelevant: the first four are the year, then
    // come two each for month, day, hour, minute and second. The digits of a time zone come after
    // these fourteen and are ignored.
    QString d;
    for (const QChar c : lido)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    QDateTime data;
    if (!d.isEmpty())
        data = QDateTime::fromString(d.mid(6, 2) + QLatin1Char('/') + d.mid(4, 2) + QLatin1Char('/') + d.mid(0, 4)
                                         + QLatin1Char(' ') + d.mid(8, 2) + QLatin1Char(':') + d.mid(10, 2)
                                         + QLatin1Char(':') + d.mid(12, 2),
                                     QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!data.isValid())
        data = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

// Turns the authority's XML reply into the text shown to the user. The status code decides which
// part of the reply holds the date: the protocol for 100 and 150, the event for 101 and 151. Tags
// are found by text position, not by parsing, so the order of the searches matters.
SituacaoNota MovNotaFiscalRules::MensagemSituacao(const QString &resposta, bool nfce)
{
    QString r = resposta;
    const auto cStat = [](const QString &t) { return GetValorTag(QStringLiteral("cStat"), t).trimmed().toInt(); };
    int codigo = cStat(r);
    QString motivo = GetValorTag(QStringLiteral("xMotivo"), r);
    QString lido;
    if (codigo == 100 || codigo == 150) {
        // A reply for a note other than NFC-e may start with a message about the CSC that has its
        // own code and reason. The text is cut beyond it and both values are read again from the
        // rest, and the final message is chosen by this second code.
        const qsizetype csc = nfce ? 0 : posicao(r, QStringLiteral("<xMotivo>Consulta de CSC"));
        if (csc > 0) {
            r = r.mid(csc + 80);
            codigo = cStat(r);
            motivo = GetValorTag(QStringLiteral("xMotivo"), r);
        }
        // The date is searched from the protocol onwards, because other parts of the reply may
        // carry a dhRecbto of their own. When no mark is found p is 0, and mid(0) searches the
        // whole text.
        qsizetype p = posicao(r, QStringLiteral("<infProt Id"));
        if (p == 0 && !nfce)
            p = posicao(r, QStringLiteral("</chNFe><dhRecbto>"));
        lido = GetValorTag(QStringLiteral("dhRecbto"), r.mid(p));
    } else if (codigo == 101 || codigo == 151) {
        const qsizetype p = posicao(r, QStringLiteral("<retEvento"));
        // Without an event in the reply, the date is taken from the protocol, and when that is
        // absent too it stays empty.
        if (p == 0) {
            const qsizetype q = posicao(r, QStringLiteral("<infProt"));
            if (q > 0)
                lido = GetValorTag(QStringLiteral("dhRecbto"), r.mid(q + 9));
        } else {
            // The mark has 10 characters and p counts from 1, so p + 11 is already past this
            // event's opening. The next search for "<retEvento" therefore finds the following
            // event, not this one again.
            QString resto = r.mid(p + 11);
            if (nfce) {
                lido = GetValorTag(QStringLiteral("dhRegEvento"), GetValorTag(QStringLiteral("infEvento"), resto));
            } else {
                // A correction letter registered first: the cancellation is the next event.
                const qsizetype q = posicao(resto, QStringLiteral("<retEvento"));
                if (GetValorTag(QStringLiteral("tpEvento"), resto).trimmed() == QLatin1String("110110") && q > 0)
                    resto = resto.mid(q + 11);
                lido = GetValorTag(QStringLiteral("dhRegEvento"), resto);
            }
        }
    }
    const QString data = dataSituacao(lido);
    SituacaoNota s;
    // These four codes read naturally as reason plus date. Code 135 gets a prefix because its
    // reason does not say what was registered.
    if (codigo == 100 || codigo == 150 || codigo == 101 || codigo == 151)
        s.mensagem = motivo + QStringLiteral(" em ") + data + QStringLiteral("!");
    else if (codigo == 135)
        s.mensagem = QStringLiteral("Cancelamento de ") + motivo + QStringLiteral(" em ") + data + QStringLiteral("!");
    else if (nfce) {
        // The error flag is raised in this branch alone: the same unexpected code on a note that
        // is not an NFC-e gives a plain message, or the connection warning when no reason came
        // back.
        s.erro = true;
        s.mensagem = motivo + QStringLiteral("!");
    } else
        s.mensagem = motivo.isEmpty()
                         ? QStringLiteral("Sem conexão com a Sefaz, verifique a conexão ou tente novamente!")
                         : motivo + QStringLiteral("!");
    return s;
}

// CREDICMS is not a column of the table: it starts as 0 in each row and CalculaItem fills it for
// display. The product and tax columns are joined in because the item rules read them from the
// same row.
QString MovNotaFiscalRules::SQLItens()
{
    return QStringLiteral("select NOTAFISCALITENS.*, PRO_CCP, PRO_ICM, PRO_ORI, TPC_PIE, TPC_ETP, TPC_PIS, TPC_STP, "
                          "TPC_CFE, TPC_ETC, TPC_CFS, TPC_STC, Cast(0 as NUMERIC(14,2)) as CREDICMS, PRO_TRI, PRO_TER, "
                          "PRO_TPC from NOTAFISCALITENS left join PRODUTO on PRO_COD = NFI_PRO "
                          "left join TRIBUTACAO on PRO_TPC = TPC_COD where NFI_NFS = :NFS_COD");
}

QString MovNotaFiscalRules::SQLParcelas()
{
    return QStringLiteral("select NOTAFISCALPARCELAS.* from NOTAFISCALPARCELAS where NFP_NFS = :NFS_COD "
                          "order by NFP_NRO");
}

QString MovNotaFiscalRules::SQLRef()
{
    return QStringLiteral("select NOTAFISCALREF.* from NOTAFISCALREF where NFR_NFS = :NFS_COD");
}

void MovNotaFiscalRules::PreparaDataSet(TClientDataSet &ds)
{
    // Keys come from the generators and the links, numbers from the note trigger.
    for (int i = 0; i < ds.FieldCount(); ++i)
        ds.Fields(i)->SetRequired(false);
    // Values of two decimals show as money: "59,90", not "59,9".
    for (int i = 0; i < ds.FieldCount(); ++i) {
        // A format that was already set is kept, so a field with its own display is not changed
        // when the dataset is prepared.
        TField *f = ds.Fields(i);
        if (f->DataType() == ftCurrency && f->Size() == 2 && f->DisplayFormat().isEmpty())
            f->SetDisplayFormat(QStringLiteral(",0.00"));
    }
}

// Gives the document the list starts with. With a configured code it must exist and be active.
// Without one, the document of the newest note below document 99 is taken, and the newest note is
// chosen before the active test: if its document is inactive the result is empty, and no older
// note is tried.
QString MovNotaFiscalRules::DocumentoLista(const QString &padrao) const
{
    FbTransaction &t = m_db.readTransaction();
    const QVariant v =
        padrao.trimmed().isEmpty()
            ? Sql::valor(
                t,
                QStringLiteral("select NFS_DOF from NOTAFISCAL inner join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
                               "and DOF_SIT = 'A' where NFS_COD = (select max(NFS_COD) from NOTAFISCAL where "
                               "NFS_DOF < 99)"),
                {})
            : Sql::valor(t, QStringLiteral("select DOF_COD from DOCUMENTOFISCAL where DOF_COD = ? and DOF_SIT = 'A'"),
                         {nfInteiro(padrao)});
    return v.isNull() ? QString() : v.toString();
}

// Chooses as DocumentoLista does, but returns the whole row a new note needs. Both statements name
// the code NFS_DOF, the key AplicaDocumento looks for first. The result is nullopt when no active
// document qualifies.
std::optional<QVariantMap> MovNotaFiscalRules::DocumentoPadrao(const QString &padrao) const
{
    FbTransaction &t = m_db.readTransaction();
    const QString colunas =
        QStringLiteral("DOF_MOD, DOF_SER, DOF_SUB, DOF_NRA, DOF_OSF, DOF_SFI, MUN_EST, DOF_ERC, EST_VPI, DOF_INF ");
    const QString juncao =
        QStringLiteral("left outer join MUNICIPIO on MUN_COD = DOF_MUN left outer join ESTADO on EST_SIG = MUN_EST ");
    if (!padrao.trimmed().isEmpty())
        return nfLinha(t,
                       QStringLiteral("select DOF_COD as NFS_DOF, ") + colunas + QStringLiteral("from DOCUMENTOFISCAL ")
                           + juncao + QStringLiteral("where DOF_COD = ? and DOF_SIT = 'A'"),
                       {nfInteiro(padrao)});
    return nfLinha(t,
                   QStringLiteral("select NFS_DOF, ") + colunas
                       + QStringLiteral("from NOTAFISCAL inner join DOCUMENTOFISCAL on DOF_COD = NFS_DOF and DOF_SIT = "
                                        "'A' ")
                       + juncao
                       + QStringLiteral("where NFS_COD = (select max(NFS_COD) from NOTAFISCAL where NFS_DOF < 99 and "
                                        "NFS_DOF <> 90)"),
                   {});
}

// N gives regime 3 and S gives 2; anything else, an empty option included, gives 1. SimplesMeEpp
// uses the same split, so the two have to be changed together.
QString MovNotaFiscalRules::RegimeDaOpcao(const QString &DOF_OSF)
{
    const QString o = DOF_OSF.trimmed().toUpper();
    if (o == QLatin1String("N"))
        return QStringLiteral("3");
    if (o == QLatin1String("S"))
        return QStringLiteral("2");
    return QStringLiteral("1");
}

// For model 02 the number comes from the user; for other models it is filled in by AplicaDocumento
// and the field is not open to typing.
bool MovNotaFiscalRules::NumeroEditavel(const QString &modelo)
{
    return modelo.trimmed() == QLatin1String("02");
}

bool MovNotaFiscalRules::SimplesMeEpp(const QString &DOF_OSF)
{
    const QString o = DOF_OSF.trimmed().toUpper();
    return o != QLatin1String("N") && o != QLatin1String("S");
}

// Gives the state whose rules tax the operation, used for the CFOP and the rates. With a document
// in SP and a recipient in RJ, a model 65 note gives SP. Another model gives RJ, unless EST_VPI is
// S and both NFS_IPC and NFS_ICF are 1, which gives SP again. A recipient abroad keeps "EX" under
// those flags, so the export checks still recognise it.
QString MovNotaFiscalRules::UfTributado(const TClientDataSet &nota)
{
    const QString dofEst = nfTexto(nota, "DOF_EST");
    if (nfTexto(nota, "NFS_MOD") == QLatin1String("65"))
        return dofEst;
    const QString munEst = nfTexto(nota, "MUN_EST");
    if (nfTexto(nota, "EST_VPI") == QLatin1String("S") && nfTexto(nota, "NFS_IPC") == QLatin1String("1")
        && nfTexto(nota, "NFS_ICF") == QLatin1String("1") && !munEst.isEmpty() && munEst != QLatin1String("EX"))
        return dofEst;
    return munEst;
}

// Sets the defaults of a note that is already in insert state. The code is drawn from the
// generator at once, not on saving, because items, instalments and references need it as their
// link. A note that is then cancelled leaves a gap in the codes.
void MovNotaFiscalRules::NovaNota(TClientDataSet &nota) const
{
    nfAtribui(nota, "NFS_COD", int(m_db.generatorValue(QStringLiteral("GEN_NFS_COD"))));
    nfAtribui(nota, "NFS_ORI", QStringLiteral("1"));
    nfAtribui(nota, "NFS_DOP", QStringLiteral("S"));
    nfAtribui(nota, "NFS_SIT", QStringLiteral("A"));
    nfAtribui(nota, "NFS_SEN", QStringLiteral("S"));
    nfAtribui(nota, "NFS_DTE", Relogio::hoje());
    nfAtribui(nota, "NFS_DTS", Relogio::hoje());
    nfAtribui(nota, "NFS_HRS", Relogio::horaAtual().toString(QStringLiteral("HHmm")));
    nfAtribui(nota, "NFS_NRP", 1);
    nfAtribui(nota, "NFS_CEN", QStringLiteral("S"));
    nfAtribui(nota, "NFS_FPC", QStringLiteral("2"));
    nfAtribui(nota, "NFS_TIC", QStringLiteral("1"));
    nfAtribui(nota, "NFS_TPC", QStringLiteral("CPF"));
    nfAtribui(nota, "NFS_STS", QStringLiteral("1"));
    nfAtribui(nota, "NFS_FIN", QStringLiteral("1"));
    nfAtribui(nota, "NFS_IPC", QStringLiteral("1"));
    nfAtribui(nota, "NFS_ICF", QStringLiteral("1"));
    nfAtribui(nota, "NFS_IMK", QStringLiteral("0"));
    // With no document chosen yet the model is empty, so the configured type is used.
    // AplicaDocumento decides again when the document arrives.
    nfAtribui(nota, "NFS_TGN",
              nfTexto(nota, "NFS_MOD") == QLatin1String("65") ? QStringLiteral("1") : QString::number(m_prsAfen));
}

// Copies the issuing document onto the note, with the state, tax option and regime that the
// calculations read. It has to run before UfTributado, CalculaItem or CalculaTotais can give a
// meaningful result.
void MovNotaFiscalRules::AplicaDocumento(TClientDataSet &nota, const QVariantMap &doc) const
{
    // Rows come from two kinds of query: DocumentoPadrao names the code NFS_DOF, while lookups on
    // the document table name it DOF_COD.
    const QVariant codigo = doc.contains(QStringLiteral("NFS_DOF")) ? doc.value(QStringLiteral("NFS_DOF"))
                                                                    : doc.value(QStringLiteral("DOF_COD"));
    const QString modelo = doc.value(QStringLiteral("DOF_MOD")).toString().trimmed();
    nfAtribui(nota, "NFS_DOF", codigo);
    nfAtribui(nota, "NFS_MOD", modelo);
    nfAtribui(nota, "NFS_SER", doc.value(QStringLiteral("DOF_SER")));
    nfAtribui(nota, "NFS_SUB", doc.value(QStringLiteral("DOF_SUB")));
    // DOF_NRA is the last number used, so 120 proposes 121. A null counts as 0 and proposes 1.
    nfAtribui(nota, "NFS_NRO", doc.value(QStringLiteral("DOF_NRA")).toInt() + 1);
    nfAtribui(nota, "DOF_SFI", doc.value(QStringLiteral("DOF_SFI")));
    nfAtribui(nota, "DOF_EST", doc.value(QStringLiteral("MUN_EST")));
    nfAtribui(nota, "DOF_OSF", doc.value(QStringLiteral("DOF_OSF")));
    nfAtribui(nota, "DOF_ERC", doc.value(QStringLiteral("DOF_ERC")));
    nfAtribui(nota, "EST_VPI", doc.value(QStringLiteral("EST_VPI")));
    nfAtribui(nota, "NFS_REG", RegimeDaOpcao(doc.value(QStringLiteral("DOF_OSF")).toString()));
    nfAtribui(nota, "NFS_TGN", QString::number(m_prsAfen));
    // Must follow the general assignment of NFS_TGN above, since model 65 replaces it. It also
    // sets the purpose to 1, so a caller that needs another purpose has to write it after this
    // call.
    if (modelo == QLatin1String("65")) {
        nfAtribui(nota, "NFS_TGN", QStringLiteral("1"));
        nfAtribui(nota, "NFS_FPC", QStringLiteral("9"));
        nfAtribui(nota, "NFS_FIN", QStringLiteral("1"));
    }
}

// Gives a new item its key, its link to the note and neutral tax codes. The date follows the
// direction, NFS_DTS for an entry and NFS_DTE otherwise, and Grava writes it again in case the
// note's date changed meanwhile. Modality 6 keeps codes 90 and 900 out of the ST calculation until
// another is chosen.
void MovNotaFiscalRules::NovoItem(const TClientDataSet &nota, TClientDataSet &item) const
{
    nfAtribui(item, "NFI_COD", int(m_db.generatorValue(QStringLiteral("GEN_NFI_COD"))));
    nfAtribui(item, "NFI_NFS", nota.FieldByName(QStringLiteral("NFS_COD"))->Value());
    nfAtribui(item, "NFI_MBI", QStringLiteral("3"));
    nfAtribui(item, "NFI_DTE",
              nota.FieldByName(nfTexto(nota, "NFS_SEN") == QLatin1String("E") ? QStringLiteral("NFS_DTS")
                                                                              : QStringLiteral("NFS_DTE"))
                  ->Value());
    nfAtribui(item, "NFI_CFO", nota.FieldByName(QStringLiteral("NFS_CFO"))->Value());
    for (const char *c : {"NFI_STP", "NFI_STC", "TPC_STP", "TPC_ETP", "TPC_STC"})
        nfAtribui(item, c, QStringLiteral("99"));
    nfAtribui(item, "NFI_MSC", QStringLiteral("6"));
}

// A new instalment starts as 2, which ValidaPagamentoParcela reads as not integrated, so a card
// payment passes that check without further typing.
void MovNotaFiscalRules::NovaParcela(TClientDataSet &parcelas)
{
    nfAtribui(parcelas, "NFP_INT", QStringLiteral("2"));
}

// Works out one item that is in edit or insert state; in any other state it does nothing. The
// steps build on each other: the total comes first, then the ICMS and the other taxes, and the ST
// last. Freight, discount and surcharge are only divided later by CalculaTotais, so the bases here
// rest on the item's own total.
void MovNotaFiscalRules::CalculaItem(const TClientDataSet &nota, TClientDataSet &item) const
{
    if (!nfEditando(item))
        return;
    const QString regime = nfTexto(nota, "NFS_REG");
    const QString cst = nfTexto(item, "NFI_CST");
    const QString csosn = cst.mid(1, 3);
    const QString cst23 = cst.mid(1, 2);
    const Currency quantidade = nfValor(item, "NFI_QTD");
    // The total is recomputed only when there is a unit price: 3 units at 2.35 give 7.05. With a
    // zero price a typed total is kept.
    if (nfValor(item, "NFI_VLR") > Currency())
        nfAtribui(item, "NFI_TOT", (quantidade * nfValor(item, "NFI_VLR")).roundTo(2));
    const Currency total = nfValor(item, "NFI_TOT");
    const Currency aliquota = nfValor(item, "NFI_ICP");
    // Also applies to items the ICMS block below skips, so they do not keep a base or tax from an
    // earlier rate.
    if (aliquota.isZero()) {
        nfAtribui(item, "NFI_BAS", Currency());
        nfAtribui(item, "NFI_ICV", Currency());
    }
    if (regime == QLatin1String("1"))
        nfAtribui(item, "CREDICMS",
                  csosn == QLatin1String("101") || csosn == QLatin1String("201")
                      ? nfCredito(item, nfValor(nota, "DOF_SFI"))
                      : Currency());
    // The item's own ICMS is worked out for the normal regimes and, under regime 1, for CSOSN 900
    // alone. A total of 200.00 with a reduction of 30 and a rate of 18 gives a base of 140.00 and
    // ICMS of 25.20. A reduction of 100 leaves no base, while one below 0 or above 100 is ignored.
    if (regime != QLatin1String("1") || csosn == QLatin1String("900")) {
        const Currency reducao = nfValor(item, "NFI_RED");
        Currency base;
        if (aliquota.isZero() || reducao == Currency(100))
            base = Currency();
        else if (reducao <= Currency() || reducao > Currency(100))
            base = total;
        else
            base = total - nfPct(total, reducao);
        nfAtribui(item, "NFI_BAS", base);
        Currency icms = nfPct(base, aliquota).roundTo(2);
        // The deferred part is taken off the tax due: ICMS of 25.20 with 50 deferred gives 12.60
        // in NFI_IDV and 12.60 in NFI_ICV. CSOSN 900 enters here too, because the two digits read
        // from "0900" are 90.
        if (cst23 == QLatin1String("51") || cst23 == QLatin1String("90")) {
            const Currency diferido = nfPct(icms, nfValor(item, "NFI_IDP")).roundTo(2);
            nfAtribui(item, "NFI_IDV", diferido);
            icms -= diferido;
        } else {
            // Other situations carry no deferral, so both fields become null, not zero, and the
            // note's sum can remain null as well.
            item.FieldByName(QStringLiteral("NFI_IDP"))->Clear();
            item.FieldByName(QStringLiteral("NFI_IDV"))->Clear();
        }
        nfAtribui(item, "NFI_ICV", icms);
    }
    // ST already retained earlier: the amounts come from the product's unit values, so 4 units at
    // 6.25 give a base of 25.00. They stay on the item but do not enter the note's ST, because
    // nfComSubstituicao rejects codes 60 and 500. A product without a base leaves the item's
    // fields alone.
    if (nfTexto(item, "NFI_CFO") == QLatin1String("5405")
        && (cst23 == QLatin1String("60") || csosn == QLatin1String("500"))) {
        const auto produto =
            nfLinha(m_db.readTransaction(), QStringLiteral("select PRO_BST, PRO_SVS from PRODUTO where PRO_COD = ?"),
                    {item.FieldByName(QStringLiteral("NFI_PRO"))->Value()});
        if (produto) {
            const Currency bst = Currency::fromVariant(produto->value(QStringLiteral("PRO_BST")));
            if (bst > Currency()) {
                nfAtribui(item, "NFI_BST", (quantidade * bst).roundTo(2));
                nfAtribui(item, "NFI_SVS",
                          (quantidade * Currency::fromVariant(produto->value(QStringLiteral("PRO_SVS")))).roundTo(2));
            }
        }
    }
    nfPartilha(item, regime);
    // IPI, PIS and COFINS on the item's value, to cents as the note writes them: the authority sums
    // what the items write. An IPI situation that carries no value carries no rate either.
    if (!IpiComValor(nfTexto(item, "NFI_STI")) && !IpiDevolvido(nota))
        nfAtribui(item, "NFI_IPP", Currency());
    // One loop serves the three taxes because the rule is the same: a zero rate gives a zero value
    // and a zero base. CalculaTotais later replaces the PIS and COFINS bases with the total net of
    // discount and surcharge.
    const struct {
        const char *taxa, *valor, *base;
    } impostos[] = {
        {"NFI_IPP", "NFI_IPV", "NFI_IPB"}, {"NFI_PIP", "NFI_PIV", "NFI_PIB"}, {"NFI_COP", "NFI_COV", "NFI_COB"}};
    for (const auto &i : impostos) {
        const Currency taxa = nfValor(item, i.taxa);
        nfAtribui(item, i.valor, taxa.isZero() ? Currency() : nfPct(total, taxa).roundTo(2));
        nfAtribui(item, i.base, taxa.isZero() ? Currency() : total);
    }
    // Comes last because the ST base includes the IPI and its value subtracts the ICMS, both set
    // above.
    nfSubstituicao(item, regime);
}

// Recognises the IPI of returned goods: purpose 4, with either regime 1 or an operation that does
// not charge IPI. For such notes the rate stays whatever the item's IPI situation, and the sum
// goes to NFS_TID instead of NFS_VIP.
bool MovNotaFiscalRules::IpiDevolvido(const TClientDataSet &nota)
{
    return nfTexto(nota, "NFS_FIN") == QLatin1String("4")
           && (nfTexto(nota, "NFS_REG") == QLatin1String("1") || nfTexto(nota, "OPC_IPI") == QLatin1String("N"));
}

// With any other situation, an empty one included, the callers set the item's IPI to zero unless
// IpiDevolvido applies.
bool MovNotaFiscalRules::IpiComValor(const QString &NFI_STI)
{
    const QString s = NFI_STI.trimmed();
    return s == QLatin1String("00") || s == QLatin1String("49") || s == QLatin1String("50") || s == QLatin1String("99");
}

// Recalculates the whole note in edit: it divides the header amounts over the items, works out
// their taxes on the new bases, sums them into the note and rebuilds the instalments. A note that
// is not in edit returns true with nothing but the credit reset. The result is false only when an
// item cannot be edited, and the note's own totals are then left as they were.
bool MovNotaFiscalRules::CalculaTotais(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &parcelas, int forma,
                                       const QDate &hoje) const
{
    const QString regime = nfTexto(nota, "NFS_REG");
    m_credito = Currency();
    if (!nfEditando(nota))
        return true;
    Currency totalItens;
    int quantos = 0;
    itens.DisableControls();
    auto libera = qScopeGuard([&itens] { itens.EnableControls(); });
    // The loops move the current row, so the user's position is remembered here and restored after
    // each of them.
    const TBookmark marca = itens.GetBookmark();
    // The sum and the count are needed before any share can be worked out: each share divides by
    // the sum, and the count identifies the last item.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        totalItens += nfValor(itens, "NFI_TOT");
        ++quantos;
    }
    const struct {
        const char *nota, *item;
    } rateios[] = {{"NFS_VLF", "NFI_VLF"},
                   {"NFS_VLS", "NFI_VLS"},
                   {"NFS_DES", "NFI_DES"},
                   {"NFS_ACR", "NFI_ACR"},
                   {"NFS_VLD", "NFI_VLD"}};
    Currency somados[5];
    const QString sentido = nfTexto(nota, "NFS_SEN");
    const QString finalidade = nfTexto(nota, "NFS_FIN");
    // ICMS and ST are recalculated for outgoing notes of purpose 1 or 4. For entries and for other
    // purposes the item values are taken as they stand.
    const bool icmsNota =
        sentido != QLatin1String("E") && (finalidade == QLatin1String("1") || finalidade == QLatin1String("4"));
    const Currency taxaSimples = nfValor(nota, "DOF_SFI");
    int posicao = 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        ++posicao;
        // The current row is restored before giving up. Items posted earlier in the loop keep
        // their new shares, so the next successful run has to pass over all of them again, which
        // it does.
        try {
            itens.Edit();
        } catch (const std::exception &e) {
            qWarning().noquote() << "Nota fiscal: item não editável no cálculo dos totais:" << errorText(e);
            if (itens.BookmarkValid(marca))
                itens.GotoBookmark(marca);
            return false;
        }
        const Currency total = nfValor(itens, "NFI_TOT");
        // A freight of 10.00 over three items of equal value gives 3.33, 3.33 and 3.34. Cutting
        // the shares instead of rounding them up means that the remainder left for the last item
        // is not short. If the items are worth nothing in total, the division is skipped and the
        // shares stay as they were.
        if (totalItens > Currency()) {
            for (size_t r = 0; r < std::size(rateios); ++r) {
                const Currency cabecalho = nfValor(nota, rateios[r].nota);
                Currency parte = (cabecalho * total / totalItens).truncTo(2);
                // The last item takes what the others left, so the shares add up.
                if (posicao == quantos)
                    parte = cabecalho - somados[r];
                somados[r] += parte;
                nfAtribui(itens, rateios[r].item, parte);
            }
        }
        if (icmsNota) {
            const QString csosn = nfTexto(itens, "NFI_CST").mid(1, 3);
            // Unlike in CalculaItem, the base now includes the item's shares: a total of 100.00
            // with freight of 10.00 and a discount of 5.00 gives 105.00, and at a rate of 18 the
            // ICMS is 18.90.
            const Currency base = total + nfValor(itens, "NFI_VLF") + nfValor(itens, "NFI_VLS")
                                  - nfValor(itens, "NFI_DES") + nfValor(itens, "NFI_ACR");
            if (regime != QLatin1String("1") || csosn == QLatin1String("900")) {
                const Currency aliquota = nfValor(itens, "NFI_ICP");
                const Currency bc =
                    aliquota.isZero() ? Currency() : nfPct(base, Currency(100) - nfValor(itens, "NFI_RED")).roundTo(2);
                nfAtribui(itens, "NFI_BAS", bc);
                nfAtribui(itens, "NFI_ICV", nfPct(bc, aliquota).roundTo(2));
            }
            if (regime == QLatin1String("1")
                && (csosn == QLatin1String("101") || csosn == QLatin1String("201") || csosn == QLatin1String("900")))
                m_credito += nfCredito(itens, taxaSimples);
        }
        // Repeated here because its base reads the shares that were just written.
        nfPartilha(itens, regime);
        // The item's IPI as the note writes it: to cents, and none where the situation carries none.
        if (!IpiComValor(nfTexto(itens, "NFI_STI")) && !IpiDevolvido(nota))
            for (const char *c : {"NFI_IPP", "NFI_IPB", "NFI_IPV"})
                nfAtribui(itens, c, Currency());
        else
            nfAtribui(itens, "NFI_IPV", nfValor(itens, "NFI_IPV").roundTo(2));
        // Stands after the ICMS and the IPI rounding, since the ST starts from both values.
        if (icmsNota)
            nfSubstituicao(itens, regime);
        // PIS and COFINS leave freight and insurance out: 100.00 less a discount of 5.00 gives
        // 95.00, and a rate of 1.65 gives 1.5675, stored as 1.57.
        const Currency liquido = total - nfValor(itens, "NFI_DES") + nfValor(itens, "NFI_ACR");
        for (const auto &[taxa, base, valor] :
             {std::tuple{"NFI_PIP", "NFI_PIB", "NFI_PIV"}, std::tuple{"NFI_COP", "NFI_COB", "NFI_COV"}}) {
            const Currency t = nfValor(itens, taxa);
            nfAtribui(itens, base, t.isZero() ? Currency() : liquido.roundTo(2));
            nfAtribui(itens, valor, t.isZero() ? Currency() : nfPct(liquido, t).roundTo(2));
        }
        itens.Post();
    }
    if (itens.BookmarkValid(marca))
        itens.GotoBookmark(marca);

    // The sum is kept as a variant so that a null result can be told from zero. The totals that
    // must be numbers go through somaValor.
    const auto soma = [&itens](const char *campo) { return itens.Sum(QLatin1String(campo)); };
    const auto somaValor = [&soma](const char *campo) { return Currency::fromVariant(soma(campo)); };
    const Currency ipi = somaValor("NFI_IPV");
    const bool devolvido = IpiDevolvido(nota);
    // The IPI goes to one of the two fields and the other is zeroed. Both enter NFS_TON below, so
    // the amount counts once in either case.
    nfAtribui(nota, "NFS_TID", devolvido ? ipi : Currency());
    nfAtribui(nota, "NFS_VIP", devolvido ? Currency() : ipi);
    nfAtribui(nota, "NFS_VTP", somaValor("NFI_PIV"));
    nfAtribui(nota, "NFS_VTC", somaValor("NFI_COV"));
    for (const auto &[campoNota, campoItem] : {std::pair{"NFS_ICD", "NFI_IDV"}, std::pair{"NFS_FCP", "NFI_VFCP"},
                                               std::pair{"NFS_VID", "NFI_VIUD"}, std::pair{"NFS_VIO", "NFI_VIUO"}}) {
        // A null sum stays null on the note, which separates a tax that does not apply from one
        // that amounts to zero.
        const QVariant s = soma(campoItem);
        nfAtribui(nota, campoNota, s.isNull() ? QVariant() : QVariant::fromValue(Currency::fromVariant(s)));
    }
    // The note's ST: the items that work it out, not the ST retained before.
    Currency baseSt, valorSt;
    for (itens.First(); !itens.Eof(); itens.Next())
        if (nfComSubstituicao(itens, regime)) {
            baseSt += nfValor(itens, "NFI_BST").roundTo(2);
            valorSt += nfValor(itens, "NFI_SVS").roundTo(2);
        }
    if (itens.BookmarkValid(marca))
        itens.GotoBookmark(marca);
    nfAtribui(nota, "NFS_SBA", baseSt);
    nfAtribui(nota, "NFS_SIC", valorSt);
    // NFS_TOP has to be set before NFS_TON, as do the ST and IPI above. Items of 100.00 with a
    // surcharge of 5.00 and a discount of 10.00 give 95.00; adding ST of 9.72, IPI of 4.00 and
    // freight of 8.00 makes a note of 116.72.
    nfAtribui(nota, "NFS_TOP", totalItens + nfValor(nota, "NFS_ACR") - nfValor(nota, "NFS_DES"));
    nfAtribui(nota, "NFS_BAS", somaValor("NFI_BAS").roundTo(2));
    nfAtribui(nota, "NFS_ICM", somaValor("NFI_ICV").roundTo(2));
    nfAtribui(nota, "NFS_TON",
              nfValor(nota, "NFS_TOP") + nfValor(nota, "NFS_TOS") + nfValor(nota, "NFS_SIC") + nfValor(nota, "NFS_VLS")
                  + nfValor(nota, "NFS_VLD") + nfValor(nota, "NFS_VIP") + nfValor(nota, "NFS_TID")
                  + nfValor(nota, "NFS_VLF"));

    // Legal texts for an issuer under the Simples regime; NFC-e notes do not get them. The credit
    // sentences appear only when the items gave a credit, and are cleared when a recalculation
    // brings it back to zero. Each text is cut to 60 characters. For other issuers the four fields
    // are not touched.
    if (nfTexto(nota, "NFS_MOD") != QLatin1String("65") && SimplesMeEpp(nfTexto(nota, "DOF_OSF"))) {
        nfAtribui(nota, "NFS_OB1", QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES"));
        nfAtribui(nota, "NFS_OB2", QStringLiteral(" NACIONAL NAO GERA DIREITO A CREDITO FISCAL DE IPI."));
        if (m_credito > Currency()) {
            nfAtribui(nota, "NFS_OB3",
                      (QStringLiteral("PERMITE O CREDITO de ICMS no Valor de R$ ")
                       + FormatFloat(QStringLiteral("#,##0.00"), m_credito).trimmed() + QLatin1Char(';'))
                          .left(60));
            nfAtribui(nota, "NFS_OB4",
                      (QStringLiteral("CORRESP. A ALIQUOTA DE ")
                       + FormatFloat(QStringLiteral("#,##0.00"), taxaSimples).trimmed()
                       + QStringLiteral("%, NOS TER. DO ART. 23 DA LC 123"))
                          .left(60));
        } else {
            nota.FieldByName(QStringLiteral("NFS_OB3"))->Clear();
            nota.FieldByName(QStringLiteral("NFS_OB4"))->Clear();
        }
    }

    // Without a positive total there is nothing to pay in instalments, so the rows are removed and
    // the count goes back to 1.
    const Currency totalNota = nfValor(nota, "NFS_TON");
    if (totalNota <= Currency()) {
        nfAtribui(nota, "NFS_NRP", 1);
        if (parcelas.Active())
            while (!parcelas.IsEmpty()) {
                parcelas.First();
                parcelas.Delete();
            }
    } else {
        // Each recalculation replaces the instalments, so values and dates adjusted by hand are
        // lost when the items or the header amounts change. Such adjustments belong after the last
        // call to CalculaTotais.
        GeraParcelasNota(nota, parcelas, nota.FieldByName(QStringLiteral("NFS_NRP"))->AsInteger(), totalNota, forma,
                         hoje);
    }
    return true;
}

// Replaces the note's instalments with count equal ones, a month apart. A zero total returns
// before anything is deleted, while a count of zero or less deletes the rows and creates none.
void MovNotaFiscalRules::GeraParcelasNota(const TClientDataSet &nota, TClientDataSet &parcelas, int count,
                                          Currency total, int forma, const QDate &hoje) const
{
    if (total.isZero())
        return;
    parcelas.DisableControls();
    auto libera = qScopeGuard([&parcelas] { parcelas.EnableControls(); });
    // Our own rows: the grid's guard against rows the user adds stays off meanwhile.
    const int tag = parcelas.Tag();
    parcelas.SetTag(0);
    auto voltaTag = qScopeGuard([&parcelas, tag] { parcelas.SetTag(tag); });
    while (!parcelas.IsEmpty()) {
        parcelas.First();
        parcelas.Delete();
    }
    if (count <= 0)
        return;
    // When NFS_CEN is S the first instalment is a down payment due today; otherwise it falls due
    // in a month.
    QDate vencimento = nfTexto(nota, "NFS_CEN") == QLatin1String("S") ? hoje : hoje.addMonths(1);
    // The instalments are in whole units of currency and the last one closes the sum: 100.00 in
    // three gives 33, 33 and 34, and 200.00 gives 67, 67 and 66.
    const Currency parte = Currency::fromRaw((total / count).roundHalfEven() * Currency::Scale);
    const QString formaNfe = TNFe().GetFormaNfe(m_db.readTransaction(), forma);
    for (int i = 1; i <= count; ++i) {
        parcelas.Append();
        nfAtribui(parcelas, "NFP_NFS", nota.FieldByName(QStringLiteral("NFS_COD"))->Value());
        nfAtribui(parcelas, "NFP_NRO", i);
        nfAtribui(parcelas, "NFP_VLR", i == count ? total - parte * (count - 1) : parte);
        nfAtribui(parcelas, "NFP_DTV", vencimento);
        nfAtribui(parcelas, "NFP_FPA", forma);
        nfAtribui(parcelas, "NFP_NFE", formaNfe.isEmpty() ? QVariant() : QVariant(formaNfe));
        parcelas.Post();
        // Each date is counted from the one before. A day 31 that is shortened by a month with 30
        // days therefore stays at 30 afterwards.
        vencimento = vencimento.addMonths(1);
    }
    parcelas.First();
}

// Called on the instalment the user has just changed, with the name of the changed column. A new
// value is balanced over the later rows so the sum meets the note's total; a new date is held
// between its neighbours. The text returned is a notice about a correction already made, and it is
// empty when none was needed.
QString MovNotaFiscalRules::AjustaParcelas(const TClientDataSet &nota, TClientDataSet &parcelas, const QString &campo)
{
    const int tag = parcelas.Tag();
    // Our own edits below must not trigger the grid's guard, so the tag is zeroed and put back at
    // the end, any non-zero tag as 1.
    parcelas.SetTag(0);
    parcelas.DisableControls();
    auto libera = qScopeGuard([&parcelas, tag] {
        parcelas.EnableControls();
        parcelas.SetTag(tag == 0 ? 0 : 1);
    });
    const TBookmark marca = parcelas.GetBookmark();
    const int posicao = parcelas.RecNo();
    const int quantas = parcelas.RecordCount();
    const Currency totalNota = nfValor(nota, "NFS_TON");
    QString aviso;
    if (campo == QLatin1String("NFP_VLR")) {
        // Adds up the instalments from the first to the changed one; those are taken as settled,
        // and the later ones share what is left.
        Currency pago;
        for (parcelas.First(); !parcelas.Eof() && parcelas.RecNo() <= posicao; parcelas.Next())
            pago += nfValor(parcelas, "NFP_VLR");
        const int resto = quantas - posicao;
        if (resto == 0) {
            // On the last row no later one can absorb the difference, so the typed value gives
            // way: with a total of 100.00 and 60.00 in the others, a typed 50.00 becomes 40.00.
            parcelas.GotoBookmark(marca);
            parcelas.Edit();
            nfAtribui(parcelas, "NFP_VLR", totalNota - (pago - nfValor(parcelas, "NFP_VLR")));
            parcelas.Post();
        } else {
            // A total of 100.00 in three with the first set to 50.50 leaves 49.50 for two rows:
            // 24.75 rounds to 25, and the last one gets 24.50. If the rows up to here already
            // reach the total, the later ones become zero, and ValidaGravacao will refuse the note
            // until that is changed.
            const Currency parte = Currency::fromRaw(((totalNota - pago) / resto).roundHalfEven() * Currency::Scale);
            const int ultima = nota.FieldByName(QStringLiteral("NFS_NRP"))->AsInteger();
            parcelas.GotoBookmark(marca);
            for (parcelas.Next(); !parcelas.Eof(); parcelas.Next()) {
                parcelas.Edit();
                if (parcelas.FieldByName(QStringLiteral("NFP_NRO"))->AsInteger() == ultima)
                    nfAtribui(parcelas, "NFP_VLR",
                              totalNota - pago <= Currency() ? Currency() : totalNota - pago - parte * (resto - 1));
                else
                    nfAtribui(parcelas, "NFP_VLR", parte <= Currency() ? Currency() : parte);
                parcelas.Post();
            }
            parcelas.GotoBookmark(marca);
        }
    } else if (campo == QLatin1String("NFP_DTV")) {
        // Prior and Next move the current row, so each look at a neighbour is followed by a return
        // to the bookmark. On the first or last row the missing neighbour leaves an invalid date,
        // which skips the related test.
        QDate anterior, proxima;
        if (posicao > 1) {
            parcelas.Prior();
            anterior = parcelas.FieldByName(QStringLiteral("NFP_DTV"))->AsDate();
            parcelas.GotoBookmark(marca);
        }
        if (posicao < quantas) {
            parcelas.Next();
            proxima = parcelas.FieldByName(QStringLiteral("NFP_DTV"))->AsDate();
            parcelas.GotoBookmark(marca);
        }
        const QDate digitada = parcelas.FieldByName(QStringLiteral("NFP_DTV"))->AsDate();
        // A date equal to the previous one is refused as well, because each instalment has to fall
        // later than the one before. The replacement is one month after it.
        if (anterior.isValid() && digitada.isValid() && digitada <= anterior) {
            aviso = QStringLiteral("A data informada é menor que a data da parcela anterior!");
            parcelas.Edit();
            nfAtribui(parcelas, "NFP_DTV", anterior.addMonths(1));
            parcelas.Post();
        }
        if (proxima.isValid() && digitada.isValid() && digitada >= proxima) {
            aviso = QStringLiteral("A data informada é maior que a data da próxima parcela!");
            parcelas.Edit();
            nfAtribui(parcelas, "NFP_DTV", proxima.addMonths(-1));
            parcelas.Post();
        }
    }
    return aviso;
}

// The codes ValidaPagamentoParcela accepts and lists in its message. The list is static, so the
// returned reference stays valid between calls.
const QStringList &MovNotaFiscalRules::FormasPagamentoNFe()
{
    static const QStringList codigos{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                     QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("10"),
                                     QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                                     QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"),
                                     QStringLiteral("18"), QStringLiteral("19"), QStringLiteral("90"),
                                     QStringLiteral("99")};
    return codigos;
}

const QStringList &MovNotaFiscalRules::BandeirasNFe()
{
    static const QStringList codigos{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                     QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                     QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                                     QStringLiteral("99")};
    return codigos;
}

// Checks the payment data of the current instalment. Empty fields pass, except that payment forms
// 03 and 04 must say whether the card payment is integrated.
Result<void> MovNotaFiscalRules::ValidaPagamentoParcela(const TClientDataSet &parcelas)
{
    const QString forma = nfTexto(parcelas, "NFP_NFE").trimmed();
    const QString integracao = nfTexto(parcelas, "NFP_INT").trimmed();
    const QString bandeira = nfTexto(parcelas, "NFP_BDC").trimmed();
    if (!forma.isEmpty() && !FormasPagamentoNFe().contains(forma))
        return Failure(QStringLiteral("Forma de pagamento NF-e inválida: informe ") + FormasPagamentoNFe().join(QStringLiteral(", "))
                       + QLatin1Char('.'));
    if (!integracao.isEmpty() && integracao != QLatin1String("1") && integracao != QLatin1String("2"))
        return Failure(QStringLiteral("Integrado: informe 1-SIM ou 2-NÃO."));
    if ((forma == QLatin1String("03") || forma == QLatin1String("04")) && integracao.isEmpty())
        return Failure(QStringLiteral("Pagamento com cartão: informe se é integrado (1-SIM ou 2-NÃO)."));
    if (!bandeira.isEmpty() && !BandeirasNFe().contains(bandeira))
        return Failure(QStringLiteral("Bandeira do cartão inválida: informe ") + BandeirasNFe().join(QStringLiteral(", "))
                       + QLatin1Char('.'));
    return {};
}

// When it finds an instalment of zero or less it stops there and leaves that row current, so the
// grid shows the one to correct. The earlier position is not restored. A closed dataset counts as
// having none.
bool MovNotaFiscalRules::ParcelaZerada(TClientDataSet &parcelas)
{
    if (!parcelas.Active())
        return false;
    parcelas.DisableControls();
    auto libera = qScopeGuard([&parcelas] { parcelas.EnableControls(); });
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next())
        if (nfValor(parcelas, "NFP_VLR") <= Currency())
            return true;
    return false;
}

// The comparison is exact, so a difference of one cent already counts.
bool MovNotaFiscalRules::ParcelasDiferemTotal(const TClientDataSet &nota, TClientDataSet &parcelas)
{
    return Currency::fromVariant(parcelas.Sum(QStringLiteral("NFP_VLR"))) != nfValor(nota, "NFS_TON");
}

// Both conditions are needed: an entry from abroad also has "EX" but its CFOP starts with 3, and
// it needs no place of embarkation.
bool MovNotaFiscalRules::AbaExportacao(const TClientDataSet &nota)
{
    return nfTexto(nota, "MUN_EST") == QLatin1String("EX") && nfTexto(nota, "NFS_CFO").startsWith(QLatin1Char('7'));
}

// The purpose is compared as text, so an empty one gives false while 2, 3 and 4 give true. A CFOP
// such as 5929 opens the references for a normal note too, because its last three digits are 929.
bool MovNotaFiscalRules::AbaReferenciada(const TClientDataSet &nota)
{
    return nfTexto(nota, "NFS_FIN") > QLatin1String("1") || nfTexto(nota, "NFS_CFO").mid(1, 3) == QLatin1String("929");
}

// The item rules take document, CFOP and recipient from the header, so these are required before
// an item can be added. Model 65 may go without a recipient. The focus is set only together with a
// refusal.
Result<void> MovNotaFiscalRules::PodeIncluirItem(const TClientDataSet &nota, FocoNota &foco)
{
    if (nota.FieldByName(QStringLiteral("NFS_DOF"))->AsInteger() == 0) {
        foco = {AbaNota::Nenhuma, CampoNota::Documento};
        return Failure(QStringLiteral("Favor informar documento fiscal!"));
    }
    if (nfTexto(nota, "NFS_CFO").isEmpty()) {
        foco = {AbaNota::Nenhuma, CampoNota::Cfop};
        return Failure(QStringLiteral("Favor informar CFOP!"));
    }
    if (nfTexto(nota, "NFS_MOD") != QLatin1String("65") && nfTexto(nota, "NFS_INC").isEmpty()) {
        foco = {AbaNota::Nenhuma, CampoNota::Colaborador};
        return Failure(QStringLiteral("Favor informar o colaborador!"));
    }
    return {};
}

// A zero value is refused for purposes 1 and 4 alone, because complementary and adjustment notes
// may correct something other than the value.
Result<void> MovNotaFiscalRules::ValidaItem(const TClientDataSet &nota, const TClientDataSet &item, FocoNota &foco)
{
    const QString finalidade = nfTexto(nota, "NFS_FIN");
    if ((finalidade == QLatin1String("1") || finalidade == QLatin1String("4"))
        && nfValor(item, "NFI_TOT") <= Currency()) {
        foco = {AbaNota::Itens, CampoNota::Quantidade};
        return Failure(QStringLiteral("Item não possui valor definido!"));
    }
    if (AbaExportacao(nota)) {
        const QString cst = nfTexto(item, "NFI_CST");
        // The focus is set ahead of the two possible refusals and cleared once the code has
        // passed.
        foco = {AbaNota::Itens, CampoNota::CstItem};
        if (nfTexto(nota, "NFS_REG") == QLatin1String("1")) {
            if (cst.mid(1, 3) != QLatin1String("300"))
                return Failure(QStringLiteral("Para nota fiscal de exportação favor informar o CSOSN 300!"));
        } else if (cst.mid(1, 2) != QLatin1String("41")) {
            return Failure(QStringLiteral("Para nota fiscal de exportação favor informar o CST 41!"));
        }
        foco = {};
    }
    return {};
}

// A return, purpose 4, may refer to several notes. For any other purpose one existing row already
// blocks a new one. The two texts only complete the messages with the words shown on the screen.
Result<void> MovNotaFiscalRules::PodeIncluirReferencia(const TClientDataSet &nota, const TClientDataSet &ref,
                                                       const QString &tipoTexto, const QString &finalidadeTexto,
                                                       FocoNota &foco)
{
    if (nfTexto(nota, "NFS_INC").isEmpty()) {
        foco = {AbaNota::Nenhuma, CampoNota::Colaborador};
        return Failure(QStringLiteral("Favor informar o ") + tipoTexto);
    }
    if (nfTexto(nota, "NFS_FIN") != QLatin1String("4") && ref.RecordCount() == 1) {
        foco = {AbaNota::Referenciada, CampoNota::GradeReferencias};
        return Failure(QStringLiteral("Para finalidade ") + finalidadeTexto
                       + QStringLiteral(" é permitido referenciar apenas uma chave!"));
    }
    return {};
}

// Saves the reference being typed, which is either a note key or a fiscal-printer coupon. A key
// takes precedence: if one is given, the coupon fields are emptied. modo 1 means a new row and any
// other value a change, and nfrCod receives the code of the row when a key is saved.
Result<void> MovNotaFiscalRules::GravaReferencia(const TClientDataSet &nota, TClientDataSet &ref, int modo, int &nfrCod,
                                                 FocoNota &foco)
{
    const auto recusa = [&foco](CampoNota campo, const QString &texto) {
        foco = {AbaNota::Referenciada, campo};
        return Result<void>(Failure(texto));
    };
    const QString chave = ref.FieldByName(QStringLiteral("NFR_CHA"))->AsString();
    const int ecf = ref.FieldByName(QStringLiteral("NFR_ECF"))->AsInteger();
    const int coo = ref.FieldByName(QStringLiteral("NFR_COO"))->AsInteger();
    if (chave.trimmed().isEmpty() && ecf == 0 && coo == 0)
        return recusa(CampoNota::ChaveReferencia,
                      QStringLiteral("Favor informar a chave ou número do cupom fiscal referenciado!"));
    if (!chave.trimmed().isEmpty()) {
        if (chave.trimmed().size() < 44)
            return recusa(CampoNota::ChaveReferencia,
                          QStringLiteral("A chave da NFe referenciada deve conter 44 digitos, favor verificar!"));
        // The search for duplicates needs the dataset out of edit, and Cancel discards what was
        // typed. The code is therefore saved here, as the key was above, and the row is built
        // again afterwards.
        nfrCod = ref.FieldByName(QStringLiteral("NFR_COD"))->AsInteger();
        ref.Cancel();
        // Every row is compared, the one being changed too.
        for (ref.First(); !ref.Eof(); ref.Next())
            if (ref.FieldByName(QStringLiteral("NFR_CHA"))->AsString().startsWith(chave, Qt::CaseInsensitive))
                return recusa(CampoNota::IncluiReferencia, QStringLiteral("Chave já referenciada, favor verificar!"));
        // A new row was removed by Cancel and has to be appended again, while a changed one still
        // exists and is found by its code.
        if (modo == 1) {
            ref.Append();
        } else {
            ref.Locate(QStringLiteral("NFR_COD"), nfrCod);
            ref.Edit();
        }
        nfAtribui(ref, "NFR_COD", nfrCod);
        nfAtribui(ref, "NFR_NFS", nota.FieldByName(QStringLiteral("NFS_COD"))->Value());
        nfAtribui(ref, "NFR_CHA", chave);
        for (const char *c : {"NFR_FAB", "NFR_ECF", "NFR_COO", "NFR_DTA"})
            ref.FieldByName(QLatin1String(c))->Clear();
        ref.Post();
        return {};
    }
    // On the coupon path the row stays in edit through all the checks, so a refusal keeps what the
    // user typed.
    ref.FieldByName(QStringLiteral("NFR_CHA"))->Clear();
    if (nfTexto(ref, "NFR_FAB").isEmpty())
        return recusa(CampoNota::SerieReferencia, QStringLiteral("Favor informar o número de série do ECF!"));
    if (ecf == 0)
        return recusa(CampoNota::EcfReferencia, QStringLiteral("Favor informar o número sequencial do ECF!"));
    if (coo == 0)
        return recusa(CampoNota::CooReferencia, QStringLiteral("Favor informar o COO!"));
    // The coupon may carry the same date as the note; only a later or missing date is refused.
    const QDate data = ref.FieldByName(QStringLiteral("NFR_DTA"))->AsDate();
    if (!data.isValid() || data > nota.FieldByName(QStringLiteral("NFS_DTE"))->AsDate())
        return recusa(CampoNota::DataReferencia,
                      QStringLiteral("Favor informar uma data anterior a emissão da nota fiscal!"));
    ref.Post();
    return {};
}

// Runs all the checks a note must pass before Grava and reports the first failure with the page
// and field to go to. It also changes data: references a normal note may not keep are deleted, and
// the export fields are cleared when the note is not an export. These changes remain even if a
// later check refuses the note.
Result<void> MovNotaFiscalRules::ValidaGravacao(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &ref,
                                                TClientDataSet &parcelas, const QString &finalidadeTexto,
                                                FocoNota &foco) const
{
    const auto recusa = [&foco](AbaNota aba, CampoNota campo, const QString &texto) {
        foco = {aba, campo};
        return Result<void>(Failure(texto));
    };
    const QString finalidade = nfTexto(nota, "NFS_FIN");
    const QString cfop = nfTexto(nota, "NFS_CFO");
    const QString modelo = nfTexto(nota, "NFS_MOD");
    const QString sentido = nfTexto(nota, "NFS_SEN");
    const QString destinatario = nfTexto(nota, "NFS_INC");
    const bool complementar = finalidade == QLatin1String("2") || finalidade == QLatin1String("3");
    if (complementar && ref.RecordCount() > 1)
        return recusa(AbaNota::Referenciada, CampoNota::GradeReferencias,
                      QStringLiteral("Para finalidade ") + finalidadeTexto
                          + QStringLiteral(" é permitido referenciar apenas uma chave!"));
    // A normal note keeps references only when it is issued for fiscal-printer coupons (x929).
    if (finalidade == QLatin1String("1") && !ref.IsEmpty() && cfop.mid(1, 3) != QLatin1String("929"))
        while (!ref.IsEmpty()) {
            ref.Last();
            ref.Delete();
        }
    if (nota.FieldByName(QStringLiteral("NFS_DOF"))->AsInteger() == 0)
        return recusa(AbaNota::Itens, CampoNota::Documento, QStringLiteral("Favor definir documento fiscal!"));
    if (modelo == QLatin1String("65") && sentido == QLatin1String("E"))
        return recusa(AbaNota::Itens, CampoNota::Operacao,
                      QStringLiteral("Favor definir operação de saída para NF-e modelo 65!"));
    // A model 65 note accepts these CFOPs alone. They all start with 5, so the check of the first
    // digit further down can leave model 65 out.
    static const QStringList cfopsNfce = {QStringLiteral("5101"), QStringLiteral("5102"), QStringLiteral("5103"),
                                          QStringLiteral("5104"), QStringLiteral("5115"), QStringLiteral("5405"),
                                          QStringLiteral("5656"), QStringLiteral("5667"), QStringLiteral("5933")};
    if (modelo == QLatin1String("65") && !cfopsNfce.contains(cfop))
        return recusa(AbaNota::Itens, CampoNota::Cfop,
                      QStringLiteral("CFOP invalido para NF-e modelo 65, favor verificar!"));

    FbTransaction &leitura = m_db.readTransaction();
    // The first eight characters of the issuer's and the recipient's registration are compared
    // below to tell whether both belong to the same company. An unknown document gives an empty
    // text.
    const QString emitente =
        Sql::valor(leitura, QStringLiteral("select DOF_INF from DOCUMENTOFISCAL where DOF_COD = ?"),
                   {nota.FieldByName(QStringLiteral("NFS_DOF"))->AsInteger()})
            .toString()
            .trimmed();
    {
        itens.DisableControls();
        auto libera = qScopeGuard([&itens] { itens.EnableControls(); });
        // The loop returns while standing on the failing item, so the grid shows the row to
        // correct. CFOPs such as 5151 and 6152 are recognised by their last three digits, whatever
        // the direction or state.
        for (itens.First(); !itens.Eof(); itens.Next()) {
            const QString cfopItem = nfTexto(itens, "NFI_CFO").mid(1, 3);
            if (emitente.left(8) != destinatario.left(8)
                && (cfopItem == QLatin1String("151") || cfopItem == QLatin1String("152")))
                return recusa(AbaNota::Itens, CampoNota::ItemCfop,
                              QStringLiteral("CFOP de transferência permitido somente entre filiais!")
                                  + QLatin1Char('\r') + QStringLiteral("Favor corrigir antes de gravar."));
            if (nfValor(itens, "NFI_VLR").isZero())
                return recusa(AbaNota::Itens, CampoNota::ItemPreco,
                              QStringLiteral("Produto com valor zerado, favor verificar!"));
        }
    }
    if (complementar && ref.IsEmpty())
        return recusa(AbaNota::Referenciada, CampoNota::GradeReferencias,
                      finalidade == QLatin1String("2")
                          ? QStringLiteral("Favor definir a chave para nota fiscal complementar!")
                          : QStringLiteral("Favor definir a chave para nota fiscal de ajuste!"));
    if (finalidade == QLatin1String("4") && ref.IsEmpty())
        return recusa(AbaNota::Referenciada, CampoNota::IncluiReferencia,
                      QStringLiteral("Favor definir a chave ou o número do cupom fiscal da NFe referenciada!"));
    // An export must name the place and state of embarkation. In any other note both fields are
    // cleared, so values typed before the CFOP or the recipient changed are not saved.
    if (AbaExportacao(nota)) {
        if (nfTexto(nota, "NFS_LEQ").isEmpty())
            return recusa(AbaNota::Exportacao, CampoNota::LocalEmbarque,
                          QStringLiteral("Favor definir o local de embarque!"));
        if (nfTexto(nota, "NFS_UFE").isEmpty())
            return recusa(AbaNota::Exportacao, CampoNota::UFEmbarque,
                          QStringLiteral("Favor definir a UF do local de embarque!"));
    } else {
        nota.FieldByName(QStringLiteral("NFS_LEQ"))->Clear();
        nota.FieldByName(QStringLiteral("NFS_UFE"))->Clear();
    }
    if (destinatario.isEmpty() && modelo != QLatin1String("65"))
        return recusa(AbaNota::Nenhuma, CampoNota::Colaborador, QStringLiteral("Favor informar colaborador!"));
    if (destinatario.left(11) == QLatin1String("00000000000"))
        return recusa(AbaNota::Nenhuma, CampoNota::Colaborador,
                      QStringLiteral("Nota fiscal não pode ser emitida para consumidor final!"));
    if (!emitente.isEmpty() && emitente.left(8) != destinatario.left(8)) {
        // Case-sensitive, in this order: a sale passes before the transfer words are looked at.
        const QString operacao = nota.FieldByName(QStringLiteral("OPC_NOM"))->AsString();
        const auto contem = [&operacao](const char *s) { return operacao.contains(QString::fromUtf8(s)); };
        // The empty branch is what lets a sale through: a name with both VENDA and TRANSF is
        // accepted, because the later words are not looked at.
        if (contem("VENDA")) {
        } else if (contem("TRANSF") || contem("TRASNF")) {
            return recusa(AbaNota::Nenhuma, CampoNota::Operacao,
                          QStringLiteral("Transferência entre filiais de empresas diferentes, favor verificar!"));
        } else if (contem("ENTRADA")) {
            return recusa(AbaNota::Nenhuma, CampoNota::Operacao,
                          QStringLiteral("Outras entradas entre filiais de empresas diferentes, favor verificar!"));
        } else if (contem("SAÍDA") || contem("SAIDA")) {
            return recusa(AbaNota::Nenhuma, CampoNota::Operacao,
                          QStringLiteral("Outras saídas entre filiais de empresas diferentes, favor verificar!"));
        }
    }
    // The first digit of the CFOP must agree with direction and place: 1 or 5 within the state, 2
    // or 6 for another state, 3 or 7 abroad, for entry and exit. An outgoing note from SP to RJ
    // with 5102 is refused, as it should start with 6. An empty CFOP matches no digit and is
    // refused too.
    if (modelo != QLatin1String("65")) {
        const QString uf = UfTributado(nota);
        const QChar d = cfop.isEmpty() ? QChar() : cfop.at(0);
        const bool entrada = sentido == QLatin1String("E");
        const bool saida = sentido == QLatin1String("S");
        if (entrada || saida) {
            if (uf == QLatin1String("EX")) {
                if ((entrada && d != QLatin1Char('3')) || (saida && d != QLatin1Char('7')))
                    return recusa(AbaNota::Nenhuma, CampoNota::Cfop,
                                  QStringLiteral("Favor verificar CFOP para o exterior!"));
            } else if (uf == nfTexto(nota, "DOF_EST")) {
                if ((entrada && d != QLatin1Char('1')) || (saida && d != QLatin1Char('5')))
                    return recusa(AbaNota::Nenhuma, CampoNota::Cfop,
                                  QStringLiteral("Favor verificar CFOP para dentro do estado!"));
            } else if ((entrada && d != QLatin1Char('2')) || (saida && d != QLatin1Char('6'))) {
                return recusa(AbaNota::Nenhuma, CampoNota::Cfop,
                              QStringLiteral("Favor verificar CFOP para fora do estado!"));
            }
        }
    }
    // ParcelaZerada leaves the grid on the first instalment without a value, which is where the
    // focus goes.
    if (nota.FieldByName(QStringLiteral("NFS_NRP"))->AsInteger() > 0 && ParcelaZerada(parcelas))
        return recusa(AbaNota::Fatura, CampoNota::GradeParcelas, QStringLiteral("Valor de parcela(s) zerada(s)."));
    return {};
}

// Stores the note with its details, the movement's note number, the model 02 digests and the PAF
// counters in one transaction, so they are saved or undone together. A note that is not in edit
// counts as saved. Two refusals have an empty text, the fiscal printer's and the one for a number
// that could not be obtained, so the caller has nothing to show from here.
Result<void> MovNotaFiscalRules::Grava(TClientDataSet &nota, TClientDataSet &itens, const Gravacao &g) const
{
    if (!nfEditando(nota))
        return {};
    const QString modelo = nfTexto(nota, "NFS_MOD");
    if (modelo == QLatin1String("02")) {
        // A paper consumer invoice is never saved without asking the fiscal printer.
        if (!g.impressoraPermite)
            PDV_SERVICO_AUSENTE("impressora fiscal da nota de venda a consumidor");
        if (!g.impressoraPermite())
            return Failure(QString());
    }

    // Each item carries the note's date and direction.
    const QString sentido = nfTexto(nota, "NFS_SEN");
    const QVariant data =
        nota.FieldByName(sentido == QLatin1String("E") ? QStringLiteral("NFS_DTS") : QStringLiteral("NFS_DTE"))
            ->Value();
    {
        itens.DisableControls();
        auto libera = qScopeGuard([&itens] { itens.EnableControls(); });
        const TBookmark marca = itens.GetBookmark();
        for (itens.First(); !itens.Eof(); itens.Next()) {
            itens.Edit();
            if (itens.FieldByName(QStringLiteral("NFI_DTE"))->Value() != data)
                nfAtribui(itens, "NFI_DTE", data);
            if (nfTexto(itens, "NFI_SIT") != sentido)
                nfAtribui(itens, "NFI_SIT", sentido);
            nfAtribui(itens, "NFI_ETQ", QStringLiteral("N"));
            itens.Post();
        }
        if (itens.BookmarkValid(marca))
            itens.GotoBookmark(marca);
    }
    // Taken before the update, as these values are needed after it for the movement, the digests
    // and the counters.
    const int nfs = nota.FieldByName(QStringLiteral("NFS_COD"))->AsInteger();
    const int quantosItens = itens.RecordCount();
    const QString movimento = nfTexto(nota, "NFS_MOV");
    const bool novo = g.modo == TModo::tmInclusao;

    nota.Post();
    TDataSetProvider *provider = nota.Provider();
    QString erro;
    // Each dataset's own error handler is put aside while saving and given back by the scope guard
    // below. The temporary one keeps the first message, since later errors often follow from it,
    // and aborts.
    std::vector<std::pair<TClientDataSet *, decltype(TClientDataSet::OnReconcileError)>> reconcilia;
    const auto anota = [&erro](TClientDataSet &, TUpdateKind, const EDatabaseError &e) {
        if (erro.isEmpty())
            erro = e.message();
        return raAbort;
    };
    // A std::function is used because the lambda calls itself to reach the details at each level.
    std::function<void(TClientDataSet &)> ligaErros = [&](TClientDataSet &ds) {
        reconcilia.emplace_back(&ds, ds.OnReconcileError);
        ds.OnReconcileError = anota;
        for (TClientDataSet *d : ds.Details())
            ligaErros(*d);
    };
    ligaErros(nota);
    // Runs on every way out, so the provider does not keep pointing to a transaction that has
    // ended.
    auto volta = qScopeGuard([&] {
        if (provider)
            provider->SetTransaction(nullptr);
        for (auto &[ds, f] : reconcilia)
            ds->OnReconcileError = f;
    });
    // A refusal from here on leaves the note in edit with everything the user typed.
    const auto voltaEdicao = [&nota] {
        if (nota.State() == dsBrowse)
            nota.Edit();
    };
    TransactionGuard guarda(m_db);
    FbTransaction &t = guarda.transaction();
    try {
        // A number of 0 means the document's counter has to be advanced within this transaction,
        // so a failed save also takes the number back.
        if (nota.FieldByName(QStringLiteral("NFS_NRO"))->AsInteger() == 0) {
            TDocumentoFiscal documento(t, m_webService);
            documento.CodigoDocumento = nota.FieldByName(QStringLiteral("NFS_DOF"))->AsInteger();
            if (!documento.AtualizaNumeroAtual()) {
                guarda.rollback();
                voltaEdicao();
                return Failure(QString());
            }
        }
        // A model 02 row whose digest no longer matches what it holds keeps that digest.
        NfDigests antes;
        // Has to be read before ApplyUpdates: afterwards the rows hold the new values and an
        // earlier mismatch could no longer be seen. For a new note the empty default stands, which
        // treats everything as intact.
        if (modelo == QLatin1String("02") && !novo)
            antes = nfDigestsGravados(t, nfs);
        // Makes the dataset updates run in this transaction; the later statements then see the
        // rows, and a rollback covers them too.
        if (provider)
            provider->SetTransaction(&t);
        // Zero is the number of errors tolerated, so the first refused row ends the save. With no
        // pending changes the update is skipped and the remaining steps still run.
        if (nota.ChangeCount() > 0 && nota.ApplyUpdates(0) > 0) {
            guarda.rollback();
            voltaEdicao();
            return Failure(QStringLiteral("Erro: ") + erro);
        }
        if (!movimento.isEmpty()) {
            // The number the trigger gave the note, read back as the movement takes it.
            FbStatement st(t, QStringLiteral("update MOVIMENTO set MOV_NTF = (select NFS_NRO from NOTAFISCAL where "
                                             "NFS_COD = ?) where MOV_COD = ? returning MOV_NTF"));
            st.setParam(0, nfs);
            st.setParam(1, nfInteiro(movimento));
            st.execute();
        }
        if (modelo == QLatin1String("02")) {
            // Computed from the stored rows, so that values set by triggers, such as the note's
            // number, are covered by the digest.
            const NfDigests depois = nfDigestsGravados(t, nfs);
            if (novo || antes.notaIntacta) {
                FbStatement st(t, QStringLiteral("update NOTAFISCAL set NFS_MD5 = ? where NFS_COD = ?"));
                st.setParam(0, depois.nota);
                st.setParam(1, nfs);
                st.execute();
            }
            FbStatement st(t, QStringLiteral("update NOTAFISCALITENS set NFI_MD5 = ? where NFI_COD = ?"));
            for (auto it = depois.itens.cbegin(); it != depois.itens.cend(); ++it) {
                // An item whose earlier digest did not match is passed over, so the mismatch stays
                // visible after the save. Items added now are not in that set and get their first
                // digest.
                if (antes.itensAlterados.contains(it.key()))
                    continue;
                st.setParam(0, it.value());
                st.setParam(1, it.key());
                st.execute();
            }
        }
        if (novo)
            GravaControlePAF(t, QStringLiteral("J01"), 1);
        // Counts the change in the number of items: 5 now and 3 at the start add 2, while removing
        // one gives -1.
        GravaControlePAF(t, QStringLiteral("J02"), quantosItens - g.qtdItensAltera);
        guarda.commit();
    } catch (const std::exception &e) {
        // The exception may come from the commit itself, when the transaction may already be
        // finished, so the guard is asked before rolling back.
        if (!guarda.isDone())
            guarda.rollback();
        voltaEdicao();
        return Failure(QStringLiteral("Erro: ") + errorText(e));
    }
    // The DAV is closed in a transaction of its own, after the note has been committed. A failure
    // here is reported to the caller, but the note remains stored and is not put back in edit.
    if (g.parametro3 == QLatin1String("D")) {
        try {
            TransactionGuard dav(m_db);
            FbStatement st(dav.transaction(),
                           QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_SIT = :DAV_SIT, DAV_DTF = :DAV_DTF, "
                                          "DAV_NTF = :DAV_NTF where DAV_COD = :DAV_COD"));
            st.setParam(QStringLiteral("DAV_SIT"), QStringLiteral("F"));
            st.setParam(QStringLiteral("DAV_DTF"), Relogio::hoje());
            st.setParam(QStringLiteral("DAV_NTF"), nfs);
            st.setParam(QStringLiteral("DAV_COD"), nfInteiro(g.parametro));
            st.execute();
            dav.commit();
        } catch (const std::exception &e) {
            return Failure(QStringLiteral("Erro: ") + errorText(e));
        }
    }
    return {};
}

// Decides how a note is undone without changing it. A terminal type other than 0 is refused first;
// then model 55 is judged by the time since its authorisation, and the other models by whether the
// note is still active.
Result<RotaAnulacao> MovNotaFiscalRules::Anulacao(const TClientDataSet &nota, const QDateTime &agora, int tipoPDV)
{
    if (tipoPDV != 0)
        return Failure(QStringLiteral("Permitido cancelamento da nota fiscal somente pelo PAF ECF!"));
    const QString modelo = nfTexto(nota, "NFS_MOD");
    if (modelo == QLatin1String("55")) {
        const QDateTime autorizacao = nota.FieldByName(QStringLiteral("NFS_DHD"))->AsDateTime();
        // The division drops the fraction, so 168 hours and 59 minutes still pass and 169 hours
        // are refused. A note without an authorisation time is not held to the limit.
        if (autorizacao.isValid() && autorizacao.secsTo(agora) / 3600 > 168)
            return Failure(QStringLiteral("Permitido cancelamento da nota fiscal até 168 horas(7 dias) após a "
                                          "autorização de pelo sefaz!"));
        return RotaAnulacao::CancelaNFe;
    }
    if (nfTexto(nota, "NFS_SIT") != QLatin1String("A"))
        return Failure(QStringLiteral("Nota fiscal já anulada, favor verificar!"));
    return modelo == QLatin1String("65") ? RotaAnulacao::CancelaNFCe : RotaAnulacao::Anula;
}
