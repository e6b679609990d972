// The record of a sale's outside money and the settling of pending card approvals.
#include <core/operacoesexternas.h>

#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>
#include <platform/tef/pdvtefd.h>

#include <QtCore/QDebug>

namespace OperacoesExternas {

namespace {

// Changes the state in a transaction of its own, so the mark is committed when this returns. The
// row count is not checked: an operation without a row passes silently.
void mudaEstado(FbDatabase &db, const QString &servico, const QString &identificador, const QString &estado)
{
    TransactionGuard g(db);
    FbStatement st(g.transaction(), QStringLiteral("update OPERACAOEXTERNA set OPX_STS = ?, OPX_ATU = current_timestamp "
                                                   "where OPX_SRV = ? and OPX_IDT = ?"));
    st.setParam(0, estado);
    st.setParam(1, servico);
    st.setParam(2, identificador);
    st.execute();
    g.commit();
}

// Reads by position, so the indexes must follow the column order of kColunas. A null OPX_MCX reads
// as caixa 0, which the rest of the code takes as an operation that belongs to a sale.
Operacao leOperacao(FbStatement &st)
{
    Operacao o;
    o.codigo = st.value(0).toInt();
    o.movimento = st.value(1).toInt();
    o.servico = st.value(2).toString().trimmed();
    o.identificador = st.value(3).toString().trimmed();
    o.rede = st.value(4).toString().trimmed();
    o.finalizacao = st.value(5).toString().trimmed();
    o.valor = st.value(6).value<Currency>();
    const QString e = st.value(7).toString();
    o.estado = e.isEmpty() ? QChar() : e.at(0);
    o.dados = st.value(8).toByteArray();
    o.caixa = st.value(9).toInt();
    return o;
}

// The trailing space lets Lista and Busca append their "where" directly.
const QString kColunas =
    QStringLiteral("select OPX_COD, OPX_MOV, OPX_SRV, OPX_IDT, OPX_RED, OPX_FIN, OPX_VLR, OPX_STS, OPX_DAD, "
                   "OPX_MCX from OPERACAOEXTERNA ");

} // namespace

// Enters an operation in state 'R', keyed by service and identifier. A repeated call while it is
// still 'R' moves it to the given sale, amount and cash entry, but keeps the network and
// finalization of the first call.
void Registra(FbDatabase &db, int movimento, const QString &servico, const QString &identificador,
              const Currency &valor, const QString &rede, const QString &finalizacao, int caixa)
{
    // Null rather than 0 is stored when no cash entry owns the operation.
    const QVariant entrada = caixa > 0 ? QVariant(caixa) : QVariant();
    TransactionGuard g(db);
    FbTransaction &tr = g.transaction();
    FbStatement up(tr,
                   QStringLiteral("update OPERACAOEXTERNA set OPX_MOV = ?, OPX_VLR = ?, OPX_MCX = ?, OPX_STS = 'R', "
                                  "OPX_ATU = current_timestamp where OPX_SRV = ? and OPX_IDT = ? and OPX_STS = 'R'"));
    up.setParam(0, movimento);
    up.setParam(1, QVariant::fromValue(valor.roundTo(2)));
    up.setParam(2, entrada);
    up.setParam(3, servico);
    up.setParam(4, identificador);
    up.execute();
    // No row changed means either that the operation is new or that it has left state 'R'; the
    // select below tells the two apart. Inserting without it would enter a settled operation a
    // second time.
    if (up.rowsAffected() == 0) {
        FbStatement existe(tr, QStringLiteral("select first 1 1 from OPERACAOEXTERNA where OPX_SRV = ? and OPX_IDT = ?"));
        existe.setParam(0, servico);
        existe.setParam(1, identificador);
        existe.execute();
        // An operation already due, done or undone keeps its sale: the same answer is never
        // counted for a second one.
        if (existe.next())
            return;
        FbStatement in(tr,
                       QStringLiteral("insert into OPERACAOEXTERNA (OPX_COD, OPX_MOV, OPX_SRV, OPX_IDT, OPX_RED, "
                                      "OPX_FIN, OPX_VLR, OPX_MCX, OPX_STS) values (gen_id(GEN_OPX_COD, 1), ?, ?, ?, ?, "
                                      "?, ?, ?, 'R')"));
        in.setParam(0, movimento);
        in.setParam(1, servico);
        in.setParam(2, identificador.left(100));
        in.setParam(3, rede.left(60));
        in.setParam(4, finalizacao.left(100));
        in.setParam(5, QVariant::fromValue(valor.roundTo(2)));
        in.setParam(6, entrada);
        in.execute();
    }
    g.commit();
}

// Turns the sale's registered operations into due ones, 'R' to 'D', and returns how many moved. It
// works in the caller's transaction and does not commit, so the change stands or falls with
// whatever else that transaction writes. Rows in other states are left alone, so a second call
// moves none.
int Vence(FbTransaction &tr, int movimento)
{
    FbStatement st(tr, QStringLiteral("update OPERACAOEXTERNA set OPX_STS = 'D', OPX_ATU = current_timestamp "
                                      "where OPX_MOV = ? and OPX_STS = 'R'"));
    st.setParam(0, movimento);
    st.execute();
    return st.rowsAffected();
}

// The same step as Vence for operations owned by a cash entry, found by OPX_MCX instead of the
// sale.
void VenceCaixa(FbTransaction &tr, int caixa)
{
    FbStatement st(tr, QStringLiteral("update OPERACAOEXTERNA set OPX_STS = 'D', OPX_ATU = current_timestamp "
                                      "where OPX_MCX = ? and OPX_STS = 'R'"));
    st.setParam(0, caixa);
    st.execute();
}

// Enters an operation directly as due, with the data kept for it, skipping state 'R'. It also runs
// inside the caller's transaction.
void RegistraDevida(FbTransaction &tr, int movimento, const QString &servico, const QString &identificador,
                    const Currency &valor, const QByteArray &dados)
{
    // An earlier row in state 'R', 'D' or 'X' is replaced by the new one; a concluded row is not
    // deleted.
    FbStatement del(tr, QStringLiteral("delete from OPERACAOEXTERNA where OPX_SRV = ? and OPX_IDT = ? and OPX_STS <> 'C'"));
    del.setParam(0, servico);
    del.setParam(1, identificador);
    del.execute();
    FbStatement in(tr, QStringLiteral("insert into OPERACAOEXTERNA (OPX_COD, OPX_MOV, OPX_SRV, OPX_IDT, OPX_VLR, OPX_STS, "
                                      "OPX_DAD) values (gen_id(GEN_OPX_COD, 1), ?, ?, ?, ?, 'D', ?)"));
    in.setParam(0, movimento);
    in.setParam(1, servico);
    in.setParam(2, identificador.left(100));
    in.setParam(3, QVariant::fromValue(valor.roundTo(2)));
    in.setParam(4, dados);
    in.execute();
}

// State 'C' takes the operation out of the "RD" list that the card settling goes through.
void Conclui(FbDatabase &db, const QString &servico, const QString &identificador)
{
    mudaEstado(db, servico, identificador, QStringLiteral("C"));
}

void Desfaz(FbDatabase &db, const QString &servico, const QString &identificador)
{
    mudaEstado(db, servico, identificador, QStringLiteral("X"));
}

// Each character of estados is one state: "RD" becomes "in (?,?)" with two parameters, so it must
// hold at least one. An empty servico, or 0 for movimento or caixa, leaves that filter out.
QList<Operacao> Lista(FbDatabase &db, const QString &estados, const QString &servico, int movimento, int caixa)
{
    QStringList marcas;
    QVariantList params;
    for (const QChar e : estados) {
        marcas << QStringLiteral("?");
        params << QString(e);
    }
    // The parameters are bound by position, so each condition must be added to the SQL and to
    // params in the same order.
    QString sql = kColunas + QStringLiteral("where OPX_STS in (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!servico.isEmpty()) {
        sql += QStringLiteral(" and OPX_SRV = ?");
        params << servico;
    }
    if (movimento != 0) {
        sql += QStringLiteral(" and OPX_MOV = ?");
        params << movimento;
    }
    if (caixa != 0) {
        sql += QStringLiteral(" and OPX_MCX = ?");
        params << caixa;
    }
    FbStatement st(db.readTransaction(), sql + QStringLiteral(" order by OPX_COD"));
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    QList<Operacao> r;
    while (st.next())
        r << leOperacao(st);
    return r;
}

// Without a match it returns a default Operacao; Executa tells a found row by codigo > 0.
Operacao Busca(FbDatabase &db, const QString &servico, const QString &identificador)
{
    FbStatement st(db.readTransaction(), kColunas + QStringLiteral("where OPX_SRV = ? and OPX_IDT = ?"));
    st.setParam(0, servico);
    st.setParam(1, identificador);
    st.execute();
    return st.next() ? leOperacao(st) : Operacao{};
}

// A sale counts as stored when its row exists, has MOV_DTF filled and is not in situation 'C'.
// That 'C' belongs to MOVIMENTO and is unrelated to the 'C' of a concluded operation.
bool VendaGravada(FbDatabase &db, int movimento)
{
    FbStatement st(db.readTransaction(), QStringLiteral("select MOV_DTF, MOV_SIT from MOVIMENTO where MOV_COD = ?"));
    st.setParam(0, movimento);
    st.execute();
    return st.next() && !st.value(0).isNull() && st.value(1).toString().trimmed() != QLatin1String("C");
}

// Picks the owner to look for: with a cash entry its row in MOVIMENTOCAIXA is enough, otherwise
// the sale must pass VendaGravada.
bool Gravada(FbDatabase &db, const Operacao &operacao)
{
    if (operacao.caixa <= 0)
        return VendaGravada(db, operacao.movimento);
    FbStatement st(db.readTransaction(), QStringLiteral("select first 1 1 from MOVIMENTOCAIXA where MCX_COD = ?"));
    st.setParam(0, operacao.caixa);
    st.execute();
    return st.next();
}

} // namespace OperacoesExternas

