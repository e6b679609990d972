/*
 * Reads the payments of a title or of a whole cash settlement, decides whether the settlement may
 * be reversed, reverses it and then deals with the fiscal printer and the customers' release list.
 * The methods that return payments share one column list and one reader, consulta. The expected
 * order is PodeEstornar, Estorna, DepoisDoEstorno on the same object, since Estorna keeps in
 * m_clientes the customers that the last step refreshes. Estorna commits before the printer is
 * touched, so a printing problem cannot bring back deleted payments. The two receipt methods start
 * from a payment already read and print nothing themselves.
 */
#include <receivables/movreceberestorna_rules.h>

#include <cash/servicoscaixa.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_cupomnaofiscal.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <receivables/servicosreceber.h>

#include <QtCore/QDebug>

namespace {

// consulta reads these columns by position, so a column added, dropped or moved here needs the
// same change there. The left join keeps a payment whose cash entry is gone, with null MCX_
// columns. The trailing space lets a condition be appended directly.
const QString kColunasPagamento = QStringLiteral(
    "select PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, PRE_MUL, PRE_JUR, PRE_DES, PRE_VLP, PRE_DTB, PRE_PEB, "
    "PRE_MCB, PRE_DTP, MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, MCX_CHQ, MCX_CRT, MCX_CRD, MCX_CRS, "
    "MCX_FLH, MCX_BLT, MCX_DPT, MCX_CDV, MCX_CRM, MCX_TCR, MCX_PIX, MCX_RCB, MCX_HIS from RECEBERPAGTO "
    "left join MOVIMENTOCAIXA on MCX_DTA = PRE_DTB and MCX_PER = PRE_PEB and MCX_COD = PRE_MCB ");

// Blank or non-numeric text from the printer gives 0, not an error.
int contador(const QString &texto)
{
    return texto.trimmed().toInt();
}

Currency moeda(const QVariant &v)
{
    return Currency::fromVariant(v);
}

QString hifens48()
{
    return QString(48, QLatin1Char('-'));
}

QString valor10(const Currency &v)
{
    return FormatFloat(QStringLiteral("###,##0.00"), v).rightJustified(10);
}

} // namespace

// MCX_DIN holds cash and change in one signed amount. At -5.00 this gives 0 and troco gives 5.00;
// at 20.00 they give 20.00 and 0.
Currency PagamentoEstorno::dinheiro() const
{
    return movimento.MCX_DIN < Currency() ? Currency() : movimento.MCX_DIN;
}

Currency PagamentoEstorno::troco() const
{
    return movimento.MCX_DIN < Currency() ? Currency() - movimento.MCX_DIN : Currency();
}

MovReceberEstornaRules::MovReceberEstornaRules(TFrmDM &dm, ServicosReceber &servicos) : m_dm(dm), m_servicos(servicos)
{
}

