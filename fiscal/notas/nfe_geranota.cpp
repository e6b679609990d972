/*
 * Turns a stored sale into a fiscal note within one database transaction: header, lines,
 * instalments, references and digests. GeraNotaFiscal owns the transaction, repeats the work on a
 * conflict and ends in a commit or a rollback, while GeraNota does the work. Rows read at the
 * start land in m_valores by column name, and the later steps take their decisions from there. The
 * items are walked twice: the first pass gives the totals the header and the spreading need, the
 * second taxes and stores the lines while adding to m_somas, which fechaNota then writes back to
 * the header.
 */
#include "nfe_geranota.h"
#include <platform/relogio.h>

#include <cloud/zeltonuvemapi.h>
#include <core/calculations.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/formats.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/sqlquery.h>
#include <core/transactionguard.h>
#include <fiscal/notas/documentofiscal.h>
#include <fiscal/notas/nfe.h>

#include <QtCore/QTime>

#include <type_traits>

namespace {

// Ending added to the reason of a refusal. It opens with a line break, so the reason stays on a
// line of its own.
const QString kNaoGerou = QStringLiteral("\r\nNão foi possível gerar a nota fiscal.");

// Null, blank and non-numeric values, and text with decimals, come back as 0. A missing setting
// and a zero one therefore look the same, which is why callers test for a code with >= 1.
int inteiro(const QVariant &valor)
{
    bool ok = false;
    const int n = valor.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Every value of the first row of a statement, by column name.
void guardaLinha(FbStatement &st, QVariantMap &destino)
{
    // The caller must have stepped onto a row first. Inserting replaces a value already held under
    // the same name, so when several queries fill one map the last one read wins; columns that
    // must live side by side need different aliases.
    const QList<FbColumn> colunas = st.columns();
    for (int i = 0; i < colunas.size(); ++i)
        destino.insert(colunas.at(i).name, st.value(i));
}

// The digest's text of an amount, as the station writes a number: decimal comma, no trailing zeros.
QString textoValor(Currency valor)
{
    // 12.5 becomes "12.5000", then "12.5", then "12,5". For 10 the loop strips "10.0000" down to
    // "10." and then to "10", where it stops because no point is left; without the test for the
    // point it would go on and eat the zero of the 10. The text enters the digests, so a change of
    // format changes them.
    QString s = QString::number(valor.toDouble(), 'f', 4);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Compares the whole code and returns at the first match, so one call makes at most one swap; a
// code not in the list comes back unchanged. Chained swaps need successive calls: 6101 can become
// 6102 in one call and 6108 in the next.
QString cabecaCfop(const QString &cfop, std::initializer_list<std::pair<const char *, const char *>> trocas)
{
    for (const auto &[de, para] : trocas)
        if (cfop == QLatin1String(de))
            return QLatin1String(para);
    return cfop;
}

// The customer columns that assumeDestinatario blanks and refills. A customer column added to the
// query of leVenda belongs here too, or a note made for another recipient would keep the value of
// the sale's customer.
const char *const kColunasCliente[] = {"CLI_INM", "CLI_ICM", "CLI_INE", "CLI_ICF", "CLI_EEN", "CLI_ENU",
                                       "CLI_ECP", "CLI_EBA", "CLI_EMU", "CLI_ECE", "CLI_ISF", "CLI_ECN",
                                       "CLI_EMN", "CLI_EIN", "CLI_EPA", "CLI_EEM", "CLI_EDD", "CLI_EFO",
                                       "CLI_OSF", "CLI_GNF", "MUN_EST", "MUN_SFM"};

} // namespace

// Dates and time start at the present moment and the caller may replace them before the note is
// made. The time must keep the HH:mm form, because insereCabecalho picks the digits by position.
TGeraNota::TGeraNota(dodedadorezevSoap *webService)
    : Emissao(Relogio::hoje()), Saida(Relogio::hoje()),
      Hora(Relogio::horaAtual().toString(QStringLiteral("HH:mm"))), m_webService(webService)
{
}

// The order of the calls matters. The series comes first because its model decides whether
// assumeDestinatario replaces the customer, and the settings come after the customer because the
// customer can override one of them. The 0 returned on success carries no meaning; GeraNota looks
// at ok() alone.
Result<int> TGeraNota::preparaCabecalho(FbTransaction &transacao, bool &notaExistente)
{
    const int mov = Movimento.trimmed().toInt();
    leSerie(transacao);
    leVenda(transacao);
    assumeDestinatario(transacao);
    leConfiguracoes(transacao);

    // A sale has one note, unless the new one refers to an earlier one.
    notaExistente = false;
    {
        FbStatement st(transacao, QStringLiteral("select first 1 NFS_COD from NOTAFISCAL where NFS_MOV = :MOV"));
        st.setParam(QStringLiteral("MOV"), mov);
        st.execute();
        notaExistente = st.next();
    }
    // With NFS_NFS set the note goes ahead and notaExistente stays true. insereCabecalho then
    // stores a null NFS_MOV, so the new note does not count as a second note of the sale in this
    // same query.
    if (notaExistente && NFS_NFS < 1)
        return Failure(QStringLiteral("Esta venda já possui Nota Fiscal gerada, favor verificar! "));

    const Result<int> operacao = operacaoComercial(transacao, mov);
    if (!operacao)
        return operacao;
    // The operation's columns must be in m_valores before the states are worked out, since OPC_ICM
    // takes part in that choice, and the states must be known before the CFOP, which is picked by
    // comparing destination and issuer.
    leOperacoes(transacao, operacao.value());
    estadosDaNota();
    if (const Result<void> cfop = cfopDaNota(); !cfop)
        return Failure(cfop.message());
    if (const Result<void> fatores = fatoresDaNota(); !fatores)
        return Failure(fatores.message());
    return 0;
}

// The issuer series with its municipality and state row.
void TGeraNota::leSerie(FbTransaction &transacao)
{
    const int dof = DocFiscal.trimmed().toInt();
    // The issuer's state is aliased to UF_EMITENTE because leVenda also stores a MUN_EST, the
    // customer's, in the same map. The left joins keep the series row even when its municipality
    // or state is not registered.
    FbStatement st(
        transacao,
        QStringLiteral(
            "select DOF_MOD, DOF_SER, DOF_SUB, DOF_OSF, DOF_SFI, DOF_ERC, DOF_INF, DOF_TIPE, DOF_PIC, DOF_PID, "
            "MUN_EST as UF_EMITENTE, EST_VPI, EST_TFE "
            "from DOCUMENTOFISCAL left outer join MUNICIPIO on MUN_COD = DOF_MUN "
            "left outer join ESTADO on EST_SIG = MUN_EST where DOF_COD = :DOF"));
    st.setParam(QStringLiteral("DOF"), dof);
    st.execute();
    if (st.next())
        guardaLinha(st, m_valores);
    const QString modelo = t("DOF_MOD");
    // Models 65 and 59 are the consumer notes. The flag set here steers the recipient, the
    // destination state, the CFOP, the taxing of the lines and the texts of the note.
    const bool consumidor = modelo == QLatin1String("65") || modelo == QLatin1String("59");
    const QString ufEmitente = t("UF_EMITENTE");
    const QString osf = t("DOF_OSF");
    // 'N' gives regime 3 and 'S' gives regime 2; anything else, a blank or a series not found
    // included, falls to regime 1. Regime 1 is the one the line steps treat as Simples Nacional.
    m_regime = osf == QLatin1String("N") ? QStringLiteral("3") : osf == QLatin1String("S") ? QStringLiteral("2")
                                                                                          : QStringLiteral("1");
    m_modelo = modelo;
    m_consumidor = consumidor;
    m_ufEmitente = ufEmitente;
}

// The sale, its seller and customer, and the customer credit it used.
void TGeraNota::leVenda(FbTransaction &transacao)
{
    const int mov = Movimento.trimmed().toInt();
    // CREDITO_DEV is the value of an instalment with MOP_FPA -1, or 0 when the sale has none;
    // fatoresDaNota may count it as discount. The left joins let a sale without customer,
    // municipality or seller still return its row.
    FbStatement st(
        transacao,
        QStringLiteral(
            "select MOV_ECF, MOV_ACR, MOV_DEV, MOV_DES, MOV_DSP, MOV_DAD, MOV_TOP, MOV_MOT, MOV_SIT, "
            "MOV_FPA, MOV_CSB, MOV_DTF, MOV_PEF, MOV_MCF, MOV_COD, MOV_TIC, FUN_NOM, MOV_TPC, "
            "MOV_INC, CLI_INM, CLI_ICM, MUN_EST, CLI_INE, MOV_TCT, CLI_ICF, CLI_EEN, CLI_ENU, "
            "CLI_ECP, CLI_EBA, CLI_EMU, CLI_ECE, CLI_ISF, MUN_SFM, CLI_ECN, CLI_EMN, CLI_EIN, "
            "CLI_EPA, CLI_EEM, CLI_EDD, CLI_EFO, CLI_OSF, CLI_GNF, MOV_ORI, "
            "coalesce((select first 1 MOP_VLR from MOVIMENTOPARCELAS where MOP_MOV = MOV_COD and MOP_FPA = -1), 0) "
            "as CREDITO_DEV from MOVIMENTO left join CLIENTE on CLI_TIP = MOV_TPC and CLI_INF = MOV_INC "
            "left join MUNICIPIO on MUN_COD = CLI_MUN left join FUNCIONARIO on FUN_COD = MOV_FUN "
            "where MOV_COD = :MOV"));
    st.setParam(QStringLiteral("MOV"), mov);
    st.execute();
    if (st.next())
        guardaLinha(st, m_valores);
}

// A recipient given by the caller, and every consumer note, take the customer looked up by
// that document in place of the sale's.
void TGeraNota::assumeDestinatario(FbTransaction &transacao)
{
    // A type without a document number, or the reverse, does not count as a given recipient. A
    // consumer note enters here even when both are blank, and then the customer recorded on the
    // sale gives way to no customer at all.
    if ((!CLI_TPC.isEmpty() && !CLI_INC.isEmpty()) || m_consumidor) {
        // Blanked before the lookup, so that a document that is not found leaves the fields empty
        // instead of mixing the new document with the address and tax status of the sale's
        // customer.
        for (const char *c : kColunasCliente)
            m_valores.insert(QLatin1String(c), QVariant());
        m_valores.insert(QStringLiteral("MOV_TPC"), CLI_TPC);
        m_valores.insert(QStringLiteral("MOV_INC"), CLI_INC);
        TSQLQuery cli(transacao.database());
        cli.SetTransaction(&transacao);
        if (locateSqlBound(QStringLiteral("CLIENTE left join MUNICIPIO on MUN_COD = CLI_MUN"), cli,
                           {QStringLiteral("CLI_TIP"), QStringLiteral("CLI_INF")}, {CLI_TPC, CLI_INC})) {
            for (const char *c : kColunasCliente)
                m_valores.insert(QLatin1String(c), cli.FieldByName(QLatin1String(c))->Value());
            // Overwrites the value the loop has just stored with one cut to 20 characters.
            m_valores.insert(QStringLiteral("CLI_INM"), cli.FieldByName(QStringLiteral("CLI_INM"))->AsString().left(20));
        }
        // These two models are taxed as a sale to a final consumer who is not an ICMS taxpayer,
        // whatever the customer's record says or if no record was found. Model 59 also passes
        // through this block but keeps what the lookup gave.
        if (m_modelo == QLatin1String("02") || m_modelo == QLatin1String("65")) {
            m_valores.insert(QStringLiteral("CLI_ICM"), QStringLiteral("N"));
            m_valores.insert(QStringLiteral("CLI_ICF"), QStringLiteral("1"));
        }
    }
}

// The settings rows, read afresh for each note.
void TGeraNota::leConfiguracoes(FbTransaction &transacao)
{
    static const char *const inteiros[] = {"PRS_OPV", "PRS_OAC", "PRS_OPR", "PRS_AAMB"};
    static const char *const letras[] = {"PRS_CFC",  "PRS_DTNF", "PRS_DAN",  "PRS_MNF",  "PRS_CFNF", "PRS_TPPL",
                                         "PRS_TDPP", "PRS_ARNF", "PRS_ONDC", "PRS_GCDN", "PRS_AGST"};
    // One scalar subquery per setting, selected from Firebird's one-row table RDB$DATABASE. A
    // setting that does not exist gives a null column instead of making the whole row vanish. The
    // alias equals the key, so each value lands in m_valores under the name of its setting.
    QStringList partes;
    for (const char *k : inteiros)
        partes << QStringLiteral("(select PRP_INT from PROPRIEDADE where PRP_COD = '%1') as %1").arg(QLatin1String(k));
    for (const char *k : letras)
        partes << QStringLiteral("(select PRP_CHA from PROPRIEDADE where PRP_COD = '%1') as %1").arg(QLatin1String(k));
    FbStatement st(transacao, QStringLiteral("select ") + partes.join(QStringLiteral(", "))
                                  + QStringLiteral(" from RDB$DATABASE"));
    st.execute();
    if (st.next())
        guardaLinha(st, m_valores);
    // A customer with a non-zero CLI_GNF overrides the shop's PRS_AGST for this note, which is why
    // this step has to follow assumeDestinatario.
    if (const int gnf = inteiro(v("CLI_GNF")))
        m_valores.insert(QStringLiteral("PRS_AGST"), QString::number(gnf));
}

// The commercial operation.
Result<int> TGeraNota::operacaoComercial(FbTransaction &transacao, int mov)
{
    // The caller's choice wins over everything. Without it a sale in situation 'R' takes PRS_OPR
    // and other sales take PRS_OPV, and a missing setting refuses the note. PRS_OAC may then
    // replace PRS_OPV, but it is optional and its absence is no error.
    const QString situacao = t("MOV_SIT");
    int operacao = 0;
    if (OperacaoComercial >= 1) {
        operacao = OperacaoComercial;
    } else if (situacao == QLatin1String("R")) {
        if (inteiro(v("PRS_OPR")) < 1)
            return Failure(QStringLiteral("Operação comercial não definida para remessa em consignação!") + kNaoGerou);
        operacao = inteiro(v("PRS_OPR"));
    } else {
        if (inteiro(v("PRS_OPV")) < 1)
            return Failure(QStringLiteral("Operação comercial não definida para venda!") + kNaoGerou);
        operacao = inteiro(v("PRS_OPV"));
        if (inteiro(v("PRS_OAC")) >= 1) {
            // Counts the items that are not 'V'; "is distinct from" makes a null situation count
            // as well, where "<>" would skip it. Three items 'V' give 0 and the sale moves to
            // PRS_OAC, while a single 'S' among them gives 1 and it stays with PRS_OPV.
            FbStatement st(transacao, QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_MOV = :MOV "
                                                     "and MOI_SIT is distinct from 'V'"));
            st.setParam(QStringLiteral("MOV"), mov);
            st.execute();
            if (st.next() && st.value(0).toInt() == 0)
                operacao = inteiro(v("PRS_OAC"));
        }
    }
    return operacao;
}

// The note's operation, and the operation of sales made only of consigned pieces, whose CST
// applies to pieces that left under a consignment note; each with its least fiscal-information
// code of the issuer's state.
void TGeraNota::leOperacoes(FbTransaction &transacao, int operacao)
{
    const QString situacao = t("MOV_SIT");
    // The subquery takes the lowest information code among those of the issuer's state, so an
    // operation linked to several codes still returns one row, and one without a code for that
    // state returns null.
    const QString colunasOperacao = QStringLiteral(
        "OPC_COD, OPC_CFO, OPC_CFF, OPC_CFX, OPC_ICM, OPC_CST, OPC_CSO, OPC_IPI, OPC_STI, OPC_EIPI, OPC_SIT, "
        "OPC_PIT, OPC_STP, OPC_CFT, OPC_STC, OPC_OBS, (select min(OTF_TIF) from OPERACAOCOMERCIALINF "
        "join TABINFOFISCAL on TIF_COD = OTF_TIF where OTF_OPC = OPC_COD and TIF_EST = :UF) as OTF_TIF ");
    {
        FbStatement st(transacao, QStringLiteral("select ") + colunasOperacao +
                                      QStringLiteral("from OPERACAOCOMERCIAL where OPC_COD = :OPC"));
        st.setParam(QStringLiteral("OPC"), operacao);
        st.setParam(QStringLiteral("UF"), m_ufEmitente);
        st.execute();
        if (st.next())
            guardaLinha(st, m_valores);
        // A consignment on the default operation carries no information code on its lines. When
        // the caller picked the operation, the code read with it stays.
        if (situacao == QLatin1String("R") && OperacaoComercial < 1)
            m_valores.insert(QStringLiteral("OTF_TIF"), QVariant());
    }
    {
        // Stored by position under OAC_ names, because these columns have the same names as those
        // of the note's own operation and would overwrite them. If PRS_OAC is not set no row is
        // found, OAC_COD stays missing, and tributaLinha falls back to CST 90 for such pieces.
        FbStatement st(transacao, QStringLiteral("select OPC_COD, OPC_CST, OPC_ICM, (select min(OTF_TIF) from "
                                                 "OPERACAOCOMERCIALINF join TABINFOFISCAL on TIF_COD = OTF_TIF "
                                                 "where OTF_OPC = OPC_COD and TIF_EST = :UF) as OTF_TIF "
                                                 "from OPERACAOCOMERCIAL where OPC_COD = :OPC"));
        st.setParam(QStringLiteral("OPC"), inteiro(v("PRS_OAC")));
        st.setParam(QStringLiteral("UF"), m_ufEmitente);
        st.execute();
        if (st.next()) {
            m_valores.insert(QStringLiteral("OAC_COD"), st.value(0));
            m_valores.insert(QStringLiteral("OAC_CST"), st.value(1));
            m_valores.insert(QStringLiteral("OAC_ICM"), st.value(2));
            m_valores.insert(QStringLiteral("OAC_TIF"), st.value(3));
        }
    }
}

// Destination and taxation states.
void TGeraNota::estadosDaNota()
{
    const QString icmsOperacao = t("OPC_ICM");
    // A sale without a customer (or one without a municipality) is a sale inside the issuer's
    // state, not an interstate one to nowhere.
    const QString ufCliente = t("MUN_EST").isEmpty() ? m_ufEmitente : t("MUN_EST");
    const QString contribuinte = t("CLI_ICM");

    if (m_consumidor) {
        m_ufDestino = m_ufEmitente;
    } else {
        // A buyer from another state who is not a taxpayer and buys in person can count as a local
        // sale, if the issuer's state has EST_VPI 'S'. With an issuer in PR, a customer in SC and
        // Indicador 0, the destination becomes PR and the CFOP comes from OPC_CFO instead of
        // OPC_CFF.
        const bool presencialOutroEstado = t("EST_VPI") == QLatin1String("S") && icmsOperacao == QLatin1String("S") &&
                                           Indicador == 0 && ufCliente != QLatin1String("EX") &&
                                           contribuinte == QLatin1String("N");
        // A customer abroad who buys in person is also local, and here EST_VPI is not asked.
        const bool presencialExterior = icmsOperacao == QLatin1String("S") && Indicador == 0 &&
                                        ufCliente == QLatin1String("EX") && contribuinte == QLatin1String("N");
        m_ufDestino = presencialOutroEstado || presencialExterior ? m_ufEmitente : ufCliente;
    }
    // Selects whose tax rules consultaItens joins to the products: those of the destination state
    // for a taxpayer, those of the issuer's state for others, a blank CLI_ICM included.
    m_ufTributacao = contribuinte == QLatin1String("S") ? m_ufDestino : m_ufEmitente;
}

// The note CFOP.
Result<void> TGeraNota::cfopDaNota()
{
    // The assignments are layered and the last one that applies wins. An in-state sale with
    // OPC_CFO 5101 on a series with DOF_ERC 'S' becomes 5102; if it covers a coupon it becomes
    // 5929; if MOV_ORI is 6 as well, it ends as 5116.
    const bool revenda = t("DOF_ERC") == QLatin1String("S");
    const QString contribuinte = t("CLI_ICM");
    const bool referencia = inteiro(v("MOV_ECF")) >= 1 || NFS_NFS >= 1;
    const int origemVenda = inteiro(v("MOV_ORI"));
    QString cfop;
    if (m_ufDestino == m_ufEmitente || m_consumidor) {
        cfop = t("OPC_CFO");
        if (revenda)
            cfop = cabecaCfop(cfop, {{"5101", "5102"}});
        if (referencia)
            cfop = QStringLiteral("5929");
        if (origemVenda == 5)
            cfop = QStringLiteral("5922");
        if (origemVenda == 6)
            cfop = QStringLiteral("5116");
    } else if (m_ufDestino == QLatin1String("EX")) {
        cfop = t("OPC_CFX");
        if (revenda)
            cfop = cabecaCfop(cfop, {{"7101", "7102"}});
    } else {
        cfop = t("OPC_CFF");
        if (revenda)
            cfop = cabecaCfop(cfop, {{"6101", "6102"}});
        const QString cfc = t("PRS_CFC");
        // PRS_CFC 'S' limits the swap to customers identified by CPF, while 'T' applies it to
        // buyers of either document type with CLI_ICM 'N'. It follows the resale swap on purpose
        // of the chain: 6101 turns into 6102 above and into 6108 here.
        if (contribuinte == QLatin1String("N") &&
            ((cfc == QLatin1String("S") && t("MOV_TPC") == QLatin1String("CPF")) || cfc == QLatin1String("T")))
            cfop = cabecaCfop(cfop, {{"6101", "6107"}, {"6102", "6108"}});
        if (referencia)
            cfop = QStringLiteral("6929");
        if (origemVenda == 5)
            cfop = QStringLiteral("6922");
        if (origemVenda == 6)
            cfop = QStringLiteral("6116");
    }
    // Tested after the overrides, so an operation without a CFOP is still accepted when the sale's
    // reference or origin supplies one.
    if (cfop.isEmpty())
        return Failure(QStringLiteral("CFOP não configurado na operação comercial!") + kNaoGerou);
    const QString sfm = t("MUN_SFM");
    // A code already turned into 6107 or 6108 is not touched. The resulting 6109 or 6110 matters
    // beyond the header: icmsLinha and suframaLinha look for these two codes to apply the
    // exemption.
    if (!t("CLI_ISF").isEmpty() && (sfm == QLatin1String("Z") || sfm == QLatin1String("A")))
        cfop = cabecaCfop(cfop, {{"6101", "6109"}, {"6102", "6110"}});
    m_cfop = cfop;
    return {};
}

// Surcharge, discount and the price factor that spreads them into the prices.
Result<void> TGeraNota::fatoresDaNota()
{
    // PercDesconto takes the same share off the sale's surcharge, discount and total. With 30
    // percent, a surcharge of 10.00 enters the note as 7.00.
    const Currency cem = Currency::fromDouble(100);
    const Currency parte = cem - PercDesconto;
    m_acrescimo = (Currency::fromVariant(v("MOV_ACR")) * parte / cem).roundTo(2);
    Currency baseDesconto = Currency::fromVariant(v("MOV_DES")) + Currency::fromVariant(v("MOV_DSP")) + Currency::fromVariant(v("MOV_DAD")) +
                            Currency::fromVariant(v("MOV_CSB"));
    // With PRS_DTNF 'D' the returned goods are treated as a discount. GeraNota leaves instalment
    // row 0 out under the same setting, so that the return is not counted twice.
    if (t("PRS_DTNF") == QLatin1String("D"))
        baseDesconto += Currency::fromVariant(v("MOV_DEV"));
    // The customer's credit works in the same way: as a discount here, and with its instalment row
    // -1 left out in GeraNota.
    if (t("PRS_GCDN") == QLatin1String("S"))
        baseDesconto += Currency::fromVariant(v("CREDITO_DEV"));
    m_desconto = (baseDesconto * parte / cem).roundTo(2);
    m_fatorPreco = 1;
    // Spreading through the prices needs both the setting and an amount to spread. Otherwise the
    // factor stays 1, prices are not changed, and rateiaLinha hands the amounts out as line
    // columns.
    m_fatorEspalha = t("PRS_DAN") == QLatin1String("1") && (m_acrescimo > Currency() || m_desconto > Currency());
    if (m_fatorEspalha) {
        // For a sale of 200.00 with a discount of 20.00 and no surcharge the factor is 1 + (0 -
        // 20) / 200 = 0.9, and a price of 50.00 goes onto the note as 45.00.
        const double base = (Currency::fromVariant(v("MOV_TOP")) * parte / cem).toDouble();
        // A sale of no value has nothing to spread the amounts over: refused like a discount
        // that takes it all.
        m_fatorPreco = base > 0 ? 1 + (m_acrescimo - m_desconto).toDouble() / base : 0;
    }
    // The small tolerance absorbs the rounding of the double, so a discount equal to the sale is
    // refused even if the factor does not come out as an exact 0. Without spreading the factor is
    // 1 and this test passes.
    if (m_fatorPreco <= 1e-9)
        return Failure(QStringLiteral("Desconto/Devolução igual ou superior ao valor da venda!") + kNaoGerou);
    return {};
}

// Runs between the two passes: it needs the totals of the first and supplies the code that the
// lines of the second point to. The tax columns go in as zero and are filled by fechaNota. A
// failure returned from here makes GeraNotaFiscal undo the transaction.
Result<int> TGeraNota::insereCabecalho(FbTransaction &transacao, bool notaExistente, int nroParcelas)
{
    const int dof = DocFiscal.trimmed().toInt();
    const int mov = Movimento.trimmed().toInt();
    const QString modelo = m_modelo;
    const bool consumidor = m_consumidor;
    const QString &regime = m_regime;
    const QString situacao = t("MOV_SIT");

    // Header amounts, from the sums of the item pass.
    const Currency valorProdutos = m_totalProdutos + m_acrescimo - m_desconto - m_diferencaPauta - m_totalDescontoItens;
    // Products of 100.00 with surcharge 5.00, discount 10.00, list-price difference 3.00 and item
    // discounts 2.00 give 90.00; freight of 8.00 makes the note 98.00. The list-price difference
    // is taken off because precoUnitario had put the higher list price into the products.
    const Currency totalNota = valorProdutos + ValorFrete;
    m_totalNota = totalNota;

    // The carrier.
    QVariantMap transp;
    if (Transportador >= 1) {
        TSQLQuery q(transacao.database());
        q.SetTransaction(&transacao);
        // A carrier that is not found leaves the map empty, and the carrier columns of the note
        // are then stored as null.
        if (locateSqlBound(QStringLiteral("TRANSPORTADORA left join MUNICIPIO on MUN_COD = TSP_MUN"), q,
                           {QStringLiteral("TSP_COD")}, {Transportador})) {
            for (const char *c : {"TSP_RAZ", "TSP_INF", "TSP_END", "TSP_MUN", "TSP_INE", "MUN_NOM", "MUN_EST"})
                transp.insert(QLatin1String(c), q.FieldByName(QLatin1String(c))->Value());
        }
    }
    // Trimming serves just the test for blank; a text that has content is stored with its spaces
    // as typed.
    const auto textoOuNulo = [](const QVariant &valor) {
        const QString s = valor.toString();
        return s.trimmed().isEmpty() ? QVariant() : QVariant(s);
    };

    // Changes the member itself. A repeated attempt finds 'P' already there, fails this test and
    // stores the same value, so running twice does no harm.
    if (CodigoPauta >= 1 && (Pauta == QLatin1String("A") || Pauta == QLatin1String("V")))
        Pauta = QStringLiteral("P");
    // Zero means the number is not known yet and the database draws it on insert. Model 02 alone
    // brings the number typed by the operator.
    const int numero = modelo == QLatin1String("02") ? NumNF : 0;
    static const char *const indicadores[] = {"1", "2", "3", "9"};
    // Indicador is an index into the table: 0 gives "1" and 3 gives "9". The range test guards the
    // array, and a value outside 0 to 3 is stored as null.
    const QVariant ipc = Indicador >= 0 && Indicador <= 3 ? QVariant(QLatin1String(indicadores[Indicador])) : QVariant();
    const QString origem = [this] {
        switch (Origem) {
        case TOrigem::ToDevolucaoVenda: return QStringLiteral("3");
        case TOrigem::ToInventario: return QStringLiteral("9");
        case TOrigem::ToCupomFiscal: return QStringLiteral("-1");
        case TOrigem::ToInutilizaFaixa: return QStringLiteral("12");
        default: return QStringLiteral("2");
        }
    }();
    QVariant inc = v("MOV_INC");
    // Clears the document number for a consumer note without one, and for model 59 when no
    // NotaFiscalPaulista was given, even if the lookup found a customer. The digest below uses
    // this same variable, so the stored column and the digest agree.
    if ((consumidor && inc.toString().trimmed().isEmpty()) ||
        (modelo == QLatin1String("59") && NotaFiscalPaulista.trimmed().isEmpty()))
        inc = QVariant();
    // Decides on the delivery address as a whole: with a street of fewer than two characters none
    // of the address columns is copied.
    const bool comEndereco = t("CLI_EEN").size() >= 2;
    QVariant ob8 = textoOuNulo(Obs8), ob9 = textoOuNulo(Obs9);
    // A list-price difference appears on the note as a discount, and these two texts justify it.
    // They replace what the caller passed in Obs8 and Obs9.
    if (m_diferencaPauta > Currency()) {
        ob8 = QStringLiteral("DESCONTO CONCEDIDO POR MOTIVO DE");
        ob9 = QStringLiteral("PROMOCAO DE QUEIMA DE SALDO DE ESTOQUE");
    }
    const int ecf = inteiro(v("MOV_ECF"));
    const QString vendedor = t("FUN_NOM");

    // The series number is brought in step with the cloud before the trigger takes the next one.
    if (numero == 0) {
        // Skipped when the operator supplied the number, since nothing will be drawn then. The
        // failure has an empty text, so GeraNotaFiscal rolls back without showing a message of its
        // own.
        TDocumentoFiscal documento(transacao, m_webService);
        documento.Sistema = tipoSistema::tsPDV;
        documento.CodigoDocumento = dof;
        if (!documento.AtualizaNumeroAtual())
            return Failure(QString());
    }

    // Drawn before the insert because the lines need the code. Firebird generators stand outside
    // transactions, so a refused or repeated attempt uses up a code and leaves a gap in the
    // sequence.
    const int codigo = int(transacao.generatorValue(QStringLiteral("GEN_NFS_COD")));
    QList<QPair<QString, QVariant>> c;
    // Currency is a type of this program, so it has to be wrapped with fromValue; the types Qt
    // knows go through the QVariant constructor. Having one helper for both keeps the column list
    // below uniform.
    const auto col = [&c](const char *nome, const auto &valor) {
        if constexpr (std::is_same_v<std::decay_t<decltype(valor)>, Currency>)
            c.append({QLatin1String(nome), QVariant::fromValue(valor)});
        else
            c.append({QLatin1String(nome), QVariant(valor)});
    };
    col("NFS_COD", codigo);
    col("NFS_ORI", origem);
    // In the last case the code comes from the row leOperacoes read, so a sale made up of
    // consigned pieces records PRS_OAC and not the general sales operation.
    col("NFS_OPC", OperacaoComercial >= 1 ? OperacaoComercial : situacao == QLatin1String("R") ? inteiro(v("PRS_OPR"))
                                                                                              : v("OPC_COD"));
    col("NFS_DOP", QStringLiteral("S"));
    col("NFS_SIT", QStringLiteral("A"));
    col("NFS_SEN", QStringLiteral("S"));
    col("NFS_DOF", dof);
    col("NFS_MOD", modelo);
    col("NFS_SER", t("DOF_SER"));
    col("NFS_SUB", t("DOF_SUB"));
    col("NFS_CFO", m_cfop);
    col("NFS_DTE", Emissao);
    col("NFS_DTS", Saida.isValid() ? QVariant(Saida) : QVariant());
    // Takes characters 0-1 and 3-4, so "14:35" is stored as "1435". The text must have two digits
    // for the hour.
    col("NFS_HRS", Hora.isEmpty() ? QVariant() : QVariant(Hora.mid(0, 2) + Hora.mid(3, 2)));
    col("NFS_TIC", v("MOV_TIC"));
    col("NFS_TPC", v("MOV_TPC"));
    col("NFS_INC", inc);
    col("NFS_BAS", Currency());
    col("NFS_ICM", Currency());
    col("NFS_SIC", Currency());
    col("NFS_TOP", valorProdutos);
    col("NFS_AFN", Currency());
    col("NFS_AFS", Currency());
    col("NFS_VLF", ValorFrete);
    col("NFS_TON", totalNota);
    col("NFS_TNM", textoOuNulo(transp.value(QStringLiteral("TSP_RAZ")).toString().left(40)));
    col("NFS_MTR", QVariant());
    col("NFS_FPC", QString::number(Frete));
    col("NFS_PLC", textoOuNulo(Placa));
    col("NFS_PUF", textoOuNulo(PlacaUF));
    col("NFS_TCN", textoOuNulo(transp.value(QStringLiteral("TSP_INF"))));
    col("NFS_TEN", textoOuNulo(transp.value(QStringLiteral("TSP_END"))));
    col("NFS_TMU", inteiro(transp.value(QStringLiteral("TSP_MUN"))) ? transp.value(QStringLiteral("TSP_MUN")) : QVariant());
    col("NFS_TMN", textoOuNulo(transp.value(QStringLiteral("MUN_NOM"))));
    col("NFS_TUF", textoOuNulo(transp.value(QStringLiteral("MUN_EST"))));
    col("NFS_TIN", textoOuNulo(transp.value(QStringLiteral("TSP_INE"))));
    col("NFS_QTD", VolQtd);
    col("NFS_ESP", VolEspecie);
    col("NFS_MAR", VolMarca);
    col("NFS_NAT", QVariant());
    col("NFS_PSB", PesoBruto);
    col("NFS_PSL", PesoLiquido);
    for (const char *ob : {"NFS_OB1", "NFS_OB2", "NFS_OB3", "NFS_OB4", "NFS_OB5", "NFS_OB6", "NFS_OB7"})
        col(ob, QVariant());
    col("NFS_AD1", ecf != 0 ? QVariant(QStringLiteral("VENDA SOBRE O CUPOM: ") + QString::number(ecf)) : QVariant());
    col("NFS_AD2", t("PRS_ARNF") == QLatin1String("S") && !vendedor.isEmpty()
                       ? QVariant(QStringLiteral("VENDEDOR: ") + vendedor) : QVariant());
    col("NFS_FPN", QVariant());
    col("NFS_NRP", nroParcelas >= 1 ? nroParcelas : 0);
    col("NFS_CEN", t("MOV_FPA") == QLatin1String("1") ? QStringLiteral("S") : QStringLiteral("N"));
    col("NFS_ACR", m_acrescimo);
    // The same sum that rateiaLinha hands out to the lines, so the discount of the header matches
    // the discounts of its items.
    col("NFS_DES", m_desconto + m_diferencaPauta + m_totalDescontoItens);
    col("NFS_INM", textoOuNulo(v("CLI_INM")));
    col("NFS_VFC", Currency());
    col("NFS_VFS", Currency());
    col("NFS_MOV", notaExistente ? QVariant() : QVariant(mov));
    col("NFS_VLD", Currency());
    col("NFS_TOS", Currency());
    // With PRS_MNF '4' the percentage acts on the quantities and not on the prices, and the header
    // then records no percentage.
    col("NFS_PDN", t("PRS_MNF") == QLatin1String("4") ? Currency() : PercDesconto);
    col("NFS_CF2", QVariant());
    col("NFS_TC1", Currency());
    col("NFS_TC2", Currency());
    col("NFS_REG", regime);
    col("NFS_LEQ", textoOuNulo(LocalEmbarque));
    col("NFS_UFE", textoOuNulo(UFEmbarque));
    col("NFS_OB8", ob8);
    col("NFS_OB9", ob9);
    col("NFS_PTA", Pauta);
    col("NFS_IPC", ipc);
    col("NFS_NRO", numero);
    col("NFS_NFP", textoOuNulo(NotaFiscalPaulista));
    col("NFS_ICF", v("CLI_ICF"));
    // Pairs of note column and customer column. The names mostly share their ending, but not in
    // every case: NFS_EMA is filled from CLI_EEM.
    static const char *const entrega[][2] = {
        {"NFS_EEN", "CLI_EEN"}, {"NFS_ENU", "CLI_ENU"}, {"NFS_ECP", "CLI_ECP"}, {"NFS_EBA", "CLI_EBA"},
        {"NFS_EMU", "CLI_EMU"}, {"NFS_ECE", "CLI_ECE"}, {"NFS_ECN", "CLI_ECN"}, {"NFS_EMN", "CLI_EMN"},
        {"NFS_EIN", "CLI_EIN"}, {"NFS_EPA", "CLI_EPA"}, {"NFS_EMA", "CLI_EEM"}, {"NFS_EDD", "CLI_EDD"},
        {"NFS_EFO", "CLI_EFO"}};
    for (const auto &par : entrega) {
        QVariant valor;
        if (comEndereco) {
            valor = v(par[1]);
            // A house number that is zero or not numeric is stored as null.
            if (qstrcmp(par[0], "NFS_ENU") == 0 && inteiro(valor) == 0)
                valor = QVariant();
        } else if (qstrcmp(par[0], "NFS_EPA") == 0) {
            // Without an address the country column still gets the value 1, while the other
            // address columns stay null.
            valor = 1;
        }
        col(par[0], valor);
    }
    col("NFS_NFS", NFS_NFS >= 1 ? QVariant(NFS_NFS) : QVariant());

    // The header digest: series document, issue date, amounts, typing status, customer, number,
    // series, an empty key and the model.
    QString razao;
    {
        // Read by the final document number. When that was cleared above, no row matches and the
        // digest carries no customer name.
        FbStatement st(transacao, QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = :TIP and CLI_INF = :INF"));
        st.setParam(QStringLiteral("TIP"), v("MOV_TPC").toString());
        st.setParam(QStringLiteral("INF"), inc.toString());
        st.execute();
        if (st.next())
            razao = st.value(0).toString();
    }
    // The parts are joined without separators, so their order and text form belong to the digest:
    // moving one part or changing a date format gives another result. For a note numbered on
    // insert the number enters as 0, since this text is built before the row exists.
    const QString resumo = t("DOF_INF") + Emissao.toString(QStringLiteral("dd/MM/yyyy")) +
                           textoValor(m_desconto + m_diferencaPauta + m_totalDescontoItens) + textoValor(m_acrescimo) +
                           textoValor(totalNota) + QStringLiteral("1") + razao + inc.toString() +
                           QString::number(numero) + t("DOF_SER") + QString() + modelo;
    col("NFS_MD5", CalculaMD5(resumo, true));
    col("NFS_PAT", CodigoPauta >= 1 ? QVariant(CodigoPauta) : QVariant());

    // Names and parameter markers come from the same list, for example NFS_COD and :NFS_COD, so
    // adding a column takes one call of col and the two halves of the insert cannot drift apart.
    QStringList nomes, marcas;
    for (const auto &[nome, valor] : c) {
        nomes << nome;
        marcas << QLatin1Char(':') + nome;
    }
    FbStatement ins(transacao, QStringLiteral("insert into NOTAFISCAL (%1) values (%2)")
                                   .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
    for (const auto &[nome, valor] : c)
        ins.setParam(nome, valor);
    ins.execute();

    return codigo;
}

namespace {

// A missing key gives an empty text, and the surrounding spaces that fixed-width columns bring are
// cut, so the comparisons with one-letter codes hold.
QString texto(const QVariantMap &m, const char *campo) { return m.value(QLatin1String(campo)).toString().trimmed(); }
Currency valor(const QVariantMap &m, const char *campo) { return Currency::fromVariant(m.value(QLatin1String(campo))); }
int numero(const QVariantMap &m, const char *campo) { return inteiro(m.value(QLatin1String(campo))); }
// Builds the two-digit suffix of the size columns: 3 gives "03", as in MOI_Q03 or PRO_G03.
QString dois(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

bool chaveLigada(const char *chave) { return chaveInstalacaoLigada(QLatin1String(chave)); }

// Percentage in cents: 200.00 at 18 gives 36.00, and 33.33 at 7 gives 2.3331, rounded to 2.33.
// Multiplying before dividing keeps more digits for the rounding.
Currency pct(Currency base, Currency taxa) { return (base * taxa / Currency(100)).roundTo(2); }
QVariant nuloSeVazio(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }
// Negative amounts become null as well, not just zero.
QVariant nuloSeZero(Currency c) { return c > Currency() ? QVariant::fromValue(c) : QVariant(); }

} // namespace

// The base is rounded to cents before the rate is applied. A value of 100.00 with freight 10.00,
// discount 5.00 and a rate of 2 gives 105.00 and a credit of 2.10.
Currency CreditoSimplesNacional(Currency valor, Currency frete, Currency seguro, Currency desconto, Currency outras,
                                Currency acrescimo, Currency taxa)
{
    return pct((valor + frete + seguro - desconto + outras + acrescimo).roundTo(2), taxa);
}

// The working values of one note line.
struct TGeraNota::Linha {
    // Starts at zero for a new line, so a step that does not apply leaves nothing behind from the
    // line before. The valor field holds the value of the goods alone, without freight, discount
    // or surcharge.
    Currency quantidade, preco, valor, diferencaPauta;
    // Kept apart from preco because substituicaoNoPreco may derive it anew with four decimals.
    double precoUnitario = 0;   // NFI_VLR
    Currency frete, desconto, acrescimo, outras;
    QString cst;
    // Percentages, except valorDiferido, which is an amount. The last four stay zero unless
    // tributaLinha finds that the interstate sharing applies.
    Currency aliquota, reducao, diferimento, valorDiferido, fcp, aliquotaInterna, aliquotaInter, partilha;
    // The value stored when no tax rule supplies another one.
    QString modalidadeSt = QStringLiteral("6");
    Currency aliquotaSt, margem, baseSt, valorSt, baseIcms, valorIcms;
    int infoFiscal = 0;
    int tamanho = 0;
    QString nomeTamanho;
    // What the steps after the taxing pass on to the line's row.
    struct Contribuicao {
        // A code left blank is stored as 99 by insereLinha.
        QString st;
        Currency base, aliquota, valor, desonerado;
    };
    Currency baseOperacao; // the value, freight and surcharge less the discount
    bool guardaIcms = false; // the line's ICMS reaches the note's totals
    QVariant sti, eipi;
    Contribuicao pis, cofins;
    QString cfopItem;
    // What the row shows, as opposed to baseSt and valorSt, which hold what this sale itself
    // calculates. They differ for goods whose tax was withheld earlier.
    Currency colunaBaseSt, colunaValorSt;
    Currency icmsDesonerado, pisDesonerado, cofinsDesonerado;
    bool diferido = false;
    // Left null, not zero, when the line has no interstate sharing, so the row shows that the
    // sharing does not apply.
    QVariant vbcd, pfcp, piud, pint, ppar, vfcp, viud, viuo;
    QVariant adicional, ean;
};

// The note's discount spread over its lines, with the sums so far.
struct TGeraNota::Rateio {
    // Covers the note's discount and the discounts of the items, but not the list-price
    // differences, which stay with the line they come from.
    Currency descontoTotal;
    bool casoPromocional = false;
    bool restoNoPromocional = false;
    // Running sums of what has been handed out. The line that takes the leftover cents gets the
    // total less these sums.
    Currency somaFrete, somaDesconto, somaAcrescimo, somaOutras, somaDiferencas;
    bool restoColocado = false;
    // Counts from 1 and is compared with m_qtdLinhas to recognise the last line, so both passes
    // must apply the same rules about what makes a line.
    int linha = 0;
};

// Returns the code of the stored note as text, or an empty text when the note was refused. Errors
// other than a refusal leave as exceptions, after the members that name the generated note have
// been cleared, so a caller that catches one does not find the code of a note that was undone.
QString TGeraNota::GeraNotaFiscal(FbDatabase &conexao)
{
    TransactionGuard guarda(conexao);
    Result<int> r = Failure(QString());
    try {
        // Two tills numbering notes of one series meet on the series' row: the note is made
        // again from its start once the other till's note is stored, as the sale's save does.
        // The numbering trigger may also have drawn the number just as the other till's note
        // with it was committed ("already registered"): the next try draws the one after it. A
        // number typed for a paper note (model 2) is the operator's and is not tried again.
        ConflictRetry politica{12, 10, 150};
        politica.alsoRetry = [this](const std::exception &e) {
            // The model comes from the attempt that just failed, which filled m_modelo in leSerie.
            // Leading zeros are dropped so that "02" and "2" compare alike.
            QString modelo = m_modelo.trimmed();
            while (modelo.startsWith(QLatin1Char('0')))
                modelo.remove(0, 1);
            return modelo != QLatin1String("2")
                   && errorText(e).contains(QStringLiteral("Número da Nota Fiscal já Cadastrado!"));
        };
        retryOnConflict(
            guarda.transaction(),
            [&] {
                // A repeated attempt can find the transaction already ended, and it is started
                // again before the work begins.
                if (!guarda.transaction().isActive())
                    guarda.transaction().start();
                r = GeraNota(guarda.transaction());
            },
            politica);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        m_codNotaGerada = 0;
        m_modNotaGerada.clear();
        throw;
    }
    if (!r.ok()) {
        // The rollback comes before the message, so the rows locked by the attempt are free while
        // the operator reads it. It also brings back the pending row that GeraNota may have
        // deleted and a header already inserted.
        guarda.rollback();
        m_codNotaGerada = 0;
        m_modNotaGerada.clear();
        if (!r.message().isEmpty())
            Messages::information(r.message());
        return QString();
    }
    guarda.commit();
    return QString::number(r.value());
}

Result<int> TGeraNota::GeraNota(FbTransaction &transacao)
{
    // Everything gathered by an earlier attempt is cleared, because a retry runs this method again
    // on the same object. A new accumulating member has to be reset here too, or its sums would
    // double on the second attempt.
    m_valores.clear();
    m_codNotaGerada = 0;
    m_modNotaGerada.clear();
    m_totalProdutos = m_totalSemFator = m_totalDescontoItens = m_diferencaPauta = m_totalDevolucoes = m_basePromocional = Currency();
    m_ultimoPromocional = 0;
    m_qtdLinhas = 0;
    m_somas = Somas();
    // The installation switches are read once per attempt, so the two passes and the closing see
    // the same settings.
    m_chaves.precoPautaComDesconto = chaveLigada("PrecoPautaComDesconto");
    m_chaves.cst90Em5403 = chaveLigada("CST90Em5403");
    m_chaves.parcelasSemTroco = chaveLigada("ParcelasSemTroco");
    m_chaves.trocaCFOP401 = chaveLigada("TrocaCFOP401");

    bool notaExistente = false;
    const Result<int> cabecalho = preparaCabecalho(transacao, notaExistente);
    if (!cabecalho.ok())
        return cabecalho;
    // The sale no longer awaits its note once this one lands. Two tills issuing one sale's note
    // meet on this row: the one that waited retries, finds the note and is refused.
    if (Origem == TOrigem::ToVenda) {
        FbStatement st(transacao, QStringLiteral("delete from NOTAVENDAPENDENTE where NVP_MOV = :MOV"));
        st.setParam(QStringLiteral("MOV"), Movimento.trimmed().toInt());
        st.execute();
    }

    // One line per size needs the grouped query's sizes; a shop that lists each sale item gets
    // one line per item instead.
    const bool porItem = t("PRS_DTNF") == QLatin1String("S");
    const bool porTamanho = t("PRS_AGST") == QLatin1String("2") && !porItem;
    const QList<QVariantMap> itens = consultaItens(transacao);
    // Has to run before the header is inserted, as it supplies the product total, the discounts
    // and the number of lines.
    primeiraPassada(itens, porTamanho);
    const Currency parte = Currency(100) - PercDesconto;
    const Currency baseVenda = Currency::fromVariant(v("MOV_TOP")) * parte / Currency(100);
    if (RemConsignado && baseVenda > m_totalProdutos && baseVenda > Currency())
        m_desconto = ((m_desconto / baseVenda).roundTo(2) * m_totalProdutos).roundTo(2);
    if (m_fatorEspalha) {
        // The factor already put the surcharge and the discount into every unit price: neither
        // the header nor a line takes them again. What the rounding of the unit prices left is
        // all that remains, as a surcharge or a discount spread like any other.
        const Currency resto = Currency::fromDouble(m_totalSemFator.toDouble() * m_fatorPreco).roundTo(2) - m_totalProdutos;
        // A price of 1.23 with factor 0.9 is 1.107, stored as 1.11; 100 pieces then add up to
        // 111.00, where the exact total is 123.00 x 0.9 = 110.70. The remainder of -0.30 becomes a
        // discount of 0.30, and the header comes back to 110.70.
        m_acrescimo = resto > Currency() ? resto : Currency();
        m_desconto = resto < Currency() ? Currency() - resto : Currency();
    }
    // Checked before the header is written. Items whose quantity is zero or negative make no line,
    // so a sale fully taken back through returns ends here too.
    if (m_qtdLinhas == 0)
        return Failure(QStringLiteral("Não ha itens para geração da Nota Fiscal!"));

    // The sale's instalments, without the returned-goods row unless the shop keeps it and
    // without the customer credit when that counts as discount.
    QList<QVariantMap> parcelas;
    {
        // The same condition serves the counting subquery and the outer query, so NROPARCELAS
        // equals the number of rows returned. The outer copy gets the MOV. prefix because both
        // levels read the same table.
        QString condicao;
        if (t("PRS_DTNF") != QLatin1String("N"))
            condicao += QStringLiteral(" and MOP_NRO <> 0 ");
        if (t("PRS_GCDN") == QLatin1String("S"))
            condicao += QStringLiteral(" and MOP_NRO <> -1 ");
        FbStatement st(transacao, QStringLiteral("select MOV.*, cast((select count(*) from MOVIMENTOPARCELAS "
                                                 "where MOP_MOV = :MOV %1) as integer) as NROPARCELAS from "
                                                 "MOVIMENTOPARCELAS MOV where MOV.MOP_MOV = :MOV %2 order by MOV.MOP_NRO")
                                      .arg(condicao, QString(condicao).replace(QStringLiteral("MOP_NRO"),
                                                                               QStringLiteral("MOV.MOP_NRO"))));
        st.setParam(QStringLiteral("MOV"), Movimento.trimmed().toInt());
        st.execute();
        while (st.next()) {
            QVariantMap m;
            guardaLinha(st, m);
            parcelas << m;
        }
    }

    // The count is repeated on each row of the result, so the first row is enough; with no
    // instalments there is no row to read and 0 is passed.
    const Result<int> codigo = insereCabecalho(transacao, notaExistente, parcelas.isEmpty() ? 0
                                                          : numero(parcelas.first(), "NROPARCELAS"));
    if (!codigo.ok())
        return codigo;
    // Must be set before gravaLinhas, because insereLinha and fechaNota use it to reach the new
    // header.
    m_codNotaGerada = codigo.value();
    TNFe nfe;
    gravaLinhas(transacao, itens, porTamanho, nfe);
    fechaNota(transacao, parcelas);
    // Set last, once the closing has gone through, so it stays empty while the note is incomplete.
    m_modNotaGerada = m_modelo;
    return codigo;
}

// Builds one of two queries: grouped, where equal products at equal prices become one row, or one
// row per sale item with the returned quantity already taken off. Both give the same column names
// for what the later steps read, except the colour and size columns, which the grouped form alone
// has.
QList<QVariantMap> TGeraNota::consultaItens(FbTransaction &transacao)
{
    const bool porItem = t("PRS_DTNF") == QLatin1String("S");
    QStringList colunas = {
        QStringLiteral("MI.MOI_PRO"), QStringLiteral("MI.MOI_PRU"), QStringLiteral("PRO_CCP"), QStringLiteral("PRO_NOM"),
        QStringLiteral("PRO_ORI"), QStringLiteral("PRO_ICM"), QStringLiteral("PRO_UND"), QStringLiteral("PRO_TER"),
        QStringLiteral("case when M.MOV_VAV = 'V' then PRO_VLR else PRO_VLA end as VALORPAUTA"),
        QStringLiteral("PRO_CFI"),
        QStringLiteral("case when OPC_DIB = 'T' then TPC_DIB else OPC_DIB end as TPC_DIB")};
    // For a series with DOF_TIPE 'R' the rates come from the columns ending in LR, under the plain
    // names: "TPC_PISLR as TPC_PIS". pisCofinsLinha can then read one name for both cases.
    const bool lucroReal = t("DOF_TIPE") == QLatin1String("R");
    for (const char *c : {"TPC_PIS", "TPC_PIE", "TPC_CFS", "TPC_CFE"}) {
        const QString nome = QLatin1String(c);
        colunas << (lucroReal ? nome + QStringLiteral("LR as ") + nome : nome);
    }
    for (const char *c : {"TPC_ETP", "TPC_STP", "TPC_ETC", "TPC_STC"})
        colunas << QStringLiteral("coalesce(%1, '99') as %1").arg(QLatin1String(c));
    for (const char *c : {"TBF_TIF", "MI.MOI_GRD", "PRO_TRI", "PRO_TPC", "PRO_BST", "PRO_SVS", "NFS_CFO", "TRU_DES",
                          "TRU_SST", "TRU_SAL", "TRU_SRE", "TRU_MSC", "TRU_SAS", "TRU_SMV", "TRU_NST", "TRU_NAL",
                          "TRU_NRE", "TRU_MSN", "TRU_NAS", "TRU_NMV", "TRU_SAD", "TRU_NAD", "TRU_CSC", "TRU_CSN",
                          "TRU_STF", "TRU_NTF", "TRU_SER", "TRU_SNO", "TRU_SNF", "MI.MOI_PMO", "MI.MOI_PDP"})
        colunas << QLatin1String(c);
    QString agrupamento;
    if (!porItem) {
        colunas << QStringLiteral("COR_NOM");
        for (int n = 1; n <= 14; ++n)
            colunas << QStringLiteral("PRO_G") + dois(n);
        // Groups by column position, 1 to the number of columns listed so far. The aggregates must
        // therefore be added after this point, and a plain column before it. As the unit price is
        // among the grouped columns, a product sold at two prices gives two rows.
        QStringList grupo;
        for (int n = 1; n <= colunas.size(); ++n)
            grupo << QString::number(n);
        agrupamento = QStringLiteral(" group by ") + grupo.join(QLatin1Char(',')) + QLatin1Char(' ');
        // The highest item code stands for the group. It is stored on the line and also identifies
        // the promotional row on which rateiaLinha places the remainder.
        colunas << QStringLiteral("max(MI.MOI_COD) as MOI_COD") << QStringLiteral("sum(MI.MOI_QTD) as MOI_QTD");
        for (int n = 1; n <= 14; ++n)
            colunas << QStringLiteral("sum(MI.MOI_Q%1) as MOI_Q%1").arg(dois(n));
        colunas << QStringLiteral("sum(coalesce(MI.MOI_DES, 0)) as MOI_DES");
    } else {
        colunas << QStringLiteral("coalesce(MI.MOI_DES, 0) as MOI_DES") << QStringLiteral("MI.MOI_COD");
        // What came back of the item: the same movement's returned lines of an exchange, or the
        // returns of the same day, till and shift.
        colunas << (inteiro(v("MOV_MOT")) == 2
                        ? QStringLiteral("MI.MOI_QTD - coalesce((select sum(X.MOI_QTD) from MOVIMENTOITENS X where "
                                         "X.MOI_MOV = MI.MOI_MOV and X.MOI_PRO = MI.MOI_PRO and X.MOI_SIT = 'E'), 0) "
                                         "as MOI_QTD")
                        : QStringLiteral("MI.MOI_QTD - coalesce((select sum(X.MOI_QTD) from MOVIMENTOITENS X join "
                                         "MOVIMENTO D on D.MOV_COD = X.MOI_MOV where D.MOV_MOT = 8 and D.MOV_DTF = "
                                         "M.MOV_DTF and D.MOV_PEF = M.MOV_PEF and D.MOV_MCF = M.MOV_MCF and "
                                         "X.MOI_PRO = MI.MOI_PRO), 0) as MOI_QTD"));
    }
    // With PRS_ONDC 'S' the join condition matches no stored note, so NFS_CFO is null and the
    // pieces are not treated as having left under an earlier note. Otherwise the note of the
    // consignment movement is found through the item it came from.
    const QString notaRemessa = t("PRS_ONDC") == QLatin1String("S")
                                    ? QStringLiteral(" left join NOTAFISCAL on NFS_COD is null ")
                                    : QStringLiteral(" left join NOTAFISCAL on NFS_MOV = RE.MOI_MOV and NFS_STS = '3' ");
    // The filter keeps items without an earlier note and those whose earlier note has CFOP 5917 or
    // 6917; an item tied to a note with another CFOP is left out. NFS_CFO is later used by
    // tributaLinha to recognise the consigned pieces.
    const QString sql =
        QStringLiteral("select ") + colunas.join(QStringLiteral(", ")) +
        QStringLiteral(" from MOVIMENTOITENS MI join PRODUTO on PRO_COD = MI.MOI_PRO "
                       "left join COR on COR_COD = PRO_COR join MOVIMENTO M on M.MOV_COD = MI.MOI_MOV "
                       "left join TRIBUTACAO on TPC_COD = PRO_TPC "
                       "left join TRIBUTACAOUF on TRU_TRI = PRO_TPC and TRU_DES = :UFT and TRU_REG = :REG "
                       "left join ESTOQUETERCEIROS on ETE_COD = MI.MOI_ETE "
                       "left join MOVIMENTOITENS RE on RE.MOI_COD = ETE_MOI "
                       "left join OPERACAOCOMERCIAL on OPC_COD = :OPC "
                       "left join DOCUMENTOFISCAL on DOF_COD = :DOF "
                       "left join TRIBUTACAOBENEFICIO on TBF_TRI = PRO_TPC and TBF_INF = DOF_INF and "
                       "TBF_TIF not in (60, 61)") +
        notaRemessa +
        QStringLiteral("where MI.MOI_MOV = :MOV and MI.MOI_SIT in ('S', 'R', 'V') and "
                       "(NFS_COD is null or NFS_CFO in ('5917', '6917'))") +
        agrupamento +
        QStringLiteral(" order by case when MI.MOI_PRU < 1 then MI.MOI_PRU else 1 end, PRO_CCP");
    // Prices below 1 sort first by price, and the remaining rows tie on 1 and follow PRO_CCP. The
    // last line takes the leftover cents in rateiaLinha, and this order keeps very cheap items
    // away from that place when dearer ones exist.
    FbStatement st(transacao, sql);
    st.setParam(QStringLiteral("UFT"), m_ufTributacao);
    // The tax rules know two regimes, so regimes 2 and 3 share the rules stored under 3.
    st.setParam(QStringLiteral("REG"), m_regime == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("3"));
    st.setParam(QStringLiteral("OPC"), v("OPC_COD"));
    st.setParam(QStringLiteral("DOF"), DocFiscal.trimmed().toInt());
    st.setParam(QStringLiteral("MOV"), Movimento.trimmed().toInt());
    st.execute();
    QList<QVariantMap> itens;
    while (st.next()) {
        QVariantMap m;
        guardaLinha(st, m);
        itens << m;
    }
    return itens;
}

// Called by both passes, so that the totals of the first equal the lines of the second. Besides
// returning the price it reports the list-price difference and may replace the quantity in q, so
// callers must work out the line's value after the call and with the changed q.
Currency TGeraNota::precoUnitario(const QVariantMap &item, Currency &q, Currency &diferencaPauta, Currency *semFator) const
{
    const Currency pauta = valor(item, "VALORPAUTA");
    const Currency pru = valor(item, "MOI_PRU");
    Currency u = pru;
    diferencaPauta = Currency();
    // The list price is shown only if neither the factor nor the percentage alters prices. With a
    // list price of 50.00, a sale price of 40.00 and 2 pieces the note shows 50.00 and a
    // difference of 20.00, which comes back as a discount on the line.
    if (m_chaves.precoPautaComDesconto && m_fatorPreco == 1 && PercDesconto.isZero() && pauta > pru) {
        u = pauta;
        diferencaPauta = (pauta - pru) * q;
    }
    const bool naQuantidade = t("PRS_MNF") == QLatin1String("4");
    if (!naQuantidade && PercDesconto > Currency())
        u = u * (Currency(1) - PercDesconto / Currency(100));
    // Taken before the factor and its rounding, so that GeraNota can compare the exact total with
    // the rounded one.
    if (semFator)
        *semFator = u;
    u = Currency::fromDouble(u.toDouble() * m_fatorPreco).roundTo(2);
    if (naQuantidade && PercDesconto > Currency()) {
        const Currency parte = q * PercDesconto / Currency(100);
        Currency inteira = parte.truncTo(0);
        if (inteira < parte)
            inteira += Currency(1);
        q = inteira < Currency(1) ? Currency(1) : inteira;
    }
    return u;
}

// Adds up what has to be known before the first line is written: the number of lines, the product
// total, the item discounts and the base of the promotional discount. It writes nothing to the
// database.
void TGeraNota::primeiraPassada(const QList<QVariantMap> &itens, bool porTamanho)
{
    const bool promocaoSemDesconto = t("PRS_TPPL") == QLatin1String("S") && t("PRS_TDPP") == QLatin1String("N");
    for (const QVariantMap &item : itens) {
        Currency q = valor(item, "MOI_QTD");
        if (q > Currency()) {
            // A row with sizes counts once per size holding at least one piece, the same test that
            // gravaLinhas uses. If the two differed, rateiaLinha would not recognise the last line
            // and the leftover cents would be lost.
            if (porTamanho && numero(item, "MOI_GRD") >= 1) {
                for (int n = 1; n <= 14; ++n)
                    if (valor(item, qPrintable(QStringLiteral("MOI_Q") + dois(n))) >= Currency(1))
                        ++m_qtdLinhas;
            } else {
                ++m_qtdLinhas;
            }
        }
        if (q.isZero())
            continue;
        Currency diferenca;
        Currency semFator;
        const Currency u = precoUnitario(item, q, diferenca, &semFator);
        m_diferencaPauta += diferenca;
        const Currency valorLinha = (u * q).roundTo(2);
        if (q > Currency()) {
            m_totalDescontoItens += valor(item, "MOI_DES");
            m_totalProdutos += valorLinha;
            // The same line without the price factor, rounded per line, for the rounding remainder
            // that GeraNota calculates.
            m_totalSemFator += (semFator * q).roundTo(2);
        } else {
            m_totalDevolucoes += valorLinha;
        }
        if (q > Currency() && texto(item, "MOI_PDP") == QLatin1String("S")) {
            // When promotional goods take the discount alone, rows with MOI_PMO other than 'N'
            // stay out of the base, and the last row that counts is remembered. That row can
            // receive the leftover cents of the discount.
            if (promocaoSemDesconto) {
                if (texto(item, "MOI_PMO") != QLatin1String("N"))
                    continue;
                m_ultimoPromocional = numero(item, "MOI_COD");
            }
            m_basePromocional += valor(item, "MOI_QTD") * valor(item, "MOI_PRU");
        }
    }
}

// Chooses the CST and the rates of one line and leaves the amounts to the steps after it. There
// are three paths: consumer notes, operations that tax ICMS, and operations that do not or pieces
// from a consignment note. The CST is the origin digit followed by a two-digit code, or by a
// three-digit code in regime 1.
void TGeraNota::tributaLinha(FbTransaction &transacao, const QVariantMap &item, const TNFe &nfe, Linha &l) const
{
    // One origin digit, 0 when the product has none. The later steps rely on its width when they
    // read the code from position 1 on.
    const QString origem = texto(item, "PRO_ORI").isEmpty() ? QStringLiteral("0") : texto(item, "PRO_ORI").left(1);
    const QString tri = texto(item, "PRO_TRI");
    const bool simples = m_regime == QLatin1String("1");
    const bool contribuinte = t("CLI_ICM") == QLatin1String("S");
    const bool interno = m_ufDestino == m_ufEmitente;
    const QString cfopRemessa = texto(item, "NFS_CFO");
    // Matches 5917 and 6917 alike, since the first digit is skipped.
    const bool remessa = cfopRemessa.mid(1, 3) == QLatin1String("917");
    const auto aliquotaEstado = [&transacao](const QString &uf) {
        FbStatement st(transacao, QStringLiteral("select EST_ICM from ESTADO where EST_SIG = :UF"));
        st.setParam(QStringLiteral("UF"), uf);
        st.execute();
        return st.next() ? Currency::fromVariant(st.value(0)) : Currency();
    };
    const auto aliquotaEntre = [&](const QString &cst, const QString &ie) {
        return GetAliquotaICMS(m_ufEmitente, m_ufDestino, cst, ie, QStringLiteral("S"), aliquotaEstado);
    };
    const auto beneficio = [&item] { return numero(item, "TBF_TIF") >= 1 ? numero(item, "TBF_TIF") : 0; };

    if (m_consumidor) {
        if (simples) {
            l.cst = origem + (tri == QLatin1String("N") ? QStringLiteral("400")
                              : tri == QLatin1String("S") ? QStringLiteral("500")
                                                          : QStringLiteral("102"));
        } else if (tri == QLatin1String("S")) {
            l.cst = origem + QStringLiteral("60");
        } else {
            // Set before the product's situation is examined, so lines with CST 40 and 41 carry a
            // rate for a while; icmsLinha clears it again before the row is written.
            l.aliquota = valor(item, "PRO_ICM");
            if (tri == QLatin1String("I")) {
                l.cst = origem + QStringLiteral("40");
                l.infoFiscal = numero(item, "TRU_NTF");
            } else if (tri == QLatin1String("N")) {
                l.cst = origem + QStringLiteral("41");
                l.infoFiscal = numero(item, "TRU_NTF");
            } else {
                l.cst = origem + QStringLiteral("00");
                l.infoFiscal = beneficio();
            }
        }
        // Consumer notes stop here, so the state rules, substitution and interstate sharing do not
        // touch them.
        return;
    }

    const QString cfop = m_cfop;
    const bool interestadual = cfop.startsWith(QLatin1Char('6')) || cfop.startsWith(QLatin1Char('2'));
    if (t("OPC_ICM") == QLatin1String("S") && !remessa) {
        // TRU_DES is part of the left join's condition, so a blank value means no rule was found
        // for this product, state and regime.
        const bool temRegra = !texto(item, "TRU_DES").isEmpty();
        bool aplica = false;
        if (!contribuinte) {
            aplica = temRegra;
        } else if (texto(item, "TRU_SER") != QLatin1String("N") && texto(item, "PRO_TER") == QLatin1String("N") &&
                   t("DOF_ERC") != QLatin1String("S")) {
            // For a taxpayer, a rule whose TRU_SER is not 'N' does not reach products with PRO_TER
            // 'N', unless the series has DOF_ERC 'S'.
            aplica = false;
        } else {
            const QString sno = texto(item, "TRU_SNO");
            // 'S': only buyers not opted for Simples Nacional (CLI_OSF blank or 'N').
            const bool naoOptante = t("CLI_OSF").isEmpty() || t("CLI_OSF") == QLatin1String("N");
            // TRU_SNO tells which taxpayers the rule covers: 'N' covers them without distinction,
            // 'S' leaves out those opted for Simples Nacional, and 'I' leaves out those whose
            // registration reads ISENTO. A different value turns the rule off.
            aplica = sno == QLatin1String("N") || (sno == QLatin1String("S") && naoOptante) ||
                     (sno == QLatin1String("I") && t("CLI_INE").toUpper() != QLatin1String("ISENTO"));
            // If TRU_SNF is not 'N', the rule further requires a customer whose CLI_ICF is "0".
            if (aplica && texto(item, "TRU_SNF") != QLatin1String("N") && t("CLI_ICF") != QLatin1String("0"))
                aplica = false;
            aplica = aplica && temRegra;
        }
        if (aplica) {
            // A rule has two sets of columns, TRU_S.. for taxpayers and TRU_N.. for the others.
            // The suffix "ST" therefore reads TRU_SST or TRU_NST.
            const char *p = contribuinte ? "S" : "N";
            const auto col = [&item, p](const char *sufixo) {
                return item.value(QStringLiteral("TRU_") + QLatin1String(p) + QLatin1String(sufixo));
            };
            l.cst = origem + col("ST").toString().trimmed();
            l.infoFiscal = inteiro(col("TF"));
            const QString csosn = l.cst.mid(1, 3);
            // In regime 1 the rates are taken for the codes 201, 202, 203 and 900 alone; with the
            // remaining codes they stay zero even if the rule has them filled.
            if (!simples || csosn == QLatin1String("201") || csosn == QLatin1String("202") ||
                csosn == QLatin1String("203") || csosn == QLatin1String("900")) {
                l.aliquota = Currency::fromVariant(col("AL"));
                l.reducao = Currency::fromVariant(col("RE"));
                l.diferimento = Currency::fromVariant(col("AD"));
                l.modalidadeSt = contribuinte ? texto(item, "TRU_MSC") : texto(item, "TRU_MSN");
                if (l.modalidadeSt.isEmpty())
                    l.modalidadeSt = QStringLiteral("6");
                l.aliquotaSt = Currency::fromVariant(col("AS"));
                l.margem = Currency::fromVariant(col("MV"));
            }
        } else if (simples) {
            // Without a rule, goods marked 'S' and sold inside the state get 500. Others get 101
            // for a taxpayer, which lets the buyer take a credit, or 102.
            l.cst = origem + (tri == QLatin1String("S") && interno ? QStringLiteral("500")
                              : contribuinte                      ? QStringLiteral("101")
                                                                  : QStringLiteral("102"));
            l.infoFiscal = beneficio();
        } else if (tri == QLatin1String("S") && interno) {
            l.cst = origem + QStringLiteral("60");
            l.infoFiscal = beneficio();
        } else {
            l.cst = origem + QStringLiteral("00");
            // A taxpayer in another state gets the rate between the two states; in the other cases
            // the rate is the product's own.
            l.aliquota = contribuinte && !interno ? aliquotaEntre(l.cst, t("CLI_INE")) : valor(item, "PRO_ICM");
            l.infoFiscal = beneficio();
        }
        // Exports override whatever the rule or the defaults chose, and their rates are zeroed so
        // that no tax is calculated on the line.
        if (cfop.startsWith(QLatin1Char('7'))) {
            if (simples) {
                l.cst = origem + QStringLiteral("300");
            } else {
                l.cst = origem + QStringLiteral("41");
                l.infoFiscal = inteiro(v("EST_TFE"));
            }
            l.aliquota = l.diferimento = l.reducao = l.aliquotaSt = l.margem = Currency();
            l.modalidadeSt = QStringLiteral("6");
        }
        if (!simples && numero(item, "PRO_TPC") >= 1 && !contribuinte && interestadual) {
            // The rule joined in consultaItens belongs to the issuer's state for a buyer who is
            // not a taxpayer, so the information code of the destination state has to be read
            // here. If it has none, the code found before stays.
            FbStatement st(transacao, QStringLiteral("select TRU_NTF from TRIBUTACAOUF where TRU_TRI = :TRI and "
                                                     "TRU_DES = :UF and TRU_REG = '3'"));
            st.setParam(QStringLiteral("TRI"), numero(item, "PRO_TPC"));
            st.setParam(QStringLiteral("UF"), m_ufDestino);
            st.execute();
            if (st.next() && inteiro(st.value(0)) >= 1)
                l.infoFiscal = inteiro(st.value(0));
        }
        const QDate inicio2016(2016, 1, 1);
        // The rate between the states is a ceiling: a product at 18 sold where the interstate rate
        // is 12 is taxed at 12, while one at 7 stays at 7.
        if (Emissao >= inicio2016 && !contribuinte && interestadual && !simples)
            l.aliquota = qMin(l.aliquota, aliquotaEntre(origem + QStringLiteral("00"), QStringLiteral("999")));
        // The sharing needs a final consumer who is not a taxpayer and an interstate CFOP, either
        // a sale or a return, that CFOPPartilha does not report. With PRS_AAMB 2 it also applies
        // to notes issued before 2016.
        const bool partilha = (inteiro(v("PRS_AAMB")) == 2 || Emissao >= inicio2016) && !contribuinte &&
                              t("CLI_ICF") == QLatin1String("1") &&
                              (cfop.startsWith(QLatin1Char('6')) ||
                               (cfop.startsWith(QLatin1Char('2')) && nfe.CFOPDevolucao(cfop))) &&
                              !nfe.CFOPPartilha(cfop);
        if (partilha) {
            FbStatement st(transacao, QStringLiteral("select EST_FCP, EST_ICM from ESTADO where EST_SIG = :UF"));
            st.setParam(QStringLiteral("UF"), m_ufDestino);
            st.execute();
            if (st.next()) {
                l.fcp = Currency::fromVariant(st.value(0));
                l.aliquotaInterna = Currency::fromVariant(st.value(1));
            }
            l.aliquotaInter = aliquotaEntre(origem + QStringLiteral("00"), QStringLiteral("999"));
            const int ano = Emissao.year();
            // The destination's share of the rate difference by year of issue: a note of 2018
            // gives 80 percent, and from 2019 on it gets all of it. A positive value here is what
            // makes partilhaLinha act.
            l.partilha = Currency(ano < 2017 ? 40 : ano == 2017 ? 60 : ano == 2018 ? 80 : 100);
        }
        return;
    }

    // The operation does not tax ICMS, or the piece left earlier under a consignment note.
    const bool exportacao = cfop.startsWith(QLatin1Char('7'));
    if (!simples) {
        if (remessa) {
            // A consigned piece takes the CST of the consigned-goods operation when that operation
            // exists and does not tax ICMS; otherwise it gets 90 and no information code.
            const bool oac = !v("OAC_COD").isNull() && t("OAC_ICM") == QLatin1String("N");
            l.cst = origem + (oac ? t("OAC_CST") : QStringLiteral("90"));
            l.infoFiscal = oac ? inteiro(v("OAC_TIF")) : 0;
        } else if (exportacao) {
            l.cst = origem + QStringLiteral("41");
            l.infoFiscal = inteiro(v("EST_TFE"));
        } else if (tri == QLatin1String("S") && interno) {
            l.cst = origem + QStringLiteral("60");
        } else {
            l.cst = origem + t("OPC_CST");
            l.infoFiscal = inteiro(v("OTF_TIF"));
        }
    } else {
        if (remessa)
            l.cst = origem + (contribuinte ? QStringLiteral("900") : QStringLiteral("400"));
        else if (exportacao)
            l.cst = origem + QStringLiteral("300");
        else if (tri == QLatin1String("S") && interno)
            l.cst = origem + QStringLiteral("500");
        else
            l.cst = origem + t("OPC_CSO");
        // Code 101 would make icmsLinha add a credit for the buyer, which a buyer who is not a
        // taxpayer does not get.
        if (!contribuinte && l.cst.mid(1, 3) == QLatin1String("101"))
            l.cst = origem + QStringLiteral("102");
    }
}

// Second pass: one line per item, or per size, taken through the calculation steps and inserted.
// The steps pass their results on through Linha and through m_somas, so the header must already
// exist and the totals of the first pass must be final.
void TGeraNota::gravaLinhas(FbTransaction &transacao, const QList<QVariantMap> &itens, bool porTamanho, TNFe &nfe)
{
    Rateio r;
    const bool promocaoSemDesconto = t("PRS_TPPL") == QLatin1String("S") && t("PRS_TDPP") == QLatin1String("N");
    r.descontoTotal = m_desconto + m_totalDescontoItens;
    // The discount goes to the promotional goods alone if it is smaller than their value. If it
    // were not, their lines would end at zero or below, and the discount is spread over the whole
    // note instead.
    r.casoPromocional = promocaoSemDesconto && r.descontoTotal < m_basePromocional;
    r.restoNoPromocional = r.casoPromocional && t("PRS_AGST") == QLatin1String("1");
    const QString sfm = t("MUN_SFM");
    const bool suframa = sfm == QLatin1String("Z") || sfm == QLatin1String("A");

    for (const QVariantMap &item : itens) {
        int tamanho = 0;
        const bool grade = porTamanho && numero(item, "MOI_GRD") >= 1;
        // Runs once for a plain item. For sizes it resumes after the size handled last: with 3
        // pieces in size 2 and 1 in size 5 it writes two lines, then counts past 14 and leaves.
        for (;;) {
            Linha l;
            l.quantidade = valor(item, "MOI_QTD");
            if (l.quantidade <= Currency())
                break;
            if (grade) {
                int n = tamanho + 1;
                while (n <= 14 && valor(item, qPrintable(QStringLiteral("MOI_Q") + dois(n))) < Currency(1))
                    ++n;
                if (n > 14)
                    break;
                tamanho = n;
                l.quantidade = valor(item, qPrintable(QStringLiteral("MOI_Q") + dois(n)));
                l.tamanho = n;
                l.nomeTamanho = texto(item, qPrintable(QStringLiteral("PRO_G") + dois(n)));
            }
            // The quantity is passed by reference and may come back changed, so the value is
            // calculated after this call.
            l.preco = precoUnitario(item, l.quantidade, l.diferencaPauta);
            l.valor = (l.preco * l.quantidade).roundTo(2);
            l.precoUnitario = l.preco.toDouble();
            tributaLinha(transacao, item, nfe, l);
            // Raised before the spreading, which compares it with the number of lines to find the
            // last one.
            ++r.linha;
            rateiaLinha(item, l, r);
            // The order from here on is fixed. The substitution in the price needs the spread
            // freight and discount, and lowers the value that ICMS is charged on. PIS and COFINS
            // may leave that ICMS out of their base, the item's CFOP can change the CST, the
            // SUFRAMA step takes back amounts already summed, and the sharing looks at the item's
            // CFOP.
            substituicaoNoPreco(l);
            icmsLinha(l, suframa);
            ipiLinha(l);
            pisCofinsLinha(item, l);
            cfopItemLinha(item, nfe, l);
            suframaLinha(item, l, sfm, suframa);
            // Deferral.
            l.diferido = l.diferimento > Currency();
            if (l.diferido)
                m_somas.diferido += l.valorDiferido;
            partilhaLinha(l);
            adicionalLinha(transacao, item, porTamanho, l);
            insereLinha(transacao, item, l);
            if (!grade)
                break;
        }
    }
}

// The note's freight, discount and surcharge spread over the lines by value; the
// last line takes what the cents left.
void TGeraNota::rateiaLinha(const QVariantMap &item, Linha &l, Rateio &r) const
{
    // Without product value there is nothing to divide by, and the line keeps zero in these
    // columns.
    if (m_totalProdutos > Currency()) {
        l.frete = (ValorFrete * l.valor / m_totalProdutos).truncTo(2);
        // In the promotional case other goods carry just their own list-price difference, and the
        // share is measured against the promotional base instead of the product total.
        if (r.casoPromocional) {
            l.desconto = l.diferencaPauta;
            if (texto(item, "MOI_PMO") == QLatin1String("N") && texto(item, "MOI_PDP") == QLatin1String("S"))
                l.desconto += (r.descontoTotal * l.valor / m_basePromocional).truncTo(2);
        } else {
            // Cutting instead of rounding means the shares cannot exceed the total. A discount of
            // 10.00 over lines of 33.33, 33.33 and 33.34 gives 3.33 three times, and the missing
            // 0.01 goes to the last line, which ends with 3.34.
            l.desconto = (r.descontoTotal * l.valor / m_totalProdutos).truncTo(2) + l.diferencaPauta;
        }
        l.acrescimo = (m_acrescimo * l.valor / m_totalProdutos).truncTo(2);
        r.somaDiferencas += l.diferencaPauta;
        // Here the leftover cents go to the last promotional row, so that goods outside the
        // promotion get no discount. The flag keeps the remainder from being placed again on a
        // further line of that row or on the last line.
        if (r.restoNoPromocional && !r.restoColocado && numero(item, "MOI_COD") == m_ultimoPromocional) {
            l.desconto += r.descontoTotal + r.somaDiferencas - (r.somaDesconto + l.desconto);
            r.restoColocado = true;
        }
        if (r.linha == m_qtdLinhas) {
            l.frete += ValorFrete - (r.somaFrete + l.frete);
            if (!r.restoColocado)
                l.desconto += r.descontoTotal + r.somaDiferencas - (r.somaDesconto + l.desconto);
            l.acrescimo += m_acrescimo - (r.somaAcrescimo + l.acrescimo);
        }
        r.somaFrete += l.frete;
        r.somaDesconto += l.desconto;
        r.somaAcrescimo += l.acrescimo;
        r.somaOutras += l.outras;
    }
}

// Substitution already inside the shop's price: the line keeps the net value.
void TGeraNota::substituicaoNoPreco(Linha &l)
{
    // The price is taken as already including the substitution tax, and the division takes it out.
    // With a margin of 40, an ST rate of 18 and own ICMS of 12 the divisor is 1.4 x 0.18 + 1 -
    // 0.12 = 1.132. A gross of 113.20 gives a net of 100.00, a base of 140.00 and 13.20 of tax,
    // which equals 140.00 x 18% less 12.00.
    if (l.aliquotaSt > Currency()) {
        const Currency bruto = (l.frete + l.valor - l.desconto + l.acrescimo).roundTo(2);
        const double divisor = (1 + l.margem.toDouble() / 100) * l.aliquotaSt.toDouble() / 100 + 1
                               - l.aliquota.toDouble() / 100 * (1 - l.reducao.toDouble() / 100);
        const Currency liquido = Currency::fromDouble(bruto.toDouble() / divisor).roundTo(2);
        // When the own ICMS outweighs the substitution the net is not below the gross, and the
        // line stays as it was.
        if (bruto > liquido) {
            // The whole reduction falls on the goods; freight, discount and surcharge keep their
            // values. fechaNota later takes the sum of these amounts off the product total of the
            // header.
            l.valor -= bruto - liquido;
            l.precoUnitario = (l.valor / l.quantidade).roundTo(4).toDouble();
            l.valorSt = bruto - liquido;
            l.baseSt = (liquido * (Currency(1) + l.margem / Currency(100))).roundTo(2);
        }
    }
}

// ICMS, less what is deferred.
void TGeraNota::icmsLinha(Linha &l, bool suframa)
{
    const bool simples = m_regime == QLatin1String("1");
    l.baseOperacao = l.frete + l.valor - l.desconto + l.acrescimo;
    // The reduction is a percentage taken off the base: 200.00 with a reduction of 10 leaves
    // 180.00. A zero rate gives a zero base too.
    l.baseIcms =
        l.aliquota.isZero() ? Currency() : (l.baseOperacao * (Currency(100) - l.reducao) / Currency(100)).roundTo(2);
    l.valorIcms = pct(l.baseIcms, l.aliquota);
    // Brings the code to its fixed width, four characters in regime 1 and three in the others,
    // filling up a short one: a lone origin "0" becomes "0101" or "000". The comparisons below
    // depend on these positions.
    l.cst =
        simples ? (l.cst.trimmed() + QStringLiteral("101")).left(4) : (l.cst.trimmed() + QStringLiteral("000")).left(3);
    const QString cst23 = l.cst.mid(1, 2);
    const QString csosn = l.cst.mid(1, 3);
    // Deferral exists for these codes alone, and the two characters also match the 900 of regime
    // 1. ICMS of 18.00 deferred by 50 percent leaves 9.00 due and 9.00 deferred. Under other codes
    // the percentage is cleared, so the row shows no deferral.
    if (cst23 == QLatin1String("51") || cst23 == QLatin1String("90")) {
        l.valorDiferido = pct(l.diferimento, l.valorIcms);
        l.valorIcms -= l.valorDiferido;
    } else {
        l.diferimento = Currency();
    }
    // In regime 1 a line carries its own ICMS under code 900 alone.
    l.guardaIcms = !simples || csosn == QLatin1String("900");
    // The groups of these CSTs carry no ICMS base or value, and the note's totals are the
    // sums of what its items carry: a rate on the product must not reach them. The
    // free-trade-zone exemption below still needs the base of a CST 40 line.
    const bool isencaoSuframa =
        cst23 == QLatin1String("40") && suframa && (m_cfop == QLatin1String("6109") || m_cfop == QLatin1String("6110"));
    if (!simples && !isencaoSuframa
        && (cst23 == QLatin1String("30") || cst23 == QLatin1String("40") || cst23 == QLatin1String("41")
            || cst23 == QLatin1String("50") || cst23 == QLatin1String("60"))) {
        l.guardaIcms = false;
        l.baseIcms = l.valorIcms = Currency();
    }
    // The totals and the line columns are settled together: what is not added to the note is also
    // erased from the line, so the header stays the sum of its items.
    if (l.guardaIcms) {
        m_somas.baseIcms += l.baseIcms;
        m_somas.icms += l.valorIcms;
    } else {
        l.aliquota = l.reducao = l.baseIcms = l.valorIcms = Currency();
    }
    // The credit is summed for the note, not stored on the line. fechaNota quotes it in the
    // additional information.
    if (simples && (csosn == QLatin1String("101") || csosn == QLatin1String("201")))
        m_somas.creditoSimples += CreditoSimplesNacional(l.valor, l.frete, Currency(), l.desconto, l.outras,
                                                         l.acrescimo, valor(m_valores, "DOF_SFI"));
}

void TGeraNota::ipiLinha(Linha &l) const
{
    // IPI is stated in regime 3 outside consumer notes; elsewhere both fields stay null. An
    // operation with OPC_IPI 'N' gives its own code if it has one, and the framing code goes along
    // only with it.
    if (!m_consumidor && m_regime == QLatin1String("3")) {
        if (t("OPC_IPI") == QLatin1String("N")) {
            if (!t("OPC_STI").isEmpty()) {
                l.sti = t("OPC_STI");
                l.eipi = inteiro(v("OPC_EIPI")) >= 1 ? v("OPC_EIPI") : QVariant();
            }
        } else {
            l.sti = t("OPC_SIT") == QLatin1String("S") ? QStringLiteral("51") : QStringLiteral("01");
        }
    }
}

void TGeraNota::pisCofinsLinha(const QVariantMap &item, Linha &l)
{
    const bool remessa = texto(item, "NFS_CFO").mid(1, 3) == QLatin1String("917");
    // One function serves both contributions. The column names and the running total are passed
    // in, so PIS and COFINS follow the same rules.
    const auto contribuicao = [&](const char *situacao, const char *aliquota, const char *tributa,
                                  const char *situacaoOperacao, Currency &total) {
        Linha::Contribuicao c;
        if (m_regime == QLatin1String("3") && t(tributa) == QLatin1String("S")) {
            c.st = texto(item, situacao);
            if (valor(item, aliquota) > Currency()) {
                // Uses the value already freed of substitution tax. With TPC_DIB 'S' the ICMS
                // still due after deferral leaves the base: 100.00 with ICMS of 18.00 gives 82.00,
                // and a rate of 1.65 gives 1.35.
                c.base = l.frete + l.valor - l.desconto + l.outras + l.acrescimo;
                if (texto(item, "TPC_DIB") == QLatin1String("S"))
                    c.base -= l.valorIcms;
                c.aliquota = valor(item, aliquota);
                c.valor = pct(c.base, c.aliquota);
            }
            // An export replaces what was just calculated with code 08 and zero amounts, so the
            // total gains nothing from it.
            if (m_cfop.startsWith(QLatin1Char('7')))
                c = Linha::Contribuicao{QStringLiteral("08"), {}, {}, {}, {}};
            total += c.valor;
        } else {
            c.st = m_modelo == QLatin1String("59") || remessa ? QStringLiteral("49")
                   : t(tributa) == QLatin1String("S")         ? QStringLiteral("99")
                                                              : t(situacaoOperacao);
            total = Currency();
        }
        return c;
    };
    l.pis = contribuicao("TPC_STP", "TPC_PIS", "OPC_PIT", "OPC_STP", m_somas.pis);
    l.cofins = contribuicao("TPC_STC", "TPC_CFS", "OPC_CFT", "OPC_STC", m_somas.cofins);
}

void TGeraNota::cfopItemLinha(const QVariantMap &item, const TNFe &nfe, Linha &l)
{
    const bool simples = m_regime == QLatin1String("1");
    l.cfopItem = nfe.ConfigCFOPItem(t("PRS_CFNF"), m_cfop, texto(item, "PRO_TER"), texto(item, "PRO_TRI"), l.aliquotaSt,
                                    texto(item, "NFS_CFO"), t("OPC_ICM"), t("CLI_ICM"), texto(item, "TRU_CSC"),
                                    texto(item, "TRU_CSN"), m_chaves.trocaCFOP401);
    // Can be done only now that the item's CFOP is known. The amounts of icmsLinha are already
    // settled, so this swaps the code and leaves them as they are.
    if (m_chaves.cst90Em5403 && !simples && l.cst.mid(1, 2) == QLatin1String("00")
        && l.cfopItem == QLatin1String("5403"))
        l.cst = l.cst.left(1) + QStringLiteral("90");

    // Substitution columns: what was withheld earlier for goods sold under 5405.
    l.colunaBaseSt = l.baseSt;
    l.colunaValorSt = l.valorSt;
    // The tax on these goods was withheld before, so the row shows the product's unit amounts
    // times the quantity: 20.00 of base for 3 pieces gives 60.00. They are information and stay
    // out of the totals, while tax calculated on this sale is summed.
    if (l.cfopItem == QLatin1String("5405")
        && (l.cst.mid(1, 2) == QLatin1String("60") || l.cst.mid(1, 3) == QLatin1String("500"))) {
        l.colunaBaseSt = (valor(item, "PRO_BST") * l.quantidade).roundTo(2);
        l.colunaValorSt = (valor(item, "PRO_SVS") * l.quantidade).roundTo(2);
    } else {
        m_somas.baseSt += l.colunaBaseSt;
        m_somas.st += l.colunaValorSt;
    }
}

// SUFRAMA: the ICMS that would have been due is exempted; only this line's amounts
// leave the note's totals.
void TGeraNota::suframaLinha(const QVariantMap &item, Linha &l, const QString &sfm, bool suframa)
{
    const bool simples = m_regime == QLatin1String("1");
    const QString origem = l.cst.left(1);
    if (!simples && (l.cst.mid(1, 2) == QLatin1String("00") || l.cst.mid(1, 2) == QLatin1String("40"))
        && (m_cfop == QLatin1String("6109") || m_cfop == QLatin1String("6110")) && suframa) {
        // Calculated first, because the base is erased a few lines below. A base of 100.00 at a
        // rate of 12 records 12.00 as exempted.
        l.icmsDesonerado = pct(l.baseIcms, l.aliquota);
        l.cst = origem + QStringLiteral("40");
        // icmsLinha added the line to the totals just when this flag was set, so the amounts may
        // be taken out under the same condition and no other.
        if (l.guardaIcms) {
            m_somas.baseIcms -= l.baseIcms;
            m_somas.icms -= l.valorIcms;
        }
        l.reducao = l.baseIcms = l.valorIcms = l.diferimento = l.valorDiferido = Currency();
        // Zone 'Z' in regime 3 also exempts PIS and COFINS; zone 'A' stops at the ICMS.
        if (m_regime == QLatin1String("3") && sfm == QLatin1String("Z")) {
            const Currency baseCont = l.frete + l.valor - l.desconto + l.outras + l.acrescimo;
            const auto desonera = [&](Linha::Contribuicao &c, const char *tributa, const char *aliquota,
                                      Currency &total, Currency &desonerado, Currency &totalDesonerado) {
                if (t(tributa) != QLatin1String("S"))
                    return;
                // The value leaves the note's total before the record is replaced, since the
                // replacement sets it to zero. The exempted amount is then worked out on the full
                // value, without taking ICMS out of the base.
                total -= c.valor;
                c = Linha::Contribuicao{QStringLiteral("06"), {}, {}, {}, {}};
                if (valor(item, aliquota) > Currency()) {
                    c.aliquota = valor(item, aliquota);
                    desonerado = pct(baseCont, c.aliquota);
                    totalDesonerado += desonerado;
                }
            };
            desonera(l.pis, "OPC_PIT", "TPC_PIS", m_somas.pis, l.pisDesonerado, m_somas.pisDesonerado);
            desonera(l.cofins, "OPC_CFT", "TPC_CFS", m_somas.cofins, l.cofinsDesonerado, m_somas.cofinsDesonerado);
        }
        m_somas.icmsDesonerado += l.icmsDesonerado;
    }
}

// Interstate sharing with the destination state.
void TGeraNota::partilhaLinha(Linha &l)
{
    const bool simples = m_regime == QLatin1String("1");
    if (l.partilha > Currency()) {
        // The settings of the series decide whether there is a base. Without one the line still
        // shows the rates and the share, with zero amounts.
        const Currency base = (t("DOF_PIC") == QLatin1String("S") && l.cfopItem.startsWith(QLatin1Char('6')))
                                      || t("DOF_PID") == QLatin1String("S")
                                  ? l.baseOperacao.roundTo(2)
                                  : Currency();
        const Currency valorFcp = pct(base, l.fcp);
        // With a base of 100.00, an internal rate of 18 and an interstate rate of 12 the
        // difference is 6.00; a share of 80 gives 4.80 to the destination and 1.20 to the origin.
        // The origin's part is found by subtraction, so the two add up to the difference to the
        // cent.
        const Currency diferenca = pct(base, l.aliquotaInterna - l.aliquotaInter);
        const Currency destino = (l.partilha / Currency(100) * diferenca).roundTo(2);
        const Currency origemPartilha = simples ? Currency() : diferenca - destino;
        l.vbcd = QVariant::fromValue(base);
        l.pfcp = QVariant::fromValue(l.fcp);
        l.piud = QVariant::fromValue(l.aliquotaInterna);
        l.pint = QVariant::fromValue(l.aliquotaInter);
        l.ppar = QVariant::fromValue(l.partilha);
        l.vfcp = QVariant::fromValue(valorFcp);
        l.viud = QVariant::fromValue(destino);
        // Regime 1 owes nothing to the origin state here, and the column stays null instead of
        // zero.
        if (!simples)
            l.viuo = QVariant::fromValue(origemPartilha);
        m_somas.fcp += valorFcp;
        m_somas.partilhaDestino += destino;
        m_somas.partilhaOrigem += origemPartilha;
    }
}

// Colour and size of a size line, with the size's marked bar code.
void TGeraNota::adicionalLinha(FbTransaction &transacao, const QVariantMap &item, bool porTamanho, Linha &l) const
{
    if (porTamanho) {
        // In a shop that lists sizes, an item without them still gets its colour here, but no size
        // text and no bar code.
        QString a = QStringLiteral("Cor: ") + texto(item, "COR_NOM");
        if (!l.nomeTamanho.isEmpty())
            a += QStringLiteral(" Tam: ") + l.nomeTamanho;
        l.adicional = a;
        if (!l.nomeTamanho.isEmpty()) {
            FbStatement st(transacao, QStringLiteral("select max(CBA_COD) as CBA_COD from CODIGOBARRAS "
                                                     "where CBA_PRO = :CBA_PRO and coalesce(CBA_TAM, 0) = "
                                                     ":CBA_TAM and CBA_EAN = :CBA_EAN"));
            st.setParam(QStringLiteral("CBA_PRO"), numero(item, "MOI_PRO"));
            st.setParam(QStringLiteral("CBA_TAM"), l.tamanho);
            st.setParam(QStringLiteral("CBA_EAN"), QStringLiteral("S"));
            st.execute();
            // An aggregate query returns a row even when nothing matches, with a null in it, so
            // the empty text has to be turned back into null.
            if (st.next())
                l.ean = nuloSeVazio(st.value(0).toString().trimmed());
        }
    }
}

// Writes the line as the steps left it and calculates nothing. m_codNotaGerada must already hold
// the header's code, since it ties the line to its note.
void TGeraNota::insereLinha(FbTransaction &transacao, const QVariantMap &item, const Linha &l) const
{
    QList<QPair<QString, QVariant>> c;
    const auto col = [&c](const char *nome, const QVariant &valor) { c.append({QLatin1String(nome), valor}); };
    const auto cur = [](Currency x) { return QVariant::fromValue(x); };
    col("NFI_COD", int(transacao.generatorValue(QStringLiteral("GEN_NFI_COD"))));
    col("NFI_NFS", m_codNotaGerada);
    col("NFI_DTE", Emissao);
    col("NFI_PRO", item.value(QStringLiteral("MOI_PRO")));
    col("NFI_PN1", item.value(QStringLiteral("PRO_NOM")).toString().left(60));
    col("NFI_PN2", QString());
    col("NFI_QTD", cur(l.quantidade));
    col("NFI_VLR", l.precoUnitario);
    col("NFI_TOT", cur(l.valor));
    col("NFI_VLF", cur(l.frete));
    col("NFI_DES", cur(l.desconto));
    col("NFI_ACR", cur(l.acrescimo));
    col("NFI_VLD", cur(l.outras));
    col("NFI_ICP", cur(l.aliquota));
    col("NFI_RED", cur(l.reducao));
    col("NFI_BAS", cur(l.baseIcms));
    col("NFI_ICV", cur(l.valorIcms));
    col("NFI_NSI", QStringLiteral("I"));
    col("NFI_CLF", QVariant());
    col("NFI_CST", l.cst);
    col("NFI_TIF", l.infoFiscal >= 1 ? QVariant(l.infoFiscal) : QVariant());
    col("NFI_UND", item.value(QStringLiteral("PRO_UND")));
    col("NFI_SIT", QStringLiteral("S"));
    col("NFI_ETQ", QStringLiteral("P"));
    col("NFI_STI", l.sti);
    col("NFI_IPP", cur(Currency()));
    col("NFI_IPB", cur(Currency()));
    col("NFI_IPV", cur(Currency()));
    col("NFI_STP", l.pis.st.isEmpty() ? QStringLiteral("99") : l.pis.st);
    col("NFI_PIB", cur(l.pis.base));
    col("NFI_PIP", cur(l.pis.aliquota));
    col("NFI_PIV", cur(l.pis.valor));
    col("NFI_STC", l.cofins.st.isEmpty() ? QStringLiteral("99") : l.cofins.st);
    col("NFI_COB", cur(l.cofins.base));
    col("NFI_COP", cur(l.cofins.aliquota));
    col("NFI_COV", cur(l.cofins.valor));
    col("NFI_CFO", l.cfopItem);
    col("NFI_MSC", l.modalidadeSt);
    col("NFI_SAS", cur(l.aliquotaSt));
    col("NFI_MVA", cur(l.margem));
    col("NFI_VUS", cur(Currency()));
    col("NFI_BST", cur(l.colunaBaseSt));
    col("NFI_SVS", cur(l.colunaValorSt));
    // Null tells a line without deferral apart from one whose deferred amount is zero.
    col("NFI_IDP", l.diferido ? cur(l.diferimento) : QVariant());
    col("NFI_IDV", l.diferido ? cur(l.valorDiferido) : QVariant());
    col("NFI_VBCD", l.vbcd);
    col("NFI_PFCP", l.pfcp);
    col("NFI_PIUD", l.piud);
    col("NFI_PINT", l.pint);
    col("NFI_PPAR", l.ppar);
    col("NFI_VFCP", l.vfcp);
    col("NFI_VIUD", l.viud);
    col("NFI_VIUO", l.viuo);
    col("NFI_ICMD", cur(l.icmsDesonerado));
    col("NFI_PISD", cur(l.pisDesonerado));
    col("NFI_COFD", cur(l.cofinsDesonerado));
    col("NFI_PDP", item.value(QStringLiteral("MOI_PDP")));
    col("NFI_PMO", item.value(QStringLiteral("MOI_PMO")));
    col("NFI_EIPI", l.eipi);
    col("NFI_IAD", l.adicional);
    col("NFI_EAN", l.ean);
    col("NFI_MOI", numero(item, "MOI_COD") >= 1 ? item.value(QStringLiteral("MOI_COD")) : QVariant());
    QStringList nomes, marcas;
    // The column list and the markers are built from the same entries as the values, as in the
    // header insert, so a new column needs one more call of col.
    for (const auto &[nome, valorColuna] : c) {
        nomes << nome;
        marcas << QLatin1Char(':') + nome;
    }
    FbStatement ins(transacao, QStringLiteral("insert into NOTAFISCALITENS (%1) values (%2)")
                                   .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
    for (const auto &[nome, valorColuna] : c)
        ins.setParam(nome, valorColuna);
    ins.execute();
}

// Finishes the note once the lines are stored: writes the sums of the second pass into the header,
// copies the instalments, adds the references and seals the lines with their digests. The digests
// come last, so that they are taken from the stored rows.
void TGeraNota::fechaNota(FbTransaction &transacao, const QList<QVariantMap> &parcelas)
{
    const int codigo = m_codNotaGerada;
    const Currency totalNota = m_totalNota;
    int qtdParcelas = int(parcelas.size());
    Currency totalParcelas;
    for (const QVariantMap &p : parcelas)
        totalParcelas += valor(p, "MOP_VLR");

    // Texts of the note's additional information.
    QVariant ob1, ob2, ob3, ob4, obs, ob9;
    bool trocaOb9 = false;
    if (!m_consumidor) {
        const QString situacao = t("MOV_SIT");
        // These two texts and the operation's own remark exclude each other: the remark is used
        // just when the Simples Nacional wording does not apply. The credit sentences are cut to
        // 60 characters each.
        if (m_regime == QLatin1String("1") && (situacao == QLatin1String("S") || situacao == QLatin1String("R"))) {
            ob1 = QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES");
            ob2 = QStringLiteral(" NACIONAL NAO GERA DIREITO A CREDITO FISCAL DE IPI.");
            if (m_somas.creditoSimples > Currency()) {
                ob3 = (QStringLiteral("PERMITE O CREDITO de ICMS no Valor de R$ ") +
                       FormatFloat(QStringLiteral("#,##0.00"), m_somas.creditoSimples).trimmed() + QLatin1Char(';'))
                          .left(60);
                ob4 = (QStringLiteral("CORRESP. A ALIQUOTA DE ") +
                       FormatFloat(QStringLiteral("#,##0.00"), valor(m_valores, "DOF_SFI")).trimmed() +
                       QStringLiteral("%, NOS TER. DO ART. 23 DA LC 123"))
                          .left(60);
            }
        } else if (!t("OPC_OBS").isEmpty()) {
            obs = v("OPC_OBS").toString();
        }
        if (m_somas.st > Currency()) {
            // Replaces the text that insereCabecalho stored in NFS_OB9, but only on a note with
            // substitution tax.
            ob9 = QStringLiteral("ICMS Retido por Substituição Tributária conforme RICMS/") + m_ufDestino;
            trocaOb9 = true;
        }
    }

    // The change: what was paid beyond the note.
    Currency troco = totalParcelas + m_totalDevolucoes - totalNota;
    // A sale paid with 120.00 for a note of 100.00 has a change of 20.00; payments below the note
    // give zero, not a negative change.
    if (troco < Currency())
        troco = Currency();
    if (m_chaves.parcelasSemTroco && troco > Currency()) {
        troco = Currency();
        totalParcelas = totalNota * int64_t(qtdParcelas);
    }

    {
        // NFS_TOP is lowered by the substitution tax because the lines were lowered by it:
        // products of 113.20 with 13.20 of tax end as 100.00, while the note total still includes
        // the tax. When there is no new text, NFS_OB9 is assigned to itself and so keeps the
        // header's text.
        FbStatement st(transacao, QStringLiteral(
            "update NOTAFISCAL set NFS_BAS = :BAS, NFS_ICM = :ICM, NFS_ICD = :ICD, NFS_FCP = :FCP, NFS_VID = :VID, "
            "NFS_VIO = :VIO, NFS_SBA = :SBA, NFS_SIC = :SIC, NFS_VTP = :VTP, NFS_VTC = :VTC, "
            "NFS_TOP = NFS_TOP - :mNFS_TOP, NFS_OB1 = :OB1, NFS_OB2 = :OB2, NFS_OB3 = :OB3, NFS_OB4 = :OB4, "
            "NFS_OB9 = %1, NFS_ICMD = :ICMD, NFS_PISD = :PISD, NFS_COFD = :COFD, NFS_TON = :TON, NFS_TRC = :TRC, "
            "NFS_OBS = :OBS, NFS_TICD = 'S' where NFS_COD = :COD")
                                      .arg(trocaOb9 ? QStringLiteral(":OB9") : QStringLiteral("NFS_OB9")));
        const auto cur = [](Currency x) { return QVariant::fromValue(x); };
        st.setParam(QStringLiteral("BAS"), cur(m_somas.baseIcms));
        st.setParam(QStringLiteral("ICM"), cur(m_somas.icms));
        st.setParam(QStringLiteral("ICD"), cur(m_somas.diferido));
        st.setParam(QStringLiteral("FCP"), nuloSeZero(m_somas.fcp));
        st.setParam(QStringLiteral("VID"), nuloSeZero(m_somas.partilhaDestino));
        st.setParam(QStringLiteral("VIO"), nuloSeZero(m_somas.partilhaOrigem));
        st.setParam(QStringLiteral("SBA"), cur(m_somas.baseSt));
        st.setParam(QStringLiteral("SIC"), cur(m_somas.st));
        st.setParam(QStringLiteral("VTP"), cur(m_somas.pis));
        st.setParam(QStringLiteral("VTC"), cur(m_somas.cofins));
        st.setParam(QStringLiteral("mNFS_TOP"), cur(m_somas.st));
        st.setParam(QStringLiteral("OB1"), ob1);
        st.setParam(QStringLiteral("OB2"), ob2);
        st.setParam(QStringLiteral("OB3"), ob3);
        st.setParam(QStringLiteral("OB4"), ob4);
        if (trocaOb9)
            st.setParam(QStringLiteral("OB9"), ob9);
        st.setParam(QStringLiteral("ICMD"), cur(m_somas.icmsDesonerado));
        st.setParam(QStringLiteral("PISD"), cur(m_somas.pisDesonerado));
        st.setParam(QStringLiteral("COFD"), cur(m_somas.cofinsDesonerado));
        // The buyer does not pay the exempted ICMS, PIS and COFINS, so they come off the note's
        // total here; m_totalNota itself keeps the amount before the exemption.
        st.setParam(QStringLiteral("TON"), cur(totalNota - m_somas.icmsDesonerado - m_somas.pisDesonerado -
                                                  m_somas.cofinsDesonerado));
        st.setParam(QStringLiteral("TRC"), cur(troco));
        st.setParam(QStringLiteral("OBS"), obs);
        st.setParam(QStringLiteral("COD"), codigo);
        st.execute();
    }

    // Instalments: the returned goods first, then the sale's, evened out over the note when
    // they do not cover it.
    const QString insereParcela = QStringLiteral(
        "insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_VLR, NFP_FPA, NFP_NFE, NFP_INT, NFP_CTC, "
        "NFP_BDC, NFP_AUT) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (m_totalDevolucoes > Currency()) {
        FbStatement st(transacao, insereParcela);
        const QVariantList valores = {codigo, 0, Relogio::hoje(), QVariant::fromValue(m_totalDevolucoes), 0,
                                      QStringLiteral("05"), QStringLiteral("2"), QVariant(), QVariant(), QVariant()};
        for (int i = 0; i < valores.size(); ++i)
            st.setParam(i, valores.at(i));
        st.execute();
    }
    const bool abaixo = totalParcelas + m_totalDevolucoes < totalNota;
    Currency parcelaIgual;
    // Prepared just when payments and note differ, and the count is tested first to avoid a
    // division by zero.
    if (qtdParcelas >= 1 && totalParcelas + m_totalDevolucoes != totalNota)
        parcelaIgual = divideCentavos(totalNota, qtdParcelas, true);
    int corrente = 1;
    for (const QVariantMap &p : parcelas) {
        QVariant nro;
        Currency vlr;
        if (abaixo) {
            nro = corrente;
            // Rows are renumbered from 1 with equal values, and the last one closes the sum: a
            // note of 100.00 in 3 instalments with a share of 33.33 gives 33.34 to the last.
            vlr = corrente == qtdParcelas ? totalNota - parcelaIgual * int64_t(qtdParcelas - 1) : parcelaIgual;
        } else {
            nro = p.value(QStringLiteral("MOP_NRO"));
            vlr = valor(p, "MOP_VLR").roundTo(2);
            const int nroParcelas = numero(p, "NROPARCELAS");
            // With the switch on, a row whose MOP_VLC exceeds the note is replaced by an equal
            // part of the note, so the stored instalments do not include the change.
            if (m_chaves.parcelasSemTroco && valor(p, "MOP_VLC").roundTo(2) > totalNota && nroParcelas >= 1) {
                const Currency parte = divideCentavos(totalNota, nroParcelas, true);
                vlr = corrente >= nroParcelas ? totalNota - parte * int64_t(nroParcelas - 1) : parte;
            }
        }
        const int fpa = numero(p, "MOP_FPA");
        // Codes 10 and 11 are stored as null, and negative codes, such as the -1 of the customer's
        // credit, as 0.
        const QVariant fpaNota = fpa == 10 || fpa == 11 ? QVariant() : QVariant(fpa < 0 ? 0 : fpa);
        const QVariantList valores = {codigo,
                                      nro,
                                      p.value(QStringLiteral("MOP_DTV")),
                                      QVariant::fromValue(vlr),
                                      fpaNota,
                                      nuloSeVazio(texto(p, "MOP_NFE")),
                                      p.value(QStringLiteral("MOP_INT")),
                                      numero(p, "MOP_CTC") >= 1 ? p.value(QStringLiteral("MOP_CTC")) : QVariant(),
                                      nuloSeVazio(texto(p, "MOP_BDC")),
                                      nuloSeVazio(texto(p, "MOP_AUT"))};
        FbStatement st(transacao, insereParcela);
        for (int i = 0; i < valores.size(); ++i)
            st.setParam(i, valores.at(i));
        st.execute();
        ++corrente;
    }

    // References: the coupon a note of a coupon sale covers, and the earlier note it refers to.
    int referencia = 0;
    // True for 5929 and 6929, the codes cfopDaNota gives to a note that covers a coupon or refers
    // to an earlier note. If no coupon row exists for the sale, no coupon reference is written.
    if (m_cfop.mid(1, 3) == QLatin1String("929")) {
        FbStatement r04(transacao, QStringLiteral("select first 1 R04_NFE, R04_COO, R04_DTE from RELATORIOR04 "
                                                  "where R04_MOV = :MOV"));
        r04.setParam(QStringLiteral("MOV"), Movimento.trimmed().toInt());
        r04.execute();
        if (r04.next()) {
            const QString serie = r04.value(0).toString();
            FbStatement r01(transacao, QStringLiteral("select max(R01_NSE) as R01_NSE from RELATORIOR01 where R01_NFE = :NFE"));
            r01.setParam(QStringLiteral("NFE"), serie.left(20));
            r01.execute();
            const QVariant sequencia = r01.next() ? r01.value(0) : QVariant();
            FbStatement ins(transacao, QStringLiteral("insert into NOTAFISCALREF (NFR_COD, NFR_NFS, NFR_ECF, NFR_COO, "
                                                      "NFR_FAB, NFR_DTA) values (?, ?, ?, ?, ?, ?)"));
            // The counter is raised as the reference is written, so the numbering starts at 1 and
            // has no gap when the coupon is missing.
            const QVariantList valores = {++referencia, codigo, sequencia, r04.value(1), serie, r04.value(2)};
            for (int i = 0; i < valores.size(); ++i)
                ins.setParam(i, valores.at(i));
            ins.execute();
        }
    }
    if (NFS_NFS >= 1) {
        FbStatement nota(transacao, QStringLiteral("select NFS_CHA from NOTAFISCAL where NFS_COD = :COD"));
        nota.setParam(QStringLiteral("COD"), NFS_NFS);
        nota.execute();
        // If the earlier note is not found, the note goes on without this reference.
        if (nota.next()) {
            // A note with both references numbers the second one 2, so both keep their key.
            FbStatement ins(transacao, QStringLiteral("insert into NOTAFISCALREF (NFR_COD, NFR_NFS, NFR_CHA) values (?, ?, ?)"));
            ins.setParam(0, ++referencia);
            ins.setParam(1, codigo);
            ins.setParam(2, nota.value(0));
            ins.execute();
        }
    }

    // Each line's integrity digest.
    QList<QPair<int, QString>> resumos;
    {
        // Read back from the database and not from memory, so the digest contains the number drawn
        // on insert and the values as the columns hold them. The order of the columns is the order
        // of the digest, so moving one changes the result.
        FbStatement st(transacao, QStringLiteral(
            "select NFI_COD, DOF_INF, NFS_DTE, PRO_CCP, NFI_PN1, NFI_QTD, NFI_UND, NFI_VLR, NFI_DES, NFI_ACR, NFI_TOT, "
            "NFI_CST, NFI_ICP, NFS_NRO, NFS_SER, NFS_CHA, coalesce(NFS_MOD, '01') as NFS_MOD from NOTAFISCAL "
            "join DOCUMENTOFISCAL on NFS_DOF = DOF_COD join NOTAFISCALITENS on NFI_NFS = NFS_COD "
            "join PRODUTO on PRO_COD = NFI_PRO where NFS_COD = :COD"));
        st.setParam(QStringLiteral("COD"), codigo);
        st.execute();
        while (st.next()) {
            QString r;
            // Starts at 1 because column 0 is the line's code, which serves to find the row again
            // and is not part of the digest.
            for (int i = 1; i < st.columnCount(); ++i) {
                const QVariant x = st.value(i);
                // Amounts get the same text whether the driver returns them as Currency or as
                // double: 12.50 enters as "12,5" either way. A null column adds nothing.
                if (x.typeId() == qMetaTypeId<Currency>())
                    r += textoValor(x.value<Currency>());
                else if (x.typeId() == QMetaType::QDate)
                    r += x.toDate().toString(QStringLiteral("dd/MM/yyyy"));
                else if (x.typeId() == QMetaType::Double)
                    r += textoValor(Currency::fromDouble(x.toDouble()));
                else
                    r += x.toString();
            }
            resumos.append({st.value(0).toInt(), CalculaMD5(r, true)});
        }
    }
    // The digests are collected first and written after the select has been closed, so the rows
    // are not changed while they are still being read.
    for (const auto &[nfi, resumo] : resumos) {
        FbStatement st(transacao, QStringLiteral("update NOTAFISCALITENS set NFI_MD5 = :MD5 where NFI_COD = :COD"));
        st.setParam(QStringLiteral("MD5"), resumo);
        st.setParam(QStringLiteral("COD"), nfi);
        st.execute();
    }
}