// Builds the key that links a card approval to its row, as in "REDE/123". Both parts are trimmed
// so that padding does not stop the same card from matching; rows and pending approvals are
// compared by this exact text.
QString IdentificadorCartao(const QString &rede, const QString &nsu)
{
    return rede.trimmed() + QLatin1Char('/') + nsu.trimmed();
}

TRecuperacaoCartoes::TRecuperacaoCartoes(FbDatabase &db, TPdvTEFD &tef) : m_db(db), m_tef(tef) {}

namespace {

// Rounds to cents as Currency before formatting, so the text shows the same rounded amount as the
// stored one.
QString recValor(double valor)
{
    return FormatFloat(QStringLiteral("###,##0.00"), Currency::fromDouble(valor).roundTo(2));
}

bool recPos(const TTefTransacao &t)
{
    return t.rede == OperacoesExternas::kRedeMFe;
}

// A POS payment announced whose payment code never came is listed under "ID" + its number; one
// whose announcement got no answer has no number.
QString recPosNome(const TTefTransacao &t)
{
    // Text that is not a number also gives 0 from toInt and falls into this case.
    if (t.finalizacao.toInt() <= 0)
        return QStringLiteral("Pagamento POS anunciado");
    // With finalizacao "57", an nsu of "ID57" gives "Pagamento POS 57", and an nsu of "8841" gives
    // "Pagamento POS 57 (NSU 8841)".
    return t.nsu == QStringLiteral("ID") + t.finalizacao
               ? QStringLiteral("Pagamento POS %1").arg(t.finalizacao)
               : QStringLiteral("Pagamento POS %1 (NSU %2)").arg(t.finalizacao, t.nsu);
}

// A card the settling could not settle: it stays pending for the next settling, and the cashier
// is told which one, its amount, why, and what is hers to do meanwhile.
QString recNaoAcertado(const TTefTransacao &t, const OperacoesExternas::Operacao &o, bool confirma,
                       const std::exception &e)
{
    const QString erro = errorText(e);
    const QString valor = recValor(t.valor);
    const QString dono =
        o.caixa > 0 ? QStringLiteral("do lançamento %1").arg(o.caixa) : QStringLiteral("da venda %1").arg(o.movimento);
    const QString semDono =
        o.caixa > 0 ? QStringLiteral("sem lançamento gravado") : QStringLiteral("sem venda gravada");
    // The two outcomes need opposite advice: here the sale is stored and the customer must not be
    // charged again, while below no sale or entry stands behind the card. The values go into a
    // single arg call, so a percent sign inside the error text is not taken for a placeholder.
    if (confirma)
        return (recPos(t) ? recPosNome(t) : QStringLiteral("Cartão NSU %1").arg(t.nsu))
               + QStringLiteral(" de R$ %1 %2 não confirmado: %3. Já está pago, não cobre novamente; verifique o %4, "
                                "a confirmação é refeita na próxima abertura do sistema.")
                     .arg(valor, dono, erro, recPos(t) ? QStringLiteral("integrador") : QStringLiteral("TEF"));
    if (!recPos(t))
        return QStringLiteral("Cartão NSU %1 de R$ %2 %3 não desfeito: %4. Verifique o TEF: o cartão é desfeito na "
                              "próxima abertura do sistema e o cliente deve pagar novamente.")
            .arg(t.nsu, valor, semDono, erro);
    // Only the terminal gives a POS payment back.
    if (dynamic_cast<const ETefPagoNoTerminal *>(&e))
        return recPosNome(t)
               + QStringLiteral(" de R$ %1 %2: o cliente pagou no POS; estorne o pagamento no POS e cobre a venda "
                                "novamente.")
                     .arg(valor, semDono);
    // Here the error does not tell whether the customer paid, so the cashier is asked to look at
    // the POS before reversing anything.
    return recPosNome(t)
           + QStringLiteral(" de R$ %1 %2: %3. O cliente pode já ter pago: confira no POS e, se pagou, estorne o "
                            "pagamento no POS e cobre a venda novamente.")
                 .arg(valor, semDono, erro);
}

} // namespace

