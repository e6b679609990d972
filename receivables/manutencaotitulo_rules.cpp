/*
 * Checks and carries out the manual upkeep of receivable titles in RECEBER. The Pode and Valida
 * methods only answer whether a step is allowed, returning the message to show, while Exclui,
 * DesfazDivisao and SaldoAnterior write, each in a single transaction that counts only once
 * guard.commit() is reached. Exclui and DesfazDivisao do not repeat the checks of PodeExcluir, so
 * that call has to come first. A title is known throughout by four values: date, period, cash
 * entry and instalment number.
 */
#include <receivables/manutencaotitulo_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <QtCore/QDebug>

namespace {

const QString kSemCaixa = QStringLiteral("Não existe caixa aberto, favor verificar!");

Currency moedaTitulo(const QVariant &v)
{
    return Currency::fromVariant(v);
}

// Binds by position from 0, so the list must follow the order of the question marks in the
// statement and match their number.
void liga(FbStatement &st, const QVariantList &valores)
{
    for (int i = 0; i < valores.size(); ++i)
        st.setParam(i, valores.at(i));
}

} // namespace

ManutencaoTituloRules::ManutencaoTituloRules(TFrmDM &dm) : m_dm(dm) {}

QString ManutencaoTituloRules::prs(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// The columns are read by position, so a change to the select list has to be carried into the
// numbers below. A title that came from no division has null source columns, which arrive as an
// invalid date and zeros.
std::optional<TituloManutencao> ManutencaoTituloRules::Titulo(const QDate &REC_DTA, int REC_PER, int REC_MCX,
                                                              int REC_COD) const
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_STD, REC_TPC, "
                                  "REC_INF, REC_VLR, REC_VLT, REC_VTP, REC_SLD, REC_OCX, REC_OPE, REC_OMC, REC_OCO "
                                  "from RECEBER where REC_DTA = ? and REC_PER = ? and REC_MCX = ? and REC_COD = ?"));
    liga(st, {REC_DTA, REC_PER, REC_MCX, REC_COD});
    st.execute();
    if (!st.next())
        return std::nullopt;
    TituloManutencao t;
    t.REC_DTA = st.value(0).toDate();
    t.REC_PER = st.value(1).toInt();
    t.REC_MCX = st.value(2).toInt();
    t.REC_COD = st.value(3).toInt();
    t.REC_ORI = st.value(4).toInt();
    t.REC_TIP = st.value(5).toInt();
    t.REC_STD = st.value(6).toString().trimmed();
    t.REC_TPC = st.value(7).toString().trimmed();
    t.REC_INF = st.value(8).toString().trimmed();
    t.REC_VLR = moedaTitulo(st.value(9));
    t.REC_VLT = moedaTitulo(st.value(10));
    t.REC_VTP = moedaTitulo(st.value(11));
    t.REC_SLD = moedaTitulo(st.value(12));
    t.REC_OCX = st.value(13).toDate();
    t.REC_OPE = st.value(14).toInt();
    t.REC_OMC = st.value(15).toInt();
    t.REC_OCO = st.value(16).toInt();
    return t;
}

Result<> ManutencaoTituloRules::CaixaAberto() const
{
    if (!readOpenTill(m_dm.Conexao().readTransaction()).aberto)
        return Failure(kSemCaixa);
    return {};
}

std::optional<OpenTill> ManutencaoTituloRules::Caixa() const
{
    const OpenTill caixa = readOpenTill(m_dm.Conexao().readTransaction());
    if (!caixa.aberto)
        return std::nullopt;
    return caixa;
}

// One more than the highest number under that entry: with instalments 1, 2 and 3 it gives 4, and
// with none coalesce turns the null maximum into 0, giving 1.
int ManutencaoTituloRules::ProximaParcela(const QDate &REC_DTA, int REC_PER, int REC_MCX) const
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select coalesce(max(REC_COD), 0) + 1 from RECEBER "
                                  "where REC_DTA = ? and REC_PER = ? and REC_MCX = ?"));
    liga(st, {REC_DTA, REC_PER, REC_MCX});
    st.execute();
    return st.next() ? st.value(0).toInt() : 1;
}

