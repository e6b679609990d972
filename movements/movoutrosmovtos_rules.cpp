/*
 * Saves, loads and deletes the stock movements that are not ordinary sales, together with their
 * cash entry, their lines and the products they touch. A record starts in Novo or Carrega, passes
 * VerificaAlteracao before it is edited, and goes to Grava, which replaces the cash entry, header
 * and lines in one transaction; Exclui undoes a stored movement the same way. Both writers note
 * which product digests matched before their first write and renew just those after the last one,
 * so that order must be kept. The till date, period and entry code held in the header link a
 * movement to its cash entry and to a sale. The rest are small lookups for the screen, where a
 * missing row comes back as an empty value, nullopt or 0.
 */
#include <movements/movoutrosmovtos_rules.h>
#include <platform/relogio.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/checkdigits.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <core/sqlcomando.h>
#include <core/transactionguard.h>
#include <sale/movvenda_itens.h>

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace {

// MOVIMENTO.MOV_OBS
constexpr int kTamanhoObservacao = 200;

// The column of a size position counted from 1, padded to two digits: position 3 gives MOI_Q03 and
// 14 gives MOI_Q14. The zero-based MOI_Q array is therefore one behind these names.
QString qtdItem(int posicao)
{
    return QStringLiteral("MOI_Q%1").arg(posicao, 2, 10, QLatin1Char('0'));
}

// The product row's digest and the one it has stored.
struct TDigestoOutros {
    QString atual, gravado;
};

// Computes the digest from the row as this transaction sees it, so a call after an update includes
// that update. PRO_QTD and PRO_VLR are among the hashed columns, which is why a stock or price
// change makes the stored digest stale. A missing product gives two empty strings, and a null
// PRO_MD5 reads as empty.
TDigestoOutros digestoOutros(FbTransaction &tr, int PRO_COD)
{
    FbStatement st(tr, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                      "PRO_DEM, PRO_MD5 from PRODUTO where PRO_COD = ?"));
    st.setParam(0, PRO_COD);
    st.execute();
    if (!st.next())
        return {};
    return {TMovVendaItens::DigestoProduto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5),
                                           st.value(6), st.value(7), st.value(8).toDateTime()),
            st.isNull(9) ? QString() : st.value(9).toString().trimmed()};
}

// The digests that matched their rows before the write, to follow the rows after it.
QHash<int, bool> digestosAntes(FbTransaction &tr, const QSet<int> &produtos)
{
    QHash<int, bool> r;
    for (int p : produtos) {
        const TDigestoOutros d = digestoOutros(tr, p);
        // An empty computed digest must not count as a match: for a missing product both strings
        // are empty and would compare equal.
        r.insert(p, !d.atual.isEmpty() && d.atual == d.gravado);
    }
    return r;
}

// Must run after the last write to the products and before the commit, because it recomputes from
// the current row. A product whose digest did not match beforehand is skipped, so its mismatch
// stays visible instead of being covered by a fresh digest.
void atualizaDigestos(FbTransaction &tr, const QHash<int, bool> &antes)
{
    for (auto it = antes.begin(); it != antes.end(); ++it) {
        if (!it.value())
            continue;
        Sql::executa(tr, QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = ?"),
                     {digestoOutros(tr, it.key()).atual, it.key()});
    }
}

} // namespace

// Turns a percentage of the products total into money: 3.5 of 120.00 gives 420 / 100 = 4.20.
// PercentualDoValor is the way back, but both round to two places, so a round trip may differ in
// the last digit.
Currency ValorDoPercentual(Currency percentual, Currency MOV_TOP)
{
    return (percentual * MOV_TOP / 100).roundTo(2);
}

// Multiplies before dividing, so the rounding comes last: 25.00 of 200.00 is 2500 / 200 = 12.50.
Currency PercentualDoValor(Currency valor, Currency MOV_TOP)
{
    // Without products a value has no share of them.
    if (MOV_TOP.isZero())
        return Currency();
    return (valor * 100 / MOV_TOP).roundTo(2);
}

// Joins PRS_COD in three digits, the till date as day, month and four-digit year, MOV_PEF without
// padding and MOV_MCF in four digits, then appends the modulo 11 check. PRS_COD 7, period 2 and
// entry 31 give 007, the eight date digits, 2 and 0031. The widths are minimums, so a larger
// number lengthens the code. Without a till date there is no cash entry to identify and the result
// is empty.
QString CodigoDVOutrosMovtos(int PRS_COD, const TMovimentoOutros &m)
{
    if (!m.MOV_DTF.isValid())
        return QString();
    const QString codigo = QStringLiteral("%1").arg(PRS_COD, 3, 10, QLatin1Char('0'))
                           + m.MOV_DTF.toString(QStringLiteral("ddMMyyyy")) + QString::number(m.MOV_PEF)
                           + QStringLiteral("%1").arg(m.MOV_MCF, 4, 10, QLatin1Char('0'));
    return codigo + DigitoModulo11(codigo, true);
}

// The cash entry type and history by movement kind, used by Grava. A kind outside the list gets a
// default entry with no history text.
TLancamentoOutrosMovtos LancamentoOutrosMovtos(int mot)
{
    switch (mot) {
    case 3: return {9, QStringLiteral("ENTRADA POR TRANSFERENCIA")};
    case 4: return {10, QStringLiteral("SAIDA POR TRANSFERENCIA")};
    case 5: return {11, QStringLiteral("OUTRAS ENTRADAS (ESTOQUE)")};
    case 6: return {12, QStringLiteral("OUTRAS SAIDAS (ESTOQUE)")};
    case 8: return {16, QStringLiteral("DEVOLUCAO DE VENDA")};
    default: return {};
    }
}

