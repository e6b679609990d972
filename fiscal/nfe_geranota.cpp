/*
 * Turns one stored sale into one inserted NOTAFISCAL row, working inside the caller's transaction
 * and committing nothing itself. The rows read first are merged into one map by column name, and
 * the later steps take their inputs from it through v() for the raw value and t() for trimmed
 * text. Operation, states, CFOP, amounts and price factor are then derived in that order, each
 * resting on the one before. Every refusal returns ahead of the insert, and the results stay in
 * members for the getters.
 */
#include "nfe_geranota.h"

#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>
#include <fiscal/documentofiscal.h>

#include <QtCore/QTime>

#include <type_traits>

namespace {

// Closes the refusals caused by settings or amounts; the leading line break puts it on a line of
// its own.
const QString kNaoGerou = QStringLiteral("\r\nNão foi possível gerar a nota fiscal.");

// Null, empty and non-numeric values all come back as 0, so the callers' tests "< 1" and ">= 1"
// mean "not set" and "set". "12" gives 12, "2.5" gives 0.
int inteiro(const QVariant &valor)
{
    bool ok = false;
    const int n = valor.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

Currency dinheiro(const QVariant &valor) { return Currency::fromVariant(valor); }

// Every value of the first row of a statement, by column name.
void guardaLinha(FbStatement &st, QVariantMap &destino)
{
    // Insert replaces an existing key: when two statements return a column of the same name, the
    // later one wins. The statement must already stand on a row.
    const QList<FbColumn> colunas = st.columns();
    for (int i = 0; i < colunas.size(); ++i)
        destino.insert(colunas.at(i).name, st.value(i));
}

// The digest's text of an amount, as the station writes a number: decimal comma, no trailing zeros.
QString textoValor(Currency valor)
{
    // The loop ends once the point is gone, so zeros of the whole part survive: 1250.5000 becomes
    // "1250,5" and 100.0000 becomes "100".
    QString s = QString::number(valor.toDouble(), 'f', 4);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Swaps a CFOP by exact match and stops at the first pair that fits, so swaps never chain within
// one call. A code outside the pairs comes back unchanged.
QString cabecaCfop(const QString &cfop, std::initializer_list<std::pair<const char *, const char *>> trocas)
{
    for (const auto &[de, para] : trocas)
        if (cfop == QLatin1String(de))
            return QLatin1String(para);
    return cfop;
}

// Customer columns that are emptied and refilled together when the recipient is replaced. A
// customer column added to the sale's select but not here would keep the value of the sale's own
// customer.
const char *const kColunasCliente[] = {"CLI_INM", "CLI_ICM", "CLI_INE", "CLI_ICF", "CLI_EEN", "CLI_ENU",
                                       "CLI_ECP", "CLI_EBA", "CLI_EMU", "CLI_ECE", "CLI_ISF", "CLI_ECN",
                                       "CLI_EMN", "CLI_EIN", "CLI_EPA", "CLI_EEM", "CLI_EDD", "CLI_EFO",
                                       "CLI_OSF", "CLI_GNF", "MUN_EST", "MUN_SFM"};

} // namespace

// Dates and time are taken when the object is made, not when the note is generated, so an object
// kept for a while needs them set again.
TGeraNota::TGeraNota(dodedadorezevSoap *webService)
    : Emissao(QDate::currentDate()), Saida(QDate::currentDate()),
      Hora(QTime::currentTime().toString(QStringLiteral("HH:mm"))), m_webService(webService)
{
}

Result<int> TGeraNota::GeraCabecalho(FbTransaction &transacao)
{
    // Wipes what an earlier call left: a row not found now must not fall back on old values, and
    // after a refusal CodNotaGerada() answers 0.
    m_valores.clear();
    m_codNotaGerada = 0;
    m_modNotaGerada.clear();
    const int dof = DocFiscal.trimmed().toInt();
    const int mov = Movimento.trimmed().toInt();

    // The issuer series with its municipality and state row.
    {
        // The outer joins keep the series even without a matching municipality. The state is
        // renamed UF_EMITENTE because the customer's MUN_EST lands in the same map.
        FbStatement st(transacao, QStringLiteral(
            "select DOF_MOD, DOF_SER, DOF_SUB, DOF_OSF, DOF_SFI, DOF_ERC, DOF_INF, MUN_EST as UF_EMITENTE, EST_VPI "
            "from DOCUMENTOFISCAL left outer join MUNICIPIO on MUN_COD = DOF_MUN "
            "left outer join ESTADO on EST_SIG = MUN_EST where DOF_COD = :DOF"));
        st.setParam(QStringLiteral("DOF"), dof);
        st.execute();
        if (st.next())
            guardaLinha(st, m_valores);
    }
    const QString modelo = t("DOF_MOD");
    // Both models count as consumer notes: they take the recipient from the caller, even an empty
    // one, and have the issuer's state as destination.
    const bool consumidor = modelo == QLatin1String("65") || modelo == QLatin1String("59");
    const QString ufEmitente = t("UF_EMITENTE");
    const QString osf = t("DOF_OSF");
    // "N" gives 3, "S" gives 2, and every other value, an empty one included, gives 1. It is
    // stored in NFS_REG.
    const QString regime = osf == QLatin1String("N") ? QStringLiteral("3")
                           : osf == QLatin1String("S") ? QStringLiteral("2")
                                                       : QStringLiteral("1");
    const bool revenda = t("DOF_ERC") == QLatin1String("S");

    // The sale, its seller and customer, and the customer credit it used.
    {
        // Outer joins again, so a sale without customer, municipality or seller is still read.
        // CREDITO_DEV is the value of one instalment with payment form -1, or 0 when there is
        // none.
        FbStatement st(transacao, QStringLiteral(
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
    if ((!CLI_TPC.isEmpty() && !CLI_INC.isEmpty()) || consumidor) {
        // Emptied before the lookup, so that a recipient who is not registered leaves blanks
        // instead of the data of the sale's customer.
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
            // Overwrites the full value the loop has just copied with its first 20 characters.
            m_valores.insert(QStringLiteral("CLI_INM"), cli.FieldByName(QStringLiteral("CLI_INM"))->AsString().left(20));
        }
        // Forces the recipient to be a non-contributor whatever the registration says, which makes
        // the issuer's state the taxation state further down. Model 59 is not included and keeps
        // the registered values.
        if (modelo == QLatin1String("02") || modelo == QLatin1String("65")) {
            m_valores.insert(QStringLiteral("CLI_ICM"), QStringLiteral("N"));
            m_valores.insert(QStringLiteral("CLI_ICF"), QStringLiteral("1"));
        }
    }

    // The settings rows, read afresh for each note.
    {
        // Kept apart because PROPRIEDADE holds the first group in PRP_INT and the second in
        // PRP_CHA.
        static const char *const inteiros[] = {"PRS_OPV", "PRS_OAC", "PRS_OPR", "PRS_AAMB"};
        static const char *const letras[] = {"PRS_CFC",  "PRS_DTNF", "PRS_DAN",  "PRS_MNF",  "PRS_CFNF", "PRS_TPPL",
                                             "PRS_TDPP", "PRS_ARNF", "PRS_ONDC", "PRS_GCDN", "PRS_AGST"};
        QStringList partes;
        for (const char *k : inteiros)
            partes << QStringLiteral("(select PRP_INT from PROPRIEDADE where PRP_COD = '%1') as %1").arg(QLatin1String(k));
        for (const char *k : letras)
            partes << QStringLiteral("(select PRP_CHA from PROPRIEDADE where PRP_COD = '%1') as %1").arg(QLatin1String(k));
        // RDB$DATABASE has exactly one row, so all settings arrive as columns of a single row; a
        // setting that does not exist is null and reads as 0 or "".
        FbStatement st(transacao, QStringLiteral("select ") + partes.join(QStringLiteral(", ")) +
                                      QStringLiteral(" from RDB$DATABASE"));
        st.execute();
        if (st.next())
            guardaLinha(st, m_valores);
        // A customer's own non-zero CLI_GNF takes precedence over the general PRS_AGST. It has to
        // follow the settings read, which would otherwise overwrite it.
        if (const int gnf = inteiro(v("CLI_GNF")))
            m_valores.insert(QStringLiteral("PRS_AGST"), QString::number(gnf));
    }

    // A sale has one note, unless the new one refers to an earlier one.
    bool notaExistente = false;
    {
        // There is no filter on the note's status, so a note in any status counts as existing.
        FbStatement st(transacao, QStringLiteral("select first 1 NFS_COD from NOTAFISCAL where NFS_MOV = :MOV"));
        st.setParam(QStringLiteral("MOV"), mov);
        st.execute();
        notaExistente = st.next();
    }
    if (notaExistente && NFS_NFS < 1)
        return Failure(QStringLiteral("Esta venda já possui Nota Fiscal gerada, favor verificar! "));

    // The commercial operation.
    const QString situacao = t("MOV_SIT");
    int operacao = 0;
    // The caller's operation comes first and skips the checks of the settings. Otherwise status
    // "R" needs PRS_OPR and any other sale needs PRS_OPV.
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
        // PRS_OAC replaces the sale operation when no item has a status other than 'V'. "is
        // distinct from" also counts a null status as different, which "<>" would not.
        if (inteiro(v("PRS_OAC")) >= 1) {
            FbStatement st(transacao, QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_MOV = :MOV "
                                                     "and MOI_SIT is distinct from 'V'"));
            st.setParam(QStringLiteral("MOV"), mov);
            st.execute();
            if (st.next() && st.value(0).toInt() == 0)
                operacao = inteiro(v("PRS_OAC"));
        }
    }
    {
        // If the operation has no row, the OPC_ values stay empty and the CFOP check below refuses
        // the note, unless a reference or the sale's origin supplies a code.
        FbStatement st(transacao, QStringLiteral("select OPC_COD, OPC_CFO, OPC_CFF, OPC_CFX, OPC_ICM from "
                                                 "OPERACAOCOMERCIAL where OPC_COD = :OPC"));
        st.setParam(QStringLiteral("OPC"), operacao);
        st.execute();
        if (st.next())
            guardaLinha(st, m_valores);
    }
    const QString icmsOperacao = t("OPC_ICM");
    const QString ufCliente = t("MUN_EST");
    const QString contribuinte = t("CLI_ICM");

    // Destination and taxation states.
    if (consumidor) {
        m_ufDestino = ufEmitente;
    } else {
        // A non-contributor from another state who buys in person is treated as buying in the
        // issuer's state, provided EST_VPI and OPC_ICM are both "S". With issuer SP and customer
        // MG, Indicador 0 gives SP and Indicador 1 gives MG. A foreign customer needs only
        // OPC_ICM.
        const bool presencialOutroEstado = t("EST_VPI") == QLatin1String("S") && icmsOperacao == QLatin1String("S") &&
                                           Indicador == 0 && ufCliente != QLatin1String("EX") &&
                                           contribuinte == QLatin1String("N");
        const bool presencialExterior = icmsOperacao == QLatin1String("S") && Indicador == 0 &&
                                        ufCliente == QLatin1String("EX") && contribuinte == QLatin1String("N");
        m_ufDestino = presencialOutroEstado || presencialExterior ? ufEmitente : ufCliente;
    }
    // Only a contributor is taxed by the destination; for everyone else, a blank CLI_ICM included,
    // the issuer's state applies.
    m_ufTributacao = contribuinte == QLatin1String("S") ? m_ufDestino : ufEmitente;

    // The note CFOP.
    const bool referencia = inteiro(v("MOV_ECF")) >= 1 || NFS_NFS >= 1;
    const int origemVenda = inteiro(v("MOV_ORI"));
    QString cfop;
    // Within the state the later tests win over the earlier ones: 5101 becomes 5102 for a
    // reseller, then 5929 if there is a reference, and origin 5 or 6 replaces even that. The
    // interstate branch keeps the same order; the foreign one has only the reseller swap.
    if (m_ufDestino == ufEmitente || consumidor) {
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
        // "S" applies the swap to CPF customers only, "T" to every non-contributor. It runs after
        // the reseller swap, so 6101 can go to 6102 and from there to 6108.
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
    if (cfop.isEmpty())
        return Failure(QStringLiteral("CFOP não configurado na operação comercial!") + kNaoGerou);
    // Comes last, so it sees only codes that are still 6101 or 6102. One already changed to 6108
    // or 6929 stays as it is.
    const QString sfm = t("MUN_SFM");
    if (!t("CLI_ISF").isEmpty() && (sfm == QLatin1String("Z") || sfm == QLatin1String("A")))
        cfop = cabecaCfop(cfop, {{"6101", "6109"}, {"6102", "6110"}});
    m_cfop = cfop;

    // Surcharge, discount and the price factor that spreads them into the prices.
    const Currency cem = Currency::fromDouble(100);
    // The share of the sale that goes on the note. With PercDesconto 20 it is 80, and a surcharge
    // of 10.00 becomes 8.00.
    const Currency parte = cem - PercDesconto;
    m_acrescimo = (dinheiro(v("MOV_ACR")) * parte / cem).roundTo(2);
    Currency baseDesconto = dinheiro(v("MOV_DES")) + dinheiro(v("MOV_DSP")) + dinheiro(v("MOV_DAD")) +
                            dinheiro(v("MOV_CSB"));
    // Returns and customer credit join the discount only if their settings say so. They are added
    // before the percentage is applied, so the whole sum is rounded once.
    if (t("PRS_DTNF") == QLatin1String("D"))
        baseDesconto += dinheiro(v("MOV_DEV"));
    if (t("PRS_GCDN") == QLatin1String("S"))
        baseDesconto += dinheiro(v("CREDITO_DEV"));
    m_desconto = (baseDesconto * parte / cem).roundTo(2);
    // Stays 1 unless PRS_DAN is "1" and there is something to spread. A sale of 200.00 with
    // surcharge 10.00 and discount 30.00 gives 1 + (10 - 30) / 200 = 0.9.
    m_fatorPreco = 1;
    if (t("PRS_DAN") == QLatin1String("1") && (m_acrescimo > Currency() || m_desconto > Currency())) {
        const double base = (dinheiro(v("MOV_TOP")) * parte / cem).toDouble();
        // A sale of no value has nothing to spread the amounts over: refused like a discount
        // that takes it all.
        m_fatorPreco = base > 0 ? 1 + (m_acrescimo - m_desconto).toDouble() / base : 0;
    }
    // Compared with a small tolerance because the factor is a double: a discount equal to the sale
    // may leave a tiny remainder instead of exactly 0. Negative factors are refused here too.
    if (m_fatorPreco <= 1e-9)
        return Failure(QStringLiteral("Desconto/Devolução igual ou superior ao valor da venda!") + kNaoGerou);

    // Header amounts; the item pass gives the products' sums.
    const Currency valorProdutos = m_totalProdutos + m_acrescimo - m_desconto - m_diferencaPauta - m_totalDescontoItens;
    const Currency totalNota = valorProdutos + ValorFrete;

    // The carrier.
    QVariantMap transp;
    // Without a carrier, or with a code that is not found, the map stays empty and the carrier
    // columns are stored as null.
    if (Transportador >= 1) {
        TSQLQuery q(transacao.database());
        q.SetTransaction(&transacao);
        if (locateSqlBound(QStringLiteral("TRANSPORTADORA left join MUNICIPIO on MUN_COD = TSP_MUN"), q,
                           {QStringLiteral("TSP_COD")}, {Transportador})) {
            for (const char *c : {"TSP_RAZ", "TSP_INF", "TSP_END", "TSP_MUN", "TSP_INE", "MUN_NOM", "MUN_EST"})
                transp.insert(QLatin1String(c), q.FieldByName(QLatin1String(c))->Value());
        }
    }
    // Blank text is stored as null; any other text keeps its surrounding spaces.
    const auto textoOuNulo = [](const QVariant &valor) {
        const QString s = valor.toString();
        return s.trimmed().isEmpty() ? QVariant() : QVariant(s);
    };

    // This changes the caller's own field, so a second call on the same object starts with "P".
    if (CodigoPauta >= 1 && (Pauta == QLatin1String("A") || Pauta == QLatin1String("V")))
        Pauta = QStringLiteral("P");
    // 0 asks for automatic numbering. Only model 02 can bring its own number, and a NumNF of 0
    // there is numbered automatically as well.
    const int numero = modelo == QLatin1String("02") ? NumNF : 0;
    static const char *const indicadores[] = {"1", "2", "3", "9"};
    // Maps positions 0 to 3 to the codes stored in NFS_IPC; an index outside that range stores
    // null.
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
    // A null number here also goes into the customer lookup and the digest below, as empty text,
    // so both follow what NFS_INC stores.
    QVariant inc = v("MOV_INC");
    if ((consumidor && inc.toString().trimmed().isEmpty()) ||
        (modelo == QLatin1String("59") && NotaFiscalPaulista.trimmed().isEmpty()))
        inc = QVariant();
    // A delivery street of fewer than two characters counts as no address, so a lone "." does not
    // bring the whole block in.
    const bool comEndereco = t("CLI_EEN").size() >= 2;
    QVariant ob8 = textoOuNulo(Obs8), ob9 = textoOuNulo(Obs9);
    // A price-table difference takes over both lines, replacing the caller's Obs8 and Obs9.
    if (m_diferencaPauta > Currency()) {
        ob8 = QStringLiteral("DESCONTO CONCEDIDO POR MOTIVO DE");
        ob9 = QStringLiteral("PROMOCAO DE QUEIMA DE SALDO DE ESTOQUE");
    }
    const int ecf = inteiro(v("MOV_ECF"));
    const QString vendedor = t("FUN_NOM");

    // The series number is brought in step with the cloud before the trigger takes the next one.
    if (numero == 0) {
        TDocumentoFiscal documento(transacao, m_webService);
        documento.Sistema = tipoSistema::tsPDV;
        documento.CodigoDocumento = dof;
        if (!documento.AtualizaNumeroAtual())
            return Failure(QString());
    }

    // Taken after the last refusal, because a Firebird generator does not go back on rollback and
    // each refused note would leave a gap in the codes.
    const int codigo = int(transacao.generatorValue(QStringLiteral("GEN_NFS_COD")));
    QList<QPair<QString, QVariant>> c;
    // Currency is a class of its own and has to be wrapped with fromValue; the other types convert
    // to QVariant directly.
    const auto col = [&c](const char *nome, const auto &valor) {
        if constexpr (std::is_same_v<std::decay_t<decltype(valor)>, Currency>)
            c.append({QLatin1String(nome), QVariant::fromValue(valor)});
        else
            c.append({QLatin1String(nome), QVariant(valor)});
    };
    col("NFS_COD", codigo);
    col("NFS_ORI", origem);
    // For an ordinary sale this is the code of the row read, which may be PRS_OAC instead of
    // PRS_OPV.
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
    // Drops the colon by position: "14:35" is stored as "1435". Hora must therefore keep two
    // digits on each side.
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
    col("NFS_NRP", 0);
    col("NFS_CEN", t("MOV_FPA") == QLatin1String("1") ? QStringLiteral("S") : QStringLiteral("N"));
    col("NFS_ACR", m_acrescimo);
    // Holds the same three deductions that were subtracted in valorProdutos, so NFS_DES and
    // NFS_TOP agree.
    col("NFS_DES", m_desconto + m_diferencaPauta + m_totalDescontoItens);
    col("NFS_INM", textoOuNulo(v("CLI_INM")));
    col("NFS_VFC", Currency());
    col("NFS_VFS", Currency());
    // Only the first note is tied to the sale. A further one leaves NFS_MOV null and points to the
    // earlier note through NFS_NFS.
    col("NFS_MOV", notaExistente ? QVariant() : QVariant(mov));
    col("NFS_VLD", Currency());
    col("NFS_TOS", Currency());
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
    // Note column and its customer source. The suffixes match except for NFS_EMA, which is filled
    // from CLI_EEM.
    static const char *const entrega[][2] = {
        {"NFS_EEN", "CLI_EEN"}, {"NFS_ENU", "CLI_ENU"}, {"NFS_ECP", "CLI_ECP"}, {"NFS_EBA", "CLI_EBA"},
        {"NFS_EMU", "CLI_EMU"}, {"NFS_ECE", "CLI_ECE"}, {"NFS_ECN", "CLI_ECN"}, {"NFS_EMN", "CLI_EMN"},
        {"NFS_EIN", "CLI_EIN"}, {"NFS_EPA", "CLI_EPA"}, {"NFS_EMA", "CLI_EEM"}, {"NFS_EDD", "CLI_EDD"},
        {"NFS_EFO", "CLI_EFO"}};
    for (const auto &par : entrega) {
        QVariant valor;
        // With an address the customer's columns are copied, a house number of 0 becoming null.
        // Without one everything is null except NFS_EPA, which is set to 1.
        if (comEndereco) {
            valor = v(par[1]);
            if (qstrcmp(par[0], "NFS_ENU") == 0 && inteiro(valor) == 0)
                valor = QVariant();
        } else if (qstrcmp(par[0], "NFS_EPA") == 0) {
            valor = 1;
        }
        col(par[0], valor);
    }
    col("NFS_NFS", NFS_NFS >= 1 ? QVariant(NFS_NFS) : QVariant());

    // The header digest: series document, issue date, amounts, typing status, customer, number,
    // series, an empty key and the model.
    QString razao;
    {
        FbStatement st(transacao, QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = :TIP and CLI_INF = :INF"));
        st.setParam(QStringLiteral("TIP"), v("MOV_TPC").toString());
        st.setParam(QStringLiteral("INF"), inc.toString());
        st.execute();
        if (st.next())
            razao = st.value(0).toString();
    }
    // The parts are joined without separators, so their order and number format belong to the
    // digest. Discount 5, surcharge 0 and total 95.5 contribute "5095,5", followed by the fixed
    // "1". The number is 0 when it is still to be assigned.
    const QString resumo = t("DOF_INF") + Emissao.toString(QStringLiteral("dd/MM/yyyy")) +
                           textoValor(m_desconto + m_diferencaPauta + m_totalDescontoItens) + textoValor(m_acrescimo) +
                           textoValor(totalNota) + QStringLiteral("1") + razao + inc.toString() +
                           QString::number(numero) + t("DOF_SER") + QString() + modelo;
    col("NFS_MD5", CalculaMD5(resumo, true));
    col("NFS_PAT", CodigoPauta >= 1 ? QVariant(CodigoPauta) : QVariant());

    // Names and markers come from the same list, so a new column takes a single col() call; each
    // name may appear only once.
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

    // Set after the insert has run, so if it throws the getters still answer "no note".
    m_codNotaGerada = codigo;
    m_modNotaGerada = modelo;
    return codigo;
}