// An unknown code and an employee who does not sell give the same empty answer, so the caller
// cannot tell them apart.
std::optional<QString> ManutencaoTituloRules::Vendedor(int codigo) const
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = ? and FUN_VND = 'S'"));
    liga(st, {codigo});
    st.execute();
    if (!st.next())
        return std::nullopt;
    return st.value(0).toString().trimmed();
}

// The kind is judged before the document, and the till last, so the first obstacle in that order
// is the one reported. Kind 0 is refused only when PRS_UCR is exactly "N"; an empty setting allows
// it. Kinds 1 and 2 are refused whatever the settings say.
Result<> ManutencaoTituloRules::PodeIncluir(int tipo, const QString &documento) const
{
    if (tipo == 0 && prs("PRS_UCR") == QLatin1String("N"))
        return Failure(QStringLiteral("Sem permissão para crediário próprio!"));
    if (tipo == 1)
        return Failure(QStringLiteral("Sem permissão para incluir crediário shopping!"));
    if (tipo == 2)
        return Failure(QStringLiteral("Sem permissão para incluir débito em folha!"));
    if (documento.trimmed().isEmpty())
        return Failure(QStringLiteral("Informe o colaborador!"));
    if (!readOpenTill(m_dm.Conexao().readTransaction()).aberto)
        return Failure(kSemCaixa);
    return {};
}

// Origins 2 and 3 are refused here, while PodeExcluir also refuses 5, so a title that may be
// changed is not necessarily one that may be deleted.
Result<> ManutencaoTituloRules::PodeAlterar(const TituloManutencao &t) const
{
    if (t.REC_ORI == 2 || t.REC_ORI == 3)
        return Failure(QStringLiteral("Permitido alteração somente para lançamento manual!"));
    if (t.REC_STD == QLatin1String("3"))
        return Failure(QStringLiteral("Não é permitido alterar parcela dividida!"));
    const OpenTill caixa = readOpenTill(m_dm.Conexao().readTransaction());
    if (!caixa.aberto)
        return Failure(kSemCaixa);
    // The title must belong to the till open now, by date and by period; a title from an earlier
    // period of the same day is refused too.
    if (t.REC_DTA != caixa.CXA_DTA || t.REC_PER != caixa.CXA_PER)
        return Failure(QStringLiteral("Permitido alteração somente para lançamento originado do mesmo caixa!"));
    return {};
}

// An instalment equal to the invoice passes: 100.00 of 100.00 is accepted, 100.01 is not.
Result<> ManutencaoTituloRules::ValidaParcela(const Currency &parcela, const Currency &fatura)
{
    if (parcela > fatura)
        return Failure(QStringLiteral("Total da parcela não pode ultrapassar o valor da fatura!"));
    return {};
}

// Looks at each amount alone, the invoice first; that the instalment fits within the invoice is
// left to ValidaParcela, so saving needs both.
Result<> ManutencaoTituloRules::ValidaGravacao(const Currency &fatura, const Currency &parcela)
{
    if (fatura <= Currency())
        return Failure(QStringLiteral("Favor informar valor da fatura!"));
    if (parcela <= Currency())
        return Failure(QStringLiteral("Favor informar valor da parcela!"));
    return {};
}

// The till and the origin are checked before the status, so a divided instalment must also belong
// to the open till.
Result<> ManutencaoTituloRules::PodeExcluir(const TituloManutencao &t) const
{
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    const OpenTill caixa = readOpenTill(tr);
    if (!caixa.aberto)
        return Failure(kSemCaixa);
    if (t.REC_DTA != caixa.CXA_DTA || t.REC_PER != caixa.CXA_PER)
        return Failure(QStringLiteral("Permitido exclusão somente para lançamento originado do mesmo caixa!"));
    if (t.REC_ORI == 2 || t.REC_ORI == 3 || t.REC_ORI == 5)
        return Failure(QStringLiteral("Exclusão somente para lancamentos manuais!"));
    // Status "3" marks an instalment made by a division. It leaves before the payment check
    // because it is removed through DesfazDivisao, after the question of PerguntaDivisao, and not
    // through Exclui.
    if (t.REC_STD == QLatin1String("3"))
        return {};
    // Charges raise the balance, so a paid title is told by its payments, not by its balance.
    bool pagamentos = t.REC_VTP != Currency();
    // The payment rows are counted only when the paid total is zero, which catches a payment
    // recorded with no amount in the title.
    if (!pagamentos) {
        FbStatement st(tr, QStringLiteral("select count(*) from RECEBERPAGTO where PRE_DTA = ? and PRE_PER = ? "
                                          "and PRE_MCX = ? and PRE_REC = ?"));
        liga(st, {t.REC_DTA, t.REC_PER, t.REC_MCX, t.REC_COD});
        st.execute();
        pagamentos = st.next() && st.value(0).toInt() > 0;
    }
    if (pagamentos)
        return Failure(QStringLiteral("Título com pagamentos não pode ser excluído!"));
    return {};
}