// The history written over the cash entry when Exclui reverses it. The sequence is padded to six
// digits, so 42 ends the text as 000042; Exclui cuts the whole to 50 characters.
QString HistoricoExclusaoOutrosMovtos(int mot, int seq)
{
    const QString n = QStringLiteral("%1").arg(seq, 6, 10, QLatin1Char('0'));
    switch (mot) {
    case 3: return QStringLiteral("ENTRADA POR TRANFERENCIA. NRO: ") + n;
    case 4: return QStringLiteral("SAIDA POR TRANSFERENCIA NRO: ") + n;
    case 5: return QStringLiteral("OUTRAS ENTRADAS NRO: ") + n;
    case 6: return QStringLiteral("OUTRAS SAIDAS NRO: ") + n;
    case 8: return QStringLiteral("DEVOLUCAO DE VENDA NRO: ") + n;
    // Movements of other kinds reach this screen only through a caller's restriction.
    default: return QStringLiteral("ESTORNO DE MOVIMENTO NRO: ") + n;
    }
}

TMovOutrosMovtosRules::TMovOutrosMovtosRules(TFrmDM &dm, DmRules &regras, int tipo)
    : m_dm(dm), m_regras(regras), m_tipo(tipo)
{
}

// A text setting without surrounding blanks, so that the one-letter comparisons in the callers
// also hold for a padded column.
QString TMovOutrosMovtosRules::propriedade(const char *c) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(c)).trimmed();
}

// Builds an unsaved record: MOV_COD is left unset, which is how Grava tells an insert from an
// update. Nothing is written to the database here.
TMovimentoOutros TMovOutrosMovtosRules::Novo(bool atacado) const
{
    TMovimentoOutros m;
    m.MOV_MOT = m_tipo;
    m.MOV_DTE = Relogio::hoje();
    m.MOV_APC = QStringLiteral("N");
    m.MOV_VAV = atacado ? QStringLiteral("A") : QStringLiteral("V");
    // Kinds 3, 5 and 8 bring stock in and get 'E'; any other kind gets 'S'. Grava copies this
    // letter to MOI_SIT of each line, so header and lines agree on the direction.
    const bool entrada = m_tipo == 3 || m_tipo == 5 || m_tipo == 8;
    m.MOV_SIT = entrada ? QStringLiteral("E") : QStringLiteral("S");
    m.MOV_TIC = m_tipo == 3 || m_tipo == 4 ? QStringLiteral("3") : QStringLiteral("1");
    if (m_tipo == 5)
        m.MOV_DOM = QStringLiteral("1");
    else if (m_tipo == 6)
        m.MOV_DOM = QStringLiteral("3");
    if (m_tipo == 8)
        m.MOV_FPA = QStringLiteral("1");
    m.MOV_TPC = QStringLiteral("CNPJ");
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    // This number is only a preview for the screen, since another station can save a movement of
    // the same kind first. Grava reads the definitive MOV_SEQ back from the row after writing it.
    m.MOV_SEQ = Sql::linha(tr, QStringLiteral("select coalesce(max(MOV_SEQ), 0) + 1 from MOVIMENTO where MOV_MOT = ?"),
                           {m_tipo})
                    .value(0)
                    .toInt();
    // The employee is filled in from the open till when it has one; with the till closed the field
    // keeps its default and can still be chosen.
    const OpenTill caixa = readOpenTill(tr);
    if (caixa.aberto && caixa.CXA_FUN > 0)
        m.MOV_FUN = caixa.CXA_FUN;
    return m;
}

// A return belongs to a sale when a movement of kind 1 carries the same till date, period and
// entry code, meaning both share one cash entry. Changing or deleting the return alone would break
// that shared entry, so VerificaAlteracao and Exclui refuse. A movement without a till date has no
// entry to share.
bool TMovOutrosMovtosRules::vinculadaVenda(const TMovimentoOutros &m)
{
    if (!m.MOV_DTF.isValid())
        return false;
    return Sql::linha(m_dm.Conexao().readTransaction(),
                      QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF = ? "
                                     "and MOV_PEF = ? and MOV_MCF = ?"),
                      {m.MOV_DTF, m.MOV_PEF, m.MOV_MCF})
               .value(0)
               .toInt()
           > 0;
}

// Decides whether a loaded movement may be edited, and how far. A Failure with an empty text still
// refuses; it just brings no message of its own. limitada is cleared first so that a value from an
// earlier call cannot survive.
Result<> TMovOutrosMovtosRules::VerificaAlteracao(TMovimentoOutros &m)
{
    m.limitada = false;
    const OpenTill caixa = openTillFrom(m_dm.CDSCaixa());
    // A closed till counts as a different one. An entry of kind 5 without an invoice then stays
    // open for editing in the limited mode, where Grava stores only MOV_NTF. This test has to
    // precede the till checks below, which could refuse the same movement.
    const bool outroCaixa = !caixa.aberto || m.MOV_DTF != caixa.CXA_DTA || m.MOV_PEF != caixa.CXA_PER;
    if (outroCaixa && m.MOV_MOT == 5 && m.NFS_NRO <= 0) {
        m.limitada = true;
        return {};
    }
    if (!m_regras.ValidaCaixaMovimento(m_dm.CDSCaixa(), true, m.MOV_DTE))
        return Failure(QString());
    if (caixa.aberto && (m.MOV_DTF != caixa.CXA_DTA || m.MOV_PEF != caixa.CXA_PER))
        return Failure(QStringLiteral("Permitido Alteração somente para Lançamento Originado do mesmo Caixa!"));
    if (vinculadaVenda(m))
        return Failure(QStringLiteral("Não é Permitido Alterar a Devolução Vinculada a Venda, Favor Verificar!"));
    return {};
}