QString MovReceberEstornaRules::prs(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

int MovReceberEstornaRules::tipoPDV() const
{
    return m_servicos.caixa().arquivoAuxiliar().TipoPDV();
}

// A blank PRS_NFCE counts as "not S", so with PDV type 0 the station is then taken as fiscal.
bool MovReceberEstornaRules::EstacaoFiscal() const
{
    return tipoPDV() == 0 && prs("PRS_NFCE") != QLatin1String("S");
}

// The condition is appended right after the join, so it must bring its own "where" and, if order
// matters, its own "order by". Parameters are bound from 0 in the order of the placeholders.
QList<PagamentoEstorno> MovReceberEstornaRules::consulta(const QString &where, const QVariantList &params) const
{
    FbStatement st(m_dm.Conexao().readTransaction(), kColunasPagamento + where);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    QList<PagamentoEstorno> lista;
    while (st.next()) {
        PagamentoEstorno p;
        int c = 0;
        p.PRE_DTA = st.value(c++).toDate();
        p.PRE_PER = st.value(c++).toInt();
        p.PRE_MCX = st.value(c++).toInt();
        p.PRE_REC = st.value(c++).toInt();
        p.PRE_COD = st.value(c++).toInt();
        p.PRE_MUL = moeda(st.value(c++));
        p.PRE_JUR = moeda(st.value(c++));
        p.PRE_DES = moeda(st.value(c++));
        p.PRE_VLP = moeda(st.value(c++));
        p.PRE_DTB = st.value(c++).toDate();
        p.PRE_PEB = st.value(c++).toInt();
        p.PRE_MCB = st.value(c++).toInt();
        p.PRE_DTP = st.value(c++).toDate();
        p.MCX_DTA = st.value(c++).toDate();
        p.MCX_PER = st.value(c++).toInt();
        p.MCX_COD = st.value(c++).toInt();
        CashMovement &m = p.movimento;
        m.MCX_TIP = st.value(c++).toInt();
        // Fourteen amounts in the order of the select. The last, MCX_RCB, belongs to the payment
        // record and not to the movement, so it takes no part when Estorna negates the movement.
        for (Currency *v : {&m.MCX_VLR, &m.MCX_DIN, &m.MCX_CHQ, &m.MCX_CRT, &m.MCX_CRD, &m.MCX_CRS, &m.MCX_FLH,
                            &m.MCX_BLT, &m.MCX_DPT, &m.MCX_CDV, &m.MCX_CRM, &m.MCX_TCR, &m.MCX_PIX, &p.MCX_RCB})
            *v = moeda(st.value(c++));
        m.MCX_HIS = st.value(c++).toString();
        lista << p;
    }
    return lista;
}

// PRE_DTA, PRE_PER, PRE_MCX and PRE_REC identify the title that was paid, while PRE_DTB, PRE_PEB
// and PRE_MCB identify the cash entry that paid it. A title paid in three settlements gives three
// rows.
QList<PagamentoEstorno> MovReceberEstornaRules::Pagamentos(const QDate &REC_DTA, int REC_PER, int REC_MCX,
                                                           int REC_COD) const
{
    return consulta(QStringLiteral("where PRE_DTA = ? and PRE_PER = ? and PRE_MCX = ? and PRE_REC = ? "
                                   "order by PRE_DTB desc, PRE_PEB desc, PRE_MCB desc"),
                    {REC_DTA, REC_PER, REC_MCX, REC_COD});
}

QList<PagamentoEstorno> MovReceberEstornaRules::PagamentosDaBaixa(const QDate &PRE_DTB, int PRE_PEB, int PRE_MCB) const
{
    return consulta(QStringLiteral("where PRE_DTB = ? and PRE_PEB = ? and PRE_MCB = ? "
                                   "order by PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD"),
                    {PRE_DTB, PRE_PEB, PRE_MCB});
}

QList<PagamentoEstorno> MovReceberEstornaRules::PagamentosDaOrigem(const QString &whereOrigem) const
{
    // The program's own condition: the cash screen writes the entry's values as literals.
    return consulta(whereOrigem, {});
}

// p itself never comes back, because its own PRE_MCX is excluded; a caller that needs it as well
// adds it, as ReciboSemImpressora does.
QList<PagamentoEstorno> MovReceberEstornaRules::OutrosTitulos(const PagamentoEstorno &p) const
{
    return consulta(QStringLiteral("where PRE_DTB = ? and PRE_PEB = ? and PRE_MCB = ? and PRE_MCX <> ? "
                                   "order by PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD"),
                    {p.PRE_DTB, p.PRE_PEB, p.PRE_MCB, p.PRE_MCX});
}

QStringList MovReceberEstornaRules::Cheques(const PagamentoEstorno &p) const
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CHQ_NRO, CHQ_VLR, CHQ_DTV from CHEQUE where CHQ_DTA = ? and CHQ_PER = ? "
                                  "and CHQ_MCX = ? and CHQ_ORI = 2 order by CHQ_COD"));
    st.setParam(0, p.PRE_DTB);
    st.setParam(1, p.PRE_PEB);
    st.setParam(2, p.PRE_MCB);
    st.execute();
    QStringList lista;
    while (st.next())
        lista << st.value(0).toString() + QLatin1Char('|')
                     + FormatFloat(QStringLiteral("###,##0.00"), moeda(st.value(1))) + QLatin1Char('|')
                     + FormatDateTime(QStringLiteral("dd/mm/yyyy"), st.value(2).toDate());
    return lista;
}