QString ManutencaoTituloRules::PerguntaDivisao()
{
    return QStringLiteral("Parcela resultado da divisão do crediário shopping! \n"
                          "Deseja estornar a divisão e restaurar a parcela original?");
}

// Works in three steps that stand or fall together: the reversing cash entry, the link from the
// title's own entry to it, and the removal of the title.
Result<RecordedCashMovement> ManutencaoTituloRules::Exclui(const TituloManutencao &t)
{
    TransactionGuard guard(m_dm.writeTransaction());
    FbTransaction &tr = guard.transaction();
    const OpenTill caixa = readOpenTill(tr);
    CashMovement mov;
    mov.MCX_TIP = CashKind::EstornoFinanceiro;
    // The reversal carries the title's value negated: a title of 150.00 gives -150.00. The same
    // negative amount goes into MCX_CRM for origin 4 and into MCX_CRD for the others, so only one
    // of the two columns is filled.
    mov.MCX_VLR = Currency() - t.REC_VLR;
    if (t.REC_ORI == 4) {
        mov.MCX_CRM = mov.MCX_VLR;
        mov.MCX_HIS = QStringLiteral("ESTORNO LANCAMENTO DE CREDITO MANUAL");
    } else {
        mov.MCX_CRD = mov.MCX_VLR;
        mov.MCX_HIS = QStringLiteral("ESTORNO LANCAMENTO DE CREDIARIO MANUAL");
    }
    mov.MCX_FUN = m_dm.pFuncionario;
    const Result<RecordedCashMovement> estorno = recordCashMovement(tr, caixa, mov);
    // Leaving here skips the commit, so nothing of the deletion is kept and the caller gets the
    // reason.
    if (!estorno)
        return estorno;
    const QVariantList chave{t.REC_DTA, t.REC_PER, t.REC_MCX, t.REC_COD};
    {
        // REC_MCX is the code of the cash entry that the title was born with, which is why it is
        // matched to MCX_COD together with the date and period. The link needs the reversal's
        // code, so the reversal has to be recorded first.
        FbStatement st(tr, QStringLiteral("update MOVIMENTOCAIXA set MCX_MCX = ? "
                                          "where MCX_DTA = ? and MCX_PER = ? and MCX_COD = ?"));
        liga(st, {estorno->MCX_COD, t.REC_DTA, t.REC_PER, t.REC_MCX});
        st.execute();
    }
    {
        // Marked as kept before the delete, so the database leaves the title's own entry: with
        // the reversal beside it the till ends where it was before the title was typed.
        FbStatement st(tr, QStringLiteral("update RECEBER set REC_BKP = 'S' where REC_DTA = ? and REC_PER = ? "
                                          "and REC_MCX = ? and REC_COD = ?"));
        liga(st, chave);
        st.execute();
    }
    {
        FbStatement st(
            tr,
            QStringLiteral("delete from RECEBER where REC_DTA = ? and REC_PER = ? and REC_MCX = ? and REC_COD = ?"));
        liga(st, chave);
        st.execute();
    }
    guard.commit();
    return estorno;
}