// Checks a customer's last purchase against the limit of days in PRS_LDPD. A limit of zero or
// less, no customer, an unknown customer or one with no purchase date all pass. With a limit of
// 30, a purchase 30 days ago passes and one 31 days ago is stopped.
Result<> TMovOutrosMovtosRules::verificaUltimaCompra(TMovimentoOutros &m)
{
    const int limite = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_LDPD"));
    if (limite <= 0 || m.MOV_INC.trimmed().isEmpty())
        return {};
    const QVariantList cli = Sql::linha(m_dm.Conexao().readTransaction(),
                                        QStringLiteral("select CLI_DUC from CLIENTE where CLI_TIP = ? and CLI_INF = ?"),
                                        {m.MOV_TPC.trimmed(), m.MOV_INC.trimmed()});
    const QDate duc = cli.isEmpty() || cli.first().isNull() ? QDate() : cli.first().toDate();
    if (!duc.isValid() || duc.daysTo(Relogio::hoje()) <= limite)
        return {};
    Messages::information(QStringLiteral("Não é Permitido Realizar Devolução Conforme a Última Compra em ")
                          + duc.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(", Favor Verificar!"));
    // PRS_BDEV decides what follows the warning: 'S' refuses, 'L' asks for the manager password,
    // and 'F' or 'J' ask for an authorisation that carries the reason. With any other value the
    // warning is all there is, and the save goes on without a note in MOV_OBS.
    const QString modo = propriedade("PRS_BDEV");
    const QString prazo =
        QStringLiteral("Devolução acima do prazo de ") + QString::number(limite) + QStringLiteral(" dias");
    if (modo == QLatin1String("S"))
        return Failure(QString());
    bool liberada = false;
    if (modo == QLatin1String("L")) {
        if (!PedeSenhaGerente(m_dm, QStringLiteral("Permitir devolução")))
            return Failure(QString());
        liberada = true;
    } else if (modo == QLatin1String("F") || modo == QLatin1String("J")) {
        if (!AutorizaOperacao(m_dm, QStringLiteral("PRS_BDEV"), prazo))
            return Failure(QString());
        liberada = true;
    }
    // The reason typed stays; the note follows it within the column.
    if (liberada) {
        const QString nota = prazo + QStringLiteral(" liberada com senha gerente.");
        const QString obs = m.MOV_OBS.trimmed();
        // The cut falls on the end of the text, so the typed reason has priority over the note.
        // With 170 characters typed, the blank takes one and only the first 29 characters of the
        // note fit.
        m.MOV_OBS = (obs.isEmpty() ? nota : obs + QLatin1Char(' ') + nota).left(kTamanhoObservacao);
    }
    return {};
}