// Fills just the three fields that recPos and recPosNome read, so the notice names the payment
// just as the settling messages do.
QString AvisoCartaoDesfeito(const QString &rede, const QString &nsu, const QString &finalizacao, const Currency &valor)
{
    TTefTransacao t;
    t.rede = rede;
    t.nsu = nsu;
    t.finalizacao = finalizacao;
    const QString texto = FormatFloat(QStringLiteral("###,##0.00"), valor.roundTo(2));
    return (recPos(t) ? recPosNome(t) : QStringLiteral("Cartão NSU %1").arg(nsu))
           + QStringLiteral(" de R$ %1 desfeito: o cliente deve pagar novamente.").arg(texto);
}

// Settles in two passes. The first asks the TEF client for its pending approvals and confirms or
// undoes each according to the database; the second corrects rows still 'R' or 'D' whose approval
// is no longer pending. The result carries the counts and the texts for the cashier.
TRecuperacaoCartoes::Resultado TRecuperacaoCartoes::Executa()
{
    using namespace OperacoesExternas;
    Resultado r;
    for (const TTefTransacao &t : m_tef.TransacoesPendentes()) {
        const QString id = IdentificadorCartao(t.rede, t.nsu);
        // An approval without a row gives codigo 0, so it cannot be confirmed and is undone, with
        // no row to mark.
        const Operacao o = Busca(m_db, kCartao, id);
        // Due means the commit that stored its sale moved it: the customer owes that money.
        const bool confirma =
            o.codigo > 0 && (o.estado == QLatin1Char('D') || o.estado == QLatin1Char('C')) && Gravada(m_db, o);
        // The try is inside the loop so that one failing card is reported and the others are still
        // settled.
        try {
            if (confirma) {
                // The client is called before the row is marked. If the call throws, the row keeps
                // its state and the next settling tries again; if the program stops between the
                // two, the second pass marks the row.
                m_tef.ConfirmarTransacao(t.rede, t.nsu);
                Conclui(m_db, kCartao, id);
                ++r.confirmadas;
                qWarning().noquote() << "TEF: cartão" << id << (o.caixa > 0 ? "do lançamento" : "da venda")
                                     << (o.caixa > 0 ? o.caixa : o.movimento) << "confirmado no acerto";
            } else {
                m_tef.DesfazerTransacao(t.rede, t.nsu);
                if (o.codigo > 0)
                    Desfaz(m_db, kCartao, id);
                ++r.desfeitas;
                // The sale number is given only when a row exists and a sale owns it; a cash entry
                // or an unregistered approval gives 0.
                r.desfeitos << Desfeito{
                    o.codigo > 0 && o.caixa <= 0 ? o.movimento : 0,
                    AvisoCartaoDesfeito(t.rede, t.nsu, t.finalizacao, Currency::fromDouble(t.valor))};
                qWarning().noquote() << "TEF: cartão" << id
                                     << (o.caixa > 0 ? "sem lançamento gravado desfeito no acerto"
                                                     : "sem venda gravada desfeito no acerto")
                                     << (o.caixa > 0    ? o.caixa
                                         : o.codigo > 0 ? o.movimento
                                                        : 0);
            }
        } catch (const std::exception &e) {
            qWarning().noquote() << "TEF: cartão" << id << "pendente não acertado:" << errorText(e);
            r.naoAcertados << recNaoAcertado(t, o, confirma, e);
        }
    }
    // A row left due or registered whose approval the client no longer holds was settled by the
    // client itself before it could be marked: what the sale's state says is what happened.
    QStringList pendentes;
    // Asked again because the first pass has changed the list. What is still pending could not be
    // settled and must keep its state for the next run.
    for (const TTefTransacao &t : m_tef.TransacoesPendentes())
        pendentes << IdentificadorCartao(t.rede, t.nsu);
    for (const Operacao &o : Lista(m_db, QStringLiteral("RD"), kCartao)) {
        if (pendentes.contains(o.identificador))
            continue;
        // A due row is concluded. A registered row is marked undone only if its sale or cash entry
        // is not stored; otherwise it stays 'R'.
        if (o.estado == QLatin1Char('D'))
            Conclui(m_db, kCartao, o.identificador);
        else if (!Gravada(m_db, o))
            Desfaz(m_db, kCartao, o.identificador);
    }
    return r;
}