// The source is looked up before the write transaction begins, so a missing one ends the call with
// nothing to roll back.
Result<> ManutencaoTituloRules::DesfazDivisao(const TituloManutencao &t)
{
    const std::optional<TituloManutencao> origem = Titulo(t.REC_OCX, t.REC_OPE, t.REC_OMC, t.REC_OCO);
    if (!origem)
        return Failure(QStringLiteral("Parcela original não existe mais, exclusão cancelada!"));
    TransactionGuard guard(m_dm.writeTransaction());
    FbTransaction &tr = guard.transaction();
    const QVariantList chave{origem->REC_DTA, origem->REC_PER, origem->REC_MCX, origem->REC_COD};
    {
        FbStatement st(tr, QStringLiteral("update RECEBER set REC_STD = '1' where REC_DTA = ? and REC_PER = ? "
                                          "and REC_MCX = ? and REC_COD = ?"));
        liga(st, chave);
        st.execute();
    }
    {
        // Matches on the source key, not on the key of the title passed in, so all the instalments
        // of the division go at once: with a title split in three, undoing any one of them deletes
        // the three.
        FbStatement st(tr, QStringLiteral("delete from RECEBER where REC_OCX = ? and REC_OPE = ? and REC_OMC = ? "
                                          "and REC_OCO = ?"));
        liga(st, chave);
        st.execute();
    }
    guard.commit();
    return {};
}

// Has three outcomes: a failure with its message, an empty value when there is nothing to take
// over, and the new title. The checks run in the order till, amount, permission, so an amount of
// zero ends the call before anyone is asked for a password.
Result<std::optional<TituloManutencao>>
ManutencaoTituloRules::SaldoAnterior(const QString &valor, const std::function<bool()> &pedeSenhaGerente,
                                     const QDate &hoje)
{
    if (!readOpenTill(m_dm.Conexao().readTransaction()).aberto)
        return Failure(kSemCaixa);
    bool ok = false;
    Currency v = Currency::fromString(valor.trimmed(), &ok);
    if (!ok)
        v = Currency();
    // Rounded before the test, so that 0.004 becomes 0.00 and creates no title.
    v = v.roundTo(2);
    if (v <= Currency())
        return std::optional<TituloManutencao>();
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    const bool direito = DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario)
                             .VerificaPermissao(QStringLiteral("TFrmMovReceber"), QStringLiteral("SaldoAnterior"), -2);
    // The password is asked only of a user without the right of his own. An empty callback counts
    // as a refusal.
    const bool gerente = !direito && pedeSenhaGerente && pedeSenhaGerente();
    if (!direito && !gerente)
        return Failure(QStringLiteral("Sem permissão para incluir saldo de sistema anterior!"));

    TransactionGuard guard(m_dm.writeTransaction());
    FbTransaction &tr = guard.transaction();
    // The till is read again inside the write transaction, because it may have been closed while
    // the password was being typed; the title takes its date, period and employee from this second
    // reading.
    const OpenTill caixa = readOpenTill(tr);
    if (!caixa.aberto)
        return Failure(kSemCaixa);
    int mcx = 0;
    {
        // A Firebird generator is not undone by a rollback, so a failure further down leaves a gap
        // in the numbers but never hands out the same one twice.
        FbStatement st(tr, QStringLiteral("select gen_id(GEN_MCX_COD, 1) from RDB$DATABASE"));
        st.execute();
        st.next();
        mcx = st.value(0).toInt();
    }
    const QString tipo = prs("PRS_TCC"), documento = prs("PRS_ICC");
    // Instalment 1 of origin 1, with the whole amount as both invoice and instalment. That origin
    // is not among those that PodeAlterar and PodeExcluir refuse, so the title can later be
    // handled as a manual one.
    FbStatement st(tr, QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, "
                                      "REC_CTL, REC_STD, REC_TPC, REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, "
                                      "REC_FUN, REC_OB1, REC_BKP, REC_NTP) "
                                      "values (?, ?, ?, 1, 1, 2, 2, '0', ?, ?, ?, ?, ?, ?, ?, "
                                      "'SALDO EM ABERTO SISTEMA ANTERIOR', 'N', 1)"));
    liga(st,
         {caixa.CXA_DTA, caixa.CXA_PER, mcx, tipo, documento, hoje, hoje, v.toDouble(), v.toDouble(), caixa.CXA_FUN});
    st.execute();
    guard.commit();
    // Logged after the commit, so the log never names a balance that was not stored.
    qInfo().noquote() << "Contas a receber: saldo de sistema anterior de" << v.toPlainString()
                      << "assumido no lançamento" << mcx << "pelo funcionário" << m_dm.pFuncionario
                      << (gerente ? "com a senha do gerente" : "com direito próprio");
    // Read back from the database so that columns the insert does not name, such as REC_SLD, come
    // as the stored row holds them.
    return Titulo(caixa.CXA_DTA, caixa.CXA_PER, mcx, 1);
}