// Returns the MOV_COD of the saved movement. The checks and everything that may ask the user come
// first, so that no write transaction stays open while a dialog waits. Inside the transaction the
// order is digests, cash entry, header, lines, prices, digests again and commit.
Result<int> TMovOutrosMovtosRules::Grava(TMovimentoOutros &tela)
{
    // The save works on a copy: the keys, sequence, till stamp and notes it gives the movement
    // reach the screen's record only once the database took them, so after a refusal the screen
    // is as it was before F8 and F8 again writes the whole movement once.
    TMovimentoOutros m = tela;
    // When PRS_OFF is 'N' a reason must be typed, except for kind 4, the transfer out.
    if (propriedade("PRS_OFF") == QLatin1String("N") && m.MOV_MOT != 4 && m.MOV_OBS.trimmed().isEmpty())
        return Failure(QStringLiteral("Favor informar em observação o motivo do movimento!"));
    if (m.itens.isEmpty())
        return Failure(QStringLiteral("Favor informar itens!"));
    // A return needs an identified customer, and a document of eleven zeros counts as none.
    if (m.MOV_MOT == 8 && (m.MOV_INC.trimmed().isEmpty() || m.MOV_INC.trimmed() == QLatin1String("00000000000")))
        return Failure(QStringLiteral("Favor informar cliente!"));
    if (m.limitada) {
        // The paper note alone: no till, no cash entry, the items, stock and digests as they are.
        TransactionGuard g(m_dm.Conexao());
        Sql::executa(g.transaction(), QStringLiteral("update MOVIMENTO set MOV_NTF = ? where MOV_COD = ?"),
                     {m.MOV_NTF > 0 ? QVariant(m.MOV_NTF) : QVariant(), m.MOV_COD});
        g.commit();
        tela = m;
        return m.MOV_COD;
    }
    const Result<> compra = verificaUltimaCompra(m);
    if (!compra)
        return Failure(compra.message());
    if (!m_regras.ValidaCaixaMovimento(m_dm.CDSCaixa(), true, m.MOV_DTE))
        return Failure(QString());

    TransactionGuard g(m_dm.Conexao());
    FbTransaction &tr = g.transaction();
    // The till is read again inside the write transaction, because the earlier check worked on the
    // data set in memory. The movement is stamped with the till found here.
    const OpenTill caixa = readOpenTill(tr);
    if (!caixa.aberto)
        return Failure(NoOpenTillError::text());

    // Gathers the products of the new lines and of the lines still stored. If a line changes from
    // product 12 to product 15, both rows are affected and both digests need renewing; the
    // screen's lines alone would miss product 12. This has to be read before the stored lines are
    // changed.
    QSet<int> produtos;
    for (const TItemOutrosMovtos &i : m.itens)
        produtos.insert(i.MOI_PRO);
    if (m.MOV_COD > 0) {
        FbStatement st(tr, QStringLiteral("select MOI_PRO from MOVIMENTOITENS where MOI_MOV = ?"));
        st.setParam(0, m.MOV_COD);
        st.execute();
        while (st.next())
            produtos.insert(st.value(0).toInt());
    }
    const QHash<int, bool> antes = digestosAntes(tr, produtos);

    // The cash entry moves to the open till, keeping its code.
    const int codigoAntigo = m.MOV_MCF;
    // The old entry is removed by its old key before the new one is recorded, since in the same
    // till the kept code would otherwise meet its own row. A movement never stamped has nothing to
    // delete.
    if (m.MOV_DTF.isValid() && m.MOV_PEF > 0 && m.MOV_MCF > 0)
        Sql::executa(tr, QStringLiteral("delete from MOVIMENTOCAIXA where MCX_DTA = ? and MCX_PER = ? and MCX_COD = ?"),
                     {m.MOV_DTF, m.MOV_PEF, m.MOV_MCF});
    const TLancamentoOutrosMovtos lanc = LancamentoOutrosMovtos(m.MOV_MOT);
    CashMovement cm;
    cm.MCX_TIP = lanc.tipo;
    cm.MCX_HIS = lanc.historico;
    cm.MCX_COD = codigoAntigo >= 1 ? codigoAntigo : 0;
    const Result<RecordedCashMovement> registro = recordCashMovement(tr, caixa, cm);
    if (!registro)
        return Failure(registro.message());
    // The key is taken from what was recorded, not from what was asked for, and goes into the
    // header below. Later edits, Exclui and vinculadaVenda find the cash entry through these three
    // fields.
    m.MOV_DTF = registro->MCX_DTA;
    m.MOV_PEF = registro->MCX_PER;
    m.MOV_MCF = registro->MCX_COD;

    Currency total;
    // Each line is rounded before it is added, so the total equals the sum of the line subtotals.
    // Two lines of 1.2 at 0.33 are 0.396 each, which gives 0.40 + 0.40 = 0.80, while rounding only
    // the sum would give 0.79.
    for (const TItemOutrosMovtos &i : m.itens)
        total += (i.MOI_QTD * i.MOI_PRU).roundTo(2);
    m.MOV_TOP = total;
    // Recomputed here so that the stored totals follow the lines being saved and not what the
    // screen last showed. Products of 100.00 with an increase of 5.00, MOV_DES of 3.00 and MOV_DEV
    // of 10.00 give 92.00.
    m.MOV_TOT = m.MOV_TOP + m.MOV_ACR - m.MOV_DSP - m.MOV_DES - m.MOV_DAD - m.MOV_DEV;
    const auto dinheiro = [](Currency v) { return QVariant::fromValue(v); };
    // The values are bound by position and must stay in the exact order of the names in colunas.
    // Optional codes and texts that are zero or empty go in as null.
    const QVariantList cabecalho{m.MOV_MOT,
                                 m.MOV_SEQ,
                                 m.MOV_DTE,
                                 m.MOV_SIT,
                                 m.MOV_TIC,
                                 m.MOV_TPC,
                                 m.MOV_INC,
                                 m.MOV_FIL > 0 ? QVariant(m.MOV_FIL) : QVariant(),
                                 m.MOV_FUN > 0 ? QVariant(m.MOV_FUN) : QVariant(),
                                 m.MOV_FPA.isEmpty() ? QVariant() : QVariant(m.MOV_FPA),
                                 m.MOV_OBS,
                                 m.MOV_OB3.isEmpty() ? QVariant() : QVariant(m.MOV_OB3),
                                 m.MOV_APC,
                                 m.MOV_DOM.isEmpty() ? QVariant() : QVariant(m.MOV_DOM),
                                 m.MOV_VAV,
                                 m.MOV_DTF,
                                 m.MOV_PEF,
                                 m.MOV_MCF,
                                 dinheiro(m.MOV_TOP),
                                 dinheiro(m.MOV_TOT),
                                 dinheiro(m.MOV_PAC),
                                 dinheiro(m.MOV_ACR),
                                 dinheiro(m.MOV_PDE),
                                 dinheiro(m.MOV_DES),
                                 dinheiro(m.MOV_PDS),
                                 dinheiro(m.MOV_DSP),
                                 dinheiro(m.MOV_PDA),
                                 dinheiro(m.MOV_DAD),
                                 dinheiro(m.MOV_DEV),
                                 m.MOV_NTF > 0 ? QVariant(m.MOV_NTF) : QVariant()};
    // One list serves both statements: the insert uses it whole and the update splits it, so names
    // must be separated by exactly a comma and one blank. A new column needs its value at the same
    // place in cabecalho; the number of placeholders follows from that list's size.
    const QString colunas =
        QStringLiteral("MOV_MOT, MOV_SEQ, MOV_DTE, MOV_SIT, MOV_TIC, MOV_TPC, MOV_INC, MOV_FIL, MOV_FUN, "
                       "MOV_FPA, MOV_OBS, MOV_OB3, MOV_APC, MOV_DOM, MOV_VAV, MOV_DTF, MOV_PEF, MOV_MCF, "
                       "MOV_TOP, MOV_TOT, MOV_PAC, MOV_ACR, MOV_PDE, MOV_DES, MOV_PDS, MOV_DSP, MOV_PDA, "
                       "MOV_DAD, MOV_DEV, MOV_NTF");
    if (m.MOV_COD <= 0) {
        m.MOV_COD = m_dm.ValorGenerator(QStringLiteral("GEN_MOV_COD"));
        Sql::executa(tr,
                     QStringLiteral("insert into MOVIMENTO (MOV_COD, ") + colunas + QStringLiteral(") values (?")
                         + QStringLiteral(", ?").repeated(int(cabecalho.size())) + QStringLiteral(")"),
                     QVariantList{m.MOV_COD} + cabecalho);
    } else {
        QStringList sets;
        for (const QString &c : colunas.split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = ?");
        Sql::executa(tr,
                     QStringLiteral("update MOVIMENTO set ") + sets.join(QStringLiteral(", "))
                         + QStringLiteral(" where MOV_COD = ?"),
                     cabecalho + QVariantList{m.MOV_COD});
    }
    // The database numbers the movement within its kind.
    m.MOV_SEQ =
        Sql::linha(tr, QStringLiteral("select MOV_SEQ from MOVIMENTO where MOV_COD = ?"), {m.MOV_COD}).value(0).toInt();

    // Stored lines whose code is no longer on the screen are deleted. New lines have no code yet
    // and are left out of the set. For a movement just inserted the query finds nothing.
    QSet<int> mantidos;
    for (const TItemOutrosMovtos &i : m.itens)
        if (i.MOI_COD > 0)
            mantidos.insert(i.MOI_COD);
    {
        FbStatement st(tr, QStringLiteral("select MOI_COD from MOVIMENTOITENS where MOI_MOV = ?"));
        st.setParam(0, m.MOV_COD);
        st.execute();
        QList<int> removidos;
        while (st.next())
            if (!mantidos.contains(st.value(0).toInt()))
                removidos << st.value(0).toInt();
        // The codes are collected first and the cursor closed, so that the deletes do not run on
        // the table while it is still being read.
        st.close();
        for (int cod : removidos)
            Sql::executa(tr, QStringLiteral("delete from MOVIMENTOITENS where MOI_COD = ?"), {cod});
    }
    QStringList tamanhos;
    for (int p = 1; p <= 14; ++p)
        tamanhos << qtdItem(p);
    // The loop takes the lines by reference because a new line receives its MOI_COD here. That
    // code reaches the screen with the final copy, and the next save then updates the line instead
    // of inserting it twice.
    for (TItemOutrosMovtos &i : m.itens) {
        // The movement code, direction and date are repeated from the header in each line, so a
        // changed header date also reaches the old lines. The order serves both statements: the
        // insert puts MOI_COD in front, making 1 + 7 + 14 = 22 values, and the update puts it at
        // the end for the where clause.
        QVariantList valores{m.MOV_COD,
                             i.MOI_PRO,
                             m.MOV_SIT,
                             QVariant::fromValue(i.MOI_QTD),
                             m.MOV_DTE,
                             i.MOI_GRD > 0 ? QVariant(i.MOI_GRD) : QVariant(),
                             QVariant::fromValue(i.MOI_PRU)};
        for (int q : i.MOI_Q)
            valores << q;
        if (i.MOI_COD <= 0) {
            i.MOI_COD = m_dm.ValorGenerator(QStringLiteral("GEN_MOI_COD"));
            Sql::executa(
                tr,
                QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_DTE, "
                               "MOI_GRD, MOI_PRU, ")
                    + tamanhos.join(QStringLiteral(", "))
                    + QStringLiteral(") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{i.MOI_COD} + valores);
        } else {
            Sql::executa(tr,
                         QStringLiteral("update MOVIMENTOITENS set MOI_MOV = ?, MOI_PRO = ?, MOI_SIT = ?, MOI_QTD = ?, "
                                        "MOI_DTE = ?, MOI_GRD = ?, MOI_PRU = ?, ")
                             + tamanhos.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? where MOI_COD = ?"),
                         valores + QVariantList{i.MOI_COD});
        }
        // With MOV_APC 'S' the line's unit price is written to the product as PRO_PRC. If the
        // markup is positive, PRO_VLR is derived as well: 10.00 with a markup of 1.8 gives 18.00,
        // rounded to PRS_CDE places held between 0 and 4. Without a markup PRO_VLR stays as it is.
        // When a product appears on several lines, the last one sets the price.
        if (m.MOV_APC == QLatin1String("S")) {
            const Propriedades prop(m_dm.QryPropriedade());
            const Currency markup = Currency::fromVariant(prop.valor(QStringLiteral("PRS_MKP")));
            if (markup > Currency())
                Sql::executa(tr, QStringLiteral("update PRODUTO set PRO_PRC = ?, PRO_VLR = ? where PRO_COD = ?"),
                             {QVariant::fromValue(i.MOI_PRU.roundTo(2)),
                              QVariant::fromValue(
                                  (i.MOI_PRU * markup).roundTo(qBound(0, prop.inteiro(QStringLiteral("PRS_CDE")), 4))),
                              i.MOI_PRO});
            else
                Sql::executa(tr, QStringLiteral("update PRODUTO set PRO_PRC = ? where PRO_COD = ?"),
                             {QVariant::fromValue(i.MOI_PRU.roundTo(2)), i.MOI_PRO});
        }
    }
    // Comes after the line and price writes so that the new digest covers them, and before the
    // commit so that rows and digests are stored together.
    atualizaDigestos(tr, antes);
    g.commit();
    tela = m;
    return m.MOV_COD;
}

// Reads the header and its lines for the screen and for Exclui. An unknown code returns an
// untouched record, which Exclui recognises by MOV_COD being 0. limitada is not decided here;
// VerificaAlteracao does that.
TMovimentoOutros TMovOutrosMovtosRules::Carrega(int MOV_COD)
{
    TMovimentoOutros m;
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    FbStatement c(tr, QStringLiteral("select MOV_COD, MOV_MOT, MOV_SEQ, MOV_DTE, MOV_SIT, MOV_TIC, MOV_TPC, MOV_INC, "
                                     "MOV_FIL, MOV_FUN, MOV_FPA, MOV_OBS, MOV_OB3, MOV_APC, MOV_DOM, MOV_VAV, "
                                     "MOV_DTF, MOV_PEF, MOV_MCF, MOV_NTF, MOV_PAC, MOV_ACR, MOV_PDE, MOV_DES, "
                                     "MOV_PDS, MOV_DSP, MOV_PDA, MOV_DAD, MOV_DEV, MOV_TOP, MOV_TOT, "
                                     "(select max(NFS_NRO) from NOTAFISCAL where NFS_MOV = MOV_COD) "
                                     "from MOVIMENTO where MOV_COD = ?"));
    c.setParam(0, MOV_COD);
    c.execute();
    if (!c.next())
        return m;
    // These readers turn a null into an empty text, 0 or a zero amount. The numbers passed to them
    // are positions in the select above, so a column inserted in the middle shifts the ones after
    // it.
    const auto texto = [&c](int i) { return c.isNull(i) ? QString() : c.value(i).toString().trimmed(); };
    const auto inteiro = [&c](int i) { return c.isNull(i) ? 0 : c.value(i).toInt(); };
    const auto dinheiro = [&c](int i) { return c.isNull(i) ? Currency() : Currency::fromVariant(c.value(i)); };
    m.MOV_COD = inteiro(0);
    m.MOV_MOT = inteiro(1);
    m.MOV_SEQ = inteiro(2);
    m.MOV_DTE = c.value(3).toDate();
    m.MOV_SIT = texto(4);
    m.MOV_TIC = texto(5);
    m.MOV_TPC = texto(6);
    m.MOV_INC = texto(7);
    m.MOV_FIL = inteiro(8);
    m.MOV_FUN = inteiro(9);
    m.MOV_FPA = texto(10);
    // The two notes are kept exactly as stored, blanks included, unlike the other texts.
    m.MOV_OBS = c.isNull(11) ? QString() : c.value(11).toString();
    m.MOV_OB3 = c.isNull(12) ? QString() : c.value(12).toString();
    m.MOV_APC = texto(13).isEmpty() ? QStringLiteral("N") : texto(13);
    m.MOV_DOM = texto(14);
    m.MOV_VAV = texto(15);
    m.MOV_DTF = c.isNull(16) ? QDate() : c.value(16).toDate();
    m.MOV_PEF = inteiro(17);
    m.MOV_MCF = inteiro(18);
    m.MOV_NTF = inteiro(19);
    m.MOV_PAC = dinheiro(20);
    m.MOV_ACR = dinheiro(21);
    m.MOV_PDE = dinheiro(22);
    m.MOV_DES = dinheiro(23);
    m.MOV_PDS = dinheiro(24);
    m.MOV_DSP = dinheiro(25);
    m.MOV_PDA = dinheiro(26);
    m.MOV_DAD = dinheiro(27);
    m.MOV_DEV = dinheiro(28);
    m.MOV_TOP = dinheiro(29);
    m.MOV_TOT = dinheiro(30);
    // The highest invoice number of the movement, or 0 when it has none. VerificaAlteracao uses it
    // to keep an invoiced entry out of the limited mode.
    m.NFS_NRO = inteiro(31);
    c.close();
    QStringList colunas{QStringLiteral("MOI_COD"), QStringLiteral("MOI_PRO"), QStringLiteral("MOI_QTD"),
                        QStringLiteral("MOI_PRU"), QStringLiteral("MOI_GRD")};
    for (int p = 1; p <= 14; ++p)
        colunas << qtdItem(p);
    FbStatement st(tr, QStringLiteral("select ") + colunas.join(QStringLiteral(", "))
                           + QStringLiteral(" from MOVIMENTOITENS where MOI_MOV = ? order by MOI_COD"));
    st.setParam(0, MOV_COD);
    st.execute();
    while (st.next()) {
        TItemOutrosMovtos i;
        i.MOI_COD = st.value(0).toInt();
        i.MOI_PRO = st.value(1).toInt();
        i.MOI_QTD = Currency::fromVariant(st.value(2));
        i.MOI_PRU = Currency::fromVariant(st.value(3));
        i.MOI_GRD = st.isNull(4) ? 0 : st.value(4).toInt();
        // The sizes start at result column 5, after the five fixed ones, so MOI_Q[0] comes from
        // MOI_Q01 and MOI_Q[13] from MOI_Q14.
        for (int p = 0; p < 14; ++p)
            i.MOI_Q[size_t(p)] = st.isNull(5 + p) ? 0 : st.value(5 + p).toInt();
        m.itens << i;
    }
    return m;
}

// Deletes a movement after the till checks and the user's confirmation, all done before the
// transaction opens. A code that no longer exists counts as success, since there is nothing left
// to delete.
Result<> TMovOutrosMovtosRules::Exclui(int MOV_COD)
{
    const TMovimentoOutros m = Carrega(MOV_COD);
    if (m.MOV_COD == 0)
        return {};
    if (!m_regras.ValidaCaixaMovimento(m_dm.CDSCaixa(), true, m.MOV_DTE))
        return Failure(QString());
    const OpenTill aberto = openTillFrom(m_dm.CDSCaixa());
    // Kind 2 is exempt from the same-till rule, and below its cash entry is left alone too.
    if (m.MOV_MOT != 2 && aberto.aberto && (m.MOV_DTF != aberto.CXA_DTA || m.MOV_PEF != aberto.CXA_PER))
        return Failure(QStringLiteral("Permitido excluir somente para lançamento originado do mesmo caixa!"));
    if (vinculadaVenda(m))
        return Failure(QStringLiteral("Não é permitido excluir a devolução vinculada a venda, favor verificar!"));
    if (!Messages::confirm(QStringLiteral("Confirma a exclusão?")))
        return Failure(QString());

    TransactionGuard g(m_dm.Conexao());
    FbTransaction &tr = g.transaction();
    // The cash entry is not deleted but turned into a reversal: it keeps its key and receives a
    // new time, the reversal type and a history naming the removed movement. The till's numbering
    // therefore shows no gap.
    if (m.MOV_MOT != 2)
        Sql::executa(tr,
                     QStringLiteral("update MOVIMENTOCAIXA set MCX_DHE = ?, MCX_TIP = ?, MCX_HIS = ? "
                                    "where MCX_DTA = ? and MCX_PER = ? and MCX_COD = ?"),
                     {Relogio::agora(), CashKind::EstornoMovimentos,
                      HistoricoExclusaoOutrosMovtos(m.MOV_MOT, m.MOV_SEQ).left(50), m.MOV_DTF, m.MOV_PEF, m.MOV_MCF});
    QSet<int> produtos;
    for (const TItemOutrosMovtos &i : m.itens)
        produtos.insert(i.MOI_PRO);
    // Taken before the lines go, while the product rows are still as they were; the lines then go
    // before their header, so none is left without one.
    const QHash<int, bool> antes = digestosAntes(tr, produtos);
    Sql::executa(tr, QStringLiteral("delete from MOVIMENTOITENS where MOI_MOV = ?"), {MOV_COD});
    Sql::executa(tr, QStringLiteral("delete from MOVIMENTO where MOV_COD = ?"), {MOV_COD});
    atualizaDigestos(tr, antes);
    g.commit();
    return {};
}

namespace {

} // namespace

// MAX over an empty table still returns one row holding null, which becomes an invalid date.
// Callers must test the date for validity.
QDate TMovOutrosMovtosRules::UltimoCaixa()
{
    const QVariantList r = Sql::linha(m_dm.Conexao(), QStringLiteral("select MAX(CXA_DTA) as CXA_DTA from CAIXA"), {});
    return r.isEmpty() ? QDate() : r.first().toDate();
}

// nullopt means that the group does not exist; a group with a blank name returns an empty string.
std::optional<QString> TMovOutrosMovtosRules::NomeGrupo(int GRU_COD)
{
    const QVariantList r =
        Sql::linha(m_dm.Conexao(), QStringLiteral("select GRU_NOM from GRUPO where GRU_COD = ?"), {GRU_COD});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().toString().trimmed();
}

// With soEntrada only invoices with NFS_DOP 'N' count; otherwise any invoice of the movement is
// enough.
bool TMovOutrosMovtosRules::TemNota(int MOV_COD, bool soEntrada)
{
    const QString sql = soEntrada ? QStringLiteral("select NFS_COD from NOTAFISCAL where NFS_MOV = ? and NFS_DOP = 'N'")
                                  : QStringLiteral("select NFS_COD from NOTAFISCAL where NFS_MOV = ?");
    return !Sql::linha(m_dm.Conexao(), sql, {MOV_COD}).isEmpty();
}

// The NFS_COD of the first invoice found, as text. The left join keeps an invoice that has no
// matching fiscal document row.
std::optional<QString> TMovOutrosMovtosRules::NotaDoMovimento(int MOV_COD)
{
    const QVariantList r = Sql::linha(m_dm.Conexao(),
                                      QStringLiteral("select NFS_COD, DOF_MOD from NOTAFISCAL left join "
                                                     "DOCUMENTOFISCAL on DOF_COD = NFS_DOF where NFS_MOV = ?"),
                                      {MOV_COD});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().toString();
}

// Transfers, kinds 3 and 4, have a branch on the other side, so the name comes from FILIAL; for
// the other kinds it comes from CLIENTE. An unknown document gives an empty name.
QString TMovOutrosMovtosRules::NomeColaborador(const QString &MOV_TPC, const QString &MOV_INC)
{
    const QString sql = m_tipo == 3 || m_tipo == 4
                            ? QStringLiteral("select FIL_APE from FILIAL where FIL_TIP = ? and FIL_INF = ?")
                            : QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = ? and CLI_INF = ?");
    const QVariantList r = Sql::linha(m_dm.Conexao(), sql, {MOV_TPC.trimmed(), MOV_INC.trimmed()});
    return r.isEmpty() ? QString() : r.first().toString().trimmed();
}

// A customer counts only when CLI_BLQ is exactly 'N'. A blocked customer, one with a null flag and
// an unknown one all give nullopt, so the caller cannot tell them apart from this result.
std::optional<QString> TMovOutrosMovtosRules::ClienteLiberado(const QString &CLI_TIP, const QString &CLI_INF)
{
    const QVariantList r =
        Sql::linha(m_dm.Conexao(),
                   QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = ? and CLI_INF = ? and CLI_BLQ = 'N'"),
                   {CLI_TIP, CLI_INF});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().toString().trimmed();
}

// The branch's own code, PRS_COD, is left out of the search, so a transfer cannot name the branch
// itself as its other side. Returns the code and the name.
std::optional<QPair<int, QString>> TMovOutrosMovtosRules::OutraFilial(const QString &FIL_TIP, const QString &FIL_INF)
{
    const int propria = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
    const QVariantList r = Sql::linha(
        m_dm.Conexao(),
        QStringLiteral("select FIL_COD, FIL_APE from FILIAL where FIL_TIP = ? and FIL_INF = ? and FIL_COD <> ?"),
        {FIL_TIP, FIL_INF, propria});
    if (r.isEmpty())
        return std::nullopt;
    return qMakePair(r.at(0).toInt(), r.at(1).toString().trimmed());
}

// With soVendedor, an employee who is not marked as a seller gives the same empty name as one who
// does not exist.
QString TMovOutrosMovtosRules::NomeFuncionario(int FUN_COD, bool soVendedor)
{
    const QString sql = soVendedor
                            ? QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = ? and FUN_VND = 'S'")
                            : QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = ?");
    const QVariantList r = Sql::linha(m_dm.Conexao(), sql, {FUN_COD});
    return r.isEmpty() ? QString() : r.first().toString().trimmed();
}

// tamanhos always receives 14 entries, blank ones included, so an index in it is the size position
// minus one and lines up with MOI_Q. The size names start at result column 4.
std::optional<TMovOutrosMovtosRules::Produto> TMovOutrosMovtosRules::LeProduto(int PRO_COD)
{
    const QVariantList p = Sql::linha(
        m_dm.Conexao(),
        QStringLiteral("select PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_G01, PRO_G02, PRO_G03, PRO_G04, PRO_G05, "
                       "PRO_G06, PRO_G07, PRO_G08, PRO_G09, PRO_G10, PRO_G11, PRO_G12, PRO_G13, PRO_G14 from PRODUTO "
                       "where PRO_COD = ?"),
        {PRO_COD});
    if (p.isEmpty())
        return std::nullopt;
    Produto r;
    r.PRO_COD = p.at(0).toInt();
    r.PRO_CCP = p.at(1).toString().trimmed();
    r.PRO_NOM = p.at(2).toString().trimmed();
    r.PRO_GRD = p.at(3).toInt();
    for (int t = 0; t < 14; ++t)
        r.tamanhos << p.at(4 + t).toString().trimmed();
    return r;
}

// Finds a product by its exact PRO_CCP; 0 stands for not found.
int TMovOutrosMovtosRules::ProdutoDoCodigo(const QString &PRO_CCP)
{
    const QVariantList r =
        Sql::linha(m_dm.Conexao(), QStringLiteral("select PRO_COD from PRODUTO where PRO_CCP = ?"), {PRO_CCP});
    return r.isEmpty() ? 0 : r.first().toInt();
}

QList<TMovOutrosMovtosRules::Parcela> TMovOutrosMovtosRules::Parcelas(int MOV_COD)
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA from MOVIMENTOPARCELAS where MOP_MOV = "
                                  "? order by MOP_NRO"));
    st.setParam(0, MOV_COD);
    st.execute();
    QList<Parcela> r;
    while (st.next())
        r << Parcela{st.value(0).toString(), st.value(1).toDate(), Currency::fromVariant(st.value(2)),
                     st.value(3).toInt()};
    return r;
}