namespace ReservasSaldo {

namespace {

// The engine's unique key violation: two tills inserting one account's first lock row.
constexpr qint64 kChaveDuplicada = 335544665;

} // namespace

// Serializes the tills on one account, then returns what other sales hold of its balance. The
// update locks the account's SALDOCONTA row until the transaction ends, so the caller must check
// the balance and call Grava in this same transaction; otherwise two sales could both count on the
// same money.
Currency Trava(FbTransaction &tr, const QString &servico, const QString &conta, int movimento)
{
    FbStatement up(tr, QStringLiteral("update SALDOCONTA set SCT_ATU = current_timestamp where SCT_SRV = ? and SCT_CTA = ?"));
    up.setParam(0, servico);
    up.setParam(1, conta.left(60));
    up.execute();
    // The first use of an account has no row to lock yet, so one is inserted. If two tills do this
    // at once, one gets the duplicate key error that Tentativas retries.
    if (up.rowsAffected() == 0) {
        FbStatement in(tr, QStringLiteral("insert into SALDOCONTA (SCT_SRV, SCT_CTA, SCT_ATU) values (?, ?, current_timestamp)"));
        in.setParam(0, servico);
        in.setParam(1, conta.left(60));
        in.execute();
    }
    return Outras(tr, servico, conta, movimento);
}

// Adds up the holds of the other sales on the account. A hold with a due operation counts whatever
// its age; one with a concluded or undone operation and none due does not count; one with neither
// counts until it is kValidadeMin minutes old. Called on its own it takes no lock.
Currency Outras(FbTransaction &tr, const QString &servico, const QString &conta, int movimento)
{
    // A stored sale's hold lasts while its post is due; once the service took it, the balance
    // the service gives counts it.
    FbStatement st(tr, QStringLiteral(
                           "select coalesce(sum(r.SRS_VLR), 0) from SALDORESERVA r where r.SRS_SRV = ? and r.SRS_CTA = ? "
                           "and r.SRS_MOV <> ? and (exists (select 1 from OPERACAOEXTERNA o where o.OPX_SRV = r.SRS_SRV "
                           "and o.OPX_MOV = r.SRS_MOV and o.OPX_STS = 'D') or (not exists (select 1 from OPERACAOEXTERNA "
                           "o where o.OPX_SRV = r.SRS_SRV and o.OPX_MOV = r.SRS_MOV and o.OPX_STS in ('C', 'X')) "
                           "and r.SRS_DTA > dateadd(minute, cast(? as integer), current_timestamp)))"));
    st.setParam(0, servico);
    st.setParam(1, conta.left(60));
    // The sale's own earlier hold is left out, so repeating a payment does not compete with
    // itself.
    st.setParam(2, movimento);
    // Negative because dateadd then gives the oldest moment at which a hold is still valid.
    st.setParam(3, -kValidadeMin);
    st.execute();
    return st.next() ? st.value(0).value<Currency>() : Currency();
}

// Replaces the sale's hold on the account instead of adding to it, so a repeated call leaves one
// row with the latest amount and its age starts again.
void Grava(FbTransaction &tr, const QString &servico, const QString &conta, int movimento, const Currency &valor)
{
    FbStatement del(tr, QStringLiteral("delete from SALDORESERVA where SRS_SRV = ? and SRS_CTA = ? and SRS_MOV = ?"));
    del.setParam(0, servico);
    // Cut to 60 characters as in the insert and in the other functions; a different cut would miss
    // the stored row.
    del.setParam(1, conta.left(60));
    del.setParam(2, movimento);
    del.execute();
    FbStatement in(tr, QStringLiteral("insert into SALDORESERVA (SRS_SRV, SRS_CTA, SRS_MOV, SRS_VLR, SRS_DTA) "
                                      "values (?, ?, ?, ?, current_timestamp)"));
    in.setParam(0, servico);
    in.setParam(1, conta.left(60));
    in.setParam(2, movimento);
    in.setParam(3, QVariant::fromValue(valor.roundTo(2)));
    in.execute();
}

// For callers without a transaction at hand: the release is committed on return.
void Libera(FbDatabase &db, const QString &servico, int movimento)
{
    TransactionGuard g(db);
    Libera(g.transaction(), servico, movimento);
    g.commit();
}

// Removes the sale's holds on all accounts of the service, since the account is not part of the
// condition. It is undone if the caller's transaction rolls back.
void Libera(FbTransaction &tr, const QString &servico, int movimento)
{
    FbStatement del(tr, QStringLiteral("delete from SALDORESERVA where SRS_SRV = ? and SRS_MOV = ?"));
    del.setParam(0, servico);
    del.setParam(1, movimento);
    del.execute();
}

// The retry rules for work that starts with Trava. Besides what ConflictRetry covers itself, a
// duplicate key is worth repeating: on the new attempt the other till's row exists and the update
// in Trava can lock it.
ConflictRetry Tentativas()
{
    ConflictRetry p;
    p.alsoRetry = [](const std::exception &e) {
        // An exception of another type gives a null pointer here and is not retried by this rule.
        const auto *fb = dynamic_cast<const FbError *>(&e);
        return fb && fb->hasGds(kChaveDuplicada);
    };
    return p;
}

} // namespace ReservasSaldo