// The grouping gives one pair of type and document per customer: three paid titles of one customer
// yield one pair. A payment whose title is gone from RECEBER gives an empty pair through the left
// join, and the callers skip it by testing the document.
QList<QPair<QString, QString>> MovReceberEstornaRules::clientes(const PagamentoEstorno &p) const
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select REC_TPC, REC_INF from RECEBERPAGTO "
                                  "left join RECEBER on REC_DTA = PRE_DTA and REC_PER = PRE_PER "
                                  "and REC_MCX = PRE_MCX and REC_COD = PRE_REC "
                                  "where PRE_DTB = ? and PRE_PEB = ? and PRE_MCB = ? group by REC_TPC, REC_INF"));
    st.setParam(0, p.PRE_DTB);
    st.setParam(1, p.PRE_PEB);
    st.setParam(2, p.PRE_MCB);
    st.execute();
    QList<QPair<QString, QString>> lista;
    while (st.next())
        lista.append({st.value(0).toString().trimmed(), st.value(1).toString().trimmed()});
    return lista;
}

// Stops at the first refusal and changes nothing. Estorna does not call it, so the caller must ask
// here first.
Result<> MovReceberEstornaRules::PodeEstornar(const PagamentoEstorno &p) const
{
    FbTransaction &t = m_dm.Conexao().readTransaction();
    const OpenTill caixa = readOpenTill(t);
    if (!caixa.aberto)
        return Failure(QStringLiteral("Não Existe Caixa Aberto! Favor Verificar!"));
    // Day and period must both match: a settlement of period 1 is refused once period 2 of the
    // same day is open.
    if (p.PRE_DTB != caixa.CXA_DTA || p.PRE_PEB != caixa.CXA_PER)
        return Failure(QStringLiteral("Permitido Estorno somente para Lançamento Originado do Mesmo Caixa!"));
    {
        // Status 1 is the open cheque. A null status counts as not open, and one such cheque is
        // enough to refuse.
        FbStatement st(t, QStringLiteral("select count(*) from CHEQUE where CHQ_DTA = ? and CHQ_PER = ? "
                                         "and CHQ_MCX = ? and (CHQ_STS is null or CHQ_STS <> 1)"));
        st.setParam(0, p.PRE_DTB);
        st.setParam(1, p.PRE_PEB);
        st.setParam(2, p.PRE_MCB);
        st.execute();
        if (st.next() && st.value(0).toInt() > 0)
            return Failure(QStringLiteral("O(s) Cheque(s) Vinculado(s) a Baixa não estão em Aberto! Favor Verificar!"));
    }
    for (const auto &c : clientes(p)) {
        if (c.second.isEmpty() || !m_servicos.naListaLiberacao(c.first, c.second))
            continue;
        // The comparison on MOV_MCF finds sales entered after the settlement in the same day and
        // period: for a settlement numbered 12, a sale numbered 15 blocks the reversal and one
        // numbered 9 does not.
        FbStatement st(t, QStringLiteral("select count(*) from MOVIMENTO where MOV_DTF = ? and MOV_PEF = ? "
                                         "and MOV_MCF > ? and MOV_TPC = ? and MOV_INC = ? and MOV_MOT = 1 "
                                         "and MOV_SIT = 'S'"));
        st.setParam(0, p.PRE_DTB);
        st.setParam(1, p.PRE_PEB);
        st.setParam(2, p.PRE_MCB);
        st.setParam(3, c.first);
        st.setParam(4, c.second);
        st.execute();
        if (st.next() && st.value(0).toInt() > 0)
            return Failure(
                QStringLiteral("Existe venda para esse cliente, favor estornar a venda e tentar novamente!"));
    }
    return {};
}

QString MovReceberEstornaRules::Pergunta(bool outrosNaPesquisa)
{
    return (outrosNaPesquisa ? QStringLiteral("A baixa do Pagamento possui mais títulos vinculados!\n") : QString())
           + QStringLiteral("Confirma o Estorno?");
}