// The returned items, kind 8, that share the given cash entry, which is how a sale finds its
// return. The left joins keep a line even when its product or colour row is missing; those texts
// are then empty.
QList<TMovOutrosMovtosRules::ItemDevolucao> TMovOutrosMovtosRules::ItensDevolucao(const QDate &MOV_DTF, int MOV_PEF,
                                                                                 int MOV_MCF)
{
    QStringList colunas{QStringLiteral("PRO_CCP"), QStringLiteral("PRO_NOM"),
                        QStringLiteral("COR_NOM"), QStringLiteral("MOI_QTD"),
                        QStringLiteral("MOI_PRU"), QStringLiteral("cast(MOI_PRU * MOI_QTD as NUMERIC(15,2)) as SUBTOTAL"),
                        QStringLiteral("MOI_GRD")};
    for (int t = 1; t <= 14; ++t)
        colunas << QStringLiteral("PRO_G%1").arg(t, 2, 10, QLatin1Char('0'))
                << QStringLiteral("MOI_Q%1").arg(t, 2, 10, QLatin1Char('0'));
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select ") + colunas.join(QStringLiteral(", "))
                       + QStringLiteral(" from MOVIMENTOITENS join MOVIMENTO on MOV_COD = MOI_MOV left outer join "
                                        "PRODUTO on PRO_COD = MOI_PRO left outer join COR on COR_COD = PRO_COR "
                                        "where MOV_DTF = ? and MOV_PEF = ? and MOV_MCF = ? and MOV_MOT = 8 "
                                        "order by MOI_COD"));
    st.setParam(0, MOV_DTF);
    st.setParam(1, MOV_PEF);
    st.setParam(2, MOV_MCF);
    st.execute();
    QList<ItemDevolucao> r;
    while (st.next()) {
        const auto texto = [&st](int c) { return st.isNull(c) ? QString() : st.value(c).toString().trimmed(); };
        ItemDevolucao i;
        i.PRO_CCP = texto(0);
        i.PRO_NOM = texto(1);
        i.COR_NOM = texto(2);
        i.MOI_QTD = Currency::fromVariant(st.value(3));
        i.MOI_PRU = Currency::fromVariant(st.value(4));
        i.subtotal = Currency::fromVariant(st.value(5));
        // Only a line with a grid fills tamanhos, with name and quantity in turn, 28 entries in
        // all. The pairs start at result column 7: t = 2 reads columns 11 and 12, which are
        // PRO_G03 and MOI_Q03. Adding a fixed column above means moving both offsets.
        if (!st.isNull(6) && st.value(6).toInt() > 0)
            for (int t = 0; t < 14; ++t)
                i.tamanhos << texto(7 + 2 * t) << texto(8 + 2 * t);
        r << i;
    }
    return r;
}