Result<RecordedCashMovement> MovReceberEstornaRules::Estorna(const PagamentoEstorno &p, int operador,
                                                             const ClienteEstorno &cliente)
{
    // Taken before the deletes, because clientes starts from RECEBERPAGTO and those rows are gone
    // once the reversal is committed.
    m_clientes = clientes(p);
    Result<RecordedCashMovement> gravado = Failure(QString());
    TransactionGuard guard(m_dm.writeTransaction());
    FbTransaction &t = guard.transaction();
    // Another till's list may show the same settlement: its payments go first, and a settlement
    // whose payments are gone was reversed there; a till that meets the other's open reversal
    // waits for it and tries again.
    retryOnConflict(t, [&] {
        // A new attempt may find the transaction ended by the failed one and must open it again.
        // The whole block runs anew, so nothing in it may depend on an earlier attempt.
        if (!t.isActive())
            t.start();
        const QVariantList chave{p.PRE_DTB, p.PRE_PEB, p.PRE_MCB};
        // Each SQL text passed here needs exactly three placeholders in the order of chave: date,
        // period, number. The count of deleted rows is what reveals a settlement already reversed.
        const auto apaga = [&](const QString &sql) {
            FbStatement st(t, sql);
            for (int i = 0; i < chave.size(); ++i)
                st.setParam(i, chave.at(i));
            st.execute();
            return st.rowsAffected();
        };
        {
            // The settlement's own entry, which a reversal keeps, is where two tills queue: the
            // second waits for the first and then tries again, rather than deleting rows the
            // first one erased.
            FbStatement trava(t, QStringLiteral("select MCX_COD from MOVIMENTOCAIXA where MCX_DTA = ? and MCX_PER = ? "
                                                "and MCX_COD = ? with lock"));
            for (int i = 0; i < chave.size(); ++i)
                trava.setParam(i, chave.at(i));
            trava.execute();
            // The row is locked when it is fetched, so next() is needed although its result is not
            // used.
            trava.next();
        }
        // With no payment deleted, the attempt ends here without a commit; going on would record a
        // second reversing entry for the same settlement.
        if (apaga(QStringLiteral("delete from RECEBERPAGTO where PRE_DTB = ? and PRE_PEB = ? and PRE_MCB = ?")) == 0) {
            gravado = Failure(QStringLiteral("Pagamento já foi estornado em outro caixa! Favor Verificar!"));
            return;
        }
        apaga(QStringLiteral("delete from CHEQUE where CHQ_DTA = ? and CHQ_PER = ? and CHQ_MCX = ? and CHQ_ORI = 2"));
        apaga(QStringLiteral(
            "delete from MOVIMENTOCAIXARECEBERCARTAO where MCRC_DTA = ? and MCRC_PER = ? and MCRC_MCX = ?"));
        const OpenTill caixa = readOpenTill(t);
        // The amounts change sign and MCX_VLR is then put back as it was. A settlement of 100.00
        // with 60.00 in cash and 40.00 by cheque becomes an entry of 100.00 with -60.00 and
        // -40.00.
        CashMovement mov = p.movimento.negated();
        mov.MCX_TIP = CashKind::EstornoCrediario;
        mov.MCX_VLR = p.movimento.MCX_VLR;
        mov.MCX_CRP = Currency();
        mov.MCX_PLA.reset();
        mov.MCX_MCX = 0;
        mov.MCX_COD = 0;
        // The prefix takes 16 of the 40 characters, which leaves at most the first 24 of the
        // customer's name.
        mov.MCX_HIS = (QStringLiteral("EST. DE CRED. - ") + cliente.nome).left(40);
        mov.MCX_FUN = operador;
        gravado = recordCashMovement(t, caixa, mov);
        // A refused entry leaves the transaction uncommitted, so the deletes above do not stand.
        // The commit lies inside the retried block, so a conflict it meets can lead to a new
        // attempt too.
        if (gravado)
            guard.commit();
    });
    return gravado;
}

// A Failure from here concerns the receipt, the registers or the list refresh. The caller must not
// take it as a reversal that did not happen and call Estorna again.
Result<> MovReceberEstornaRules::DepoisDoEstorno(const PagamentoEstorno &p, const RecordedCashMovement &e,
                                                 bool intervencaoTecnica)
{
    Result<> resultado;
    try {
        if (EstacaoFiscal() && !intervencaoTecnica && p.movimento.MCX_VLR > Currency()) {
            TPdvECF &ecf = *m_dm.ECF();
            EcfNaoFiscal naoFiscal(ecf, m_servicos.caixa().estacao());
            const CashMovement &m = p.movimento;
            if (!naoFiscal.CupomNaoFiscal(m_servicos.caixa().estacao().codigos().CNFPagamentoECF, m.MCX_VLR, m.MCX_DIN,
                                          m.MCX_CHQ, m.MCX_CRT, false, QString())) {
                // Cancelling can fail as well. That error goes to the log, so the refusal below
                // still reaches the caller and the customers are still refreshed.
                try {
                    ecf.CancelaNaoFiscal();
                } catch (const std::exception &ex) {
                    qWarning().noquote() << "Contas a receber: comprovante do estorno" << e.MCX_COD
                                         << "não cancelado:" << errorText(ex);
                }
                resultado = Failure(QStringLiteral("Erro ao gerar o comprovante e será cancelado!"));
            } else {
                // A transaction of its own, since Estorna's is already committed. R06 and its R07
                // rows are committed together, so an exception between them does not leave one
                // without the other.
                TransactionGuard guard(m_dm.writeTransaction());
                PafRegisters paf(guard.transaction(), ecf,
                                 m_dm.pArquivoAuxiliar() ? m_dm.pArquivoAuxiliar()->NumeroSerie20() : QString());
                paf.setModeloImpressora(m_servicos.caixa().estacao().pImpECF());
                const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
                DmRules dmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario);
                paf.RelatorioR06(contador(ecf.NumCupom()), contador(ecf.NumGNF()), contador(ecf.NumGRG()), 0,
                                 contador(ecf.NumCRO()), QStringLiteral("NC"), e.MCX_DTA, e.MCX_PER, e.MCX_COD, false,
                                 [&](const QDateTime &dataHora) {
                                     dmRules.MontaEstoqueDiario(dataHora, [this](const QDateTime &d) {
                                         m_servicos.caixa().abreEstoqueDiario(d);
                                     });
                                 });
                // Tender codes with the settlement's amounts. dinheiro() turns a negative MCX_DIN
                // into 0, so change given makes no row: 50.00 in cash and 30.00 by cheque give two
                // R07, with codes 1 and 2.
                const QList<QPair<int, Currency>> formas{
                    {1, p.dinheiro()}, {2, m.MCX_CHQ}, {3, m.MCX_CRT}, {4, p.MCX_RCB}};
                for (const auto &f : formas)
                    if (f.second > Currency())
                        paf.RelatorioR07(f.first, 0, contador(ecf.NumCupom()), contador(ecf.NumCCF()),
                                         contador(ecf.NumGNF()), contador(ecf.NumCRO()), f.second);
                guard.commit();
            }
        }
        // Reached after a refused receipt too, but not after an exception, which goes straight to
        // the catch.
        for (const auto &c : m_clientes)
            if (!c.second.isEmpty())
                m_servicos.atualizaListaNegra(c.first, c.second);
    } catch (const std::exception &ex) {
        const QString texto = errorText(ex);
        qWarning().noquote() << "Contas a receber: estorno" << e.MCX_COD << "gravado, mas depois da gravação:" << texto;
        return Failure(texto);
    }
    return resultado;
}

QStringList MovReceberEstornaRules::ReciboGerencial(const PagamentoEstorno &p)
{
    const CashMovement &m = p.movimento;
    QStringList l{hifens48(), QStringLiteral("       RECIBO DE RECEBIMENTO DE CREDIARIO       "), hifens48(),
                  QStringLiteral("CAIXA       PER LANCAMENTO  PAGAMENTO      TOTAL")};
    // Fills 48 columns: fields of 10, 4, 10, 10 and 10 characters with four blanks between them. A
    // tender line does the same with 38 + 10, so changing a width breaks the alignment with the
    // heading.
    l << FormatDateTime(QStringLiteral("dd/mm/yyyy"), p.MCX_DTA) + QLatin1Char(' ')
             + QString::number(p.MCX_PER).rightJustified(4) + QLatin1Char(' ')
             + QString::number(p.MCX_COD).rightJustified(10) + QLatin1Char(' ')
             + FormatDateTime(QStringLiteral("dd/mm/yyyy"), p.PRE_DTP) + QLatin1Char(' ') + valor10(m.MCX_VLR);
    l << hifens48() << m.MCX_HIS.leftJustified(49, QLatin1Char(' '), true) << hifens48();
    const QList<QPair<QString, Currency>> formas{{QStringLiteral("DINHEIRO"), p.dinheiro()},
                                                 {QStringLiteral("CHEQUE"), m.MCX_CHQ},
                                                 {QStringLiteral("CARTAO"), m.MCX_CRT},
                                                 {QStringLiteral("PIX"), m.MCX_PIX}};
    for (const auto &f : formas)
        if (f.second > Currency())
            l << f.first.leftJustified(38) + valor10(f.second);
    l << hifens48();
    return l;
}

ReciboLivre MovReceberEstornaRules::ReciboSemImpressora(const PagamentoEstorno &p, const ClienteEstorno &cliente) const
{
    FbTransaction &t = m_dm.Conexao().readTransaction();
    ReciboLivre r = NovoReciboLivre(m_dm.Conexao(), m_dm.QryPropriedade(), m_servicos.hoje());
    r.RCB_RF1 = QStringLiteral("Pa Vencto   Pa Vencto   Pa Vencto   Pa Vencto   Pa Vencto");
    // The receipt's amount is the total of the whole settlement, so the other titles it paid are
    // listed after p's own.
    QList<PagamentoEstorno> pagos{p};
    pagos << OutrosTitulos(p);
    FbStatement titulo(t, QStringLiteral("select REC_COD, REC_DTV from RECEBER where REC_DTA = ? and REC_PER = ? "
                                         "and REC_MCX = ? and REC_COD = ?"));
    for (const PagamentoEstorno &pg : pagos) {
        titulo.setParam(0, pg.PRE_DTA);
        titulo.setParam(1, pg.PRE_PER);
        titulo.setParam(2, pg.PRE_MCX);
        titulo.setParam(3, pg.PRE_REC);
        titulo.execute();
        if (titulo.next()) {
            const QString item =
                QString::number(titulo.value(0).toInt()).rightJustified(2, QLatin1Char('0')) + QLatin1Char(' ')
                + FormatDateTime(QStringLiteral("dd/mm/yy"), titulo.value(1).toDate()) + QLatin1Char(' ');
            // An item such as "01 15/03/24 " has 12 characters. From an empty field, RCB_RF2 holds
            // 0, 12, 24, 36 and 48 characters before the first five items, all within 49; at 60
            // the sixth and later go to RCB_RF3. This fits the five column headings in RCB_RF1.
            if (r.RCB_RF2.size() <= 49)
                r.RCB_RF2 += item;
            else
                r.RCB_RF3 += item;
        }
        // The statement is prepared once and run again for the next payment, so its result is
        // closed first.
        titulo.close();
    }
    FbStatement mun(t, QStringLiteral("select MUN_NOM, MUN_EST from CLIENTE join MUNICIPIO on MUN_COD = CLI_MUN "
                                      "where CLI_TIP = ? and CLI_INF = ?"));
    mun.setParam(0, cliente.tipo);
    mun.setParam(1, cliente.documento);
    mun.execute();
    // A customer not found, or without a known municipality, leaves both fields as NovoReciboLivre
    // set them.
    if (mun.next()) {
        r.RCB_CMU = mun.value(0).toString().trimmed().toUpper();
        r.RCB_CES = mun.value(1).toString().trimmed().toUpper();
    }
    r.RCB_VLR = p.movimento.MCX_VLR;
    // Dated with the day of the settlement's entry, not with the current day handed to
    // NovoReciboLivre.
    r.defineEmissao(p.MCX_DTA);
    r.RCB_CIN = cliente.documento;
    r.RCB_CNO = cliente.nome.toUpper();
    return r;
}
