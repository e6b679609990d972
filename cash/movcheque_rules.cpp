/*
 * Holds the decisions behind the cheque screen without touching a widget: it composes the list's
 * SQL, proposes the values of a new cheque, and answers whether one may be altered, deleted or
 * saved. The till date and period fixed in the constructor are what Novo stamps on a cheque and
 * what PodeAlterar and PodeExcluir compare against. Refusals return as values, with a message and,
 * for a save, the field to go to. Status and origin texts exist both as functions and inside the
 * SQL, and must agree.
 */
#include <cash/movcheque_rules.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/textutils.h>
#include <core/validators.h>

#include <QtCore/QRegularExpression>

// The connection and the settings row are kept by reference and must outlive this object. Text
// that is not a dd/MM/yyyy date leaves m_dataBase invalid, and a period that is not a number
// becomes 0.
TMovChequeRules::TMovChequeRules(FbDatabase &conexao, const TClientDataSet &propriedade, const QString &Parametro,
                                 const QString &Parametro2, const QString &whereOrigem)
    : m_conexao(conexao), m_propriedade(propriedade), m_whereOrigem(whereOrigem)
{
    if (!Parametro.trimmed().isEmpty())
        m_dataBase = QDate::fromString(Parametro.trimmed(), QStringLiteral("dd/MM/yyyy"));
    m_periodo = Parametro2.trimmed().toInt();
}

QString TMovChequeRules::origemTexto(int CHQ_ORI)
{
    static const QStringList textos{QStringLiteral("Manual"),          QStringLiteral("Contas a receber"),
                                    QStringLiteral("Adiantamento"),    QStringLiteral("Devolução"),
                                    QStringLiteral("Loja"),            QStringLiteral("Venda"),
                                    QStringLiteral("Acerto devolvido"), QStringLiteral("Borderô"),
                                    QStringLiteral("Ativação cartão presente"), QStringLiteral("Troca de cheque"),
                                    QStringLiteral("Adiantamento receber")};
    // Codes start at 1 and the list at 0: code 1 gives "Manual", code 11 the last text, 0 and 12
    // an empty one.
    return CHQ_ORI >= 1 && CHQ_ORI <= textos.size() ? textos.at(CHQ_ORI - 1) : QString();
}

// Whatever is neither "1" nor "2", an empty status included, reads "Enviado". The STAUS case in
// mSQLEntrada() repeats these texts, so change both together.
QString TMovChequeRules::situacaoLista(const QString &CHQ_STS)
{
    if (CHQ_STS == QLatin1String("1"))
        return QStringLiteral("Em Aberto");
    if (CHQ_STS == QLatin1String("2"))
        return QStringLiteral("Pagamento");
    return QStringLiteral("Enviado");
}

// Differs from situacaoLista only for status "2".
QString TMovChequeRules::situacaoFicha(const QString &CHQ_STS)
{
    if (CHQ_STS == QLatin1String("1"))
        return QStringLiteral("Em Aberto");
    if (CHQ_STS == QLatin1String("2"))
        return QStringLiteral("Baixado");
    return QStringLiteral("Enviado");
}

bool TMovChequeRules::planoVisivel() const
{
    return Propriedades(m_propriedade).texto(QStringLiteral("PRS_IPLL")) == QLatin1String("S");
}

// Ends in a space and has no condition, so sqlInicial and sqlConsulta can append theirs directly.
// The outer joins keep cheques whose customer, employee or account is not found.
QString TMovChequeRules::mSQLEntrada() const
{
    QString origem = QStringLiteral("case CHQ_ORI");
    // The bound equals the number of texts in origemTexto: a twelfth origin needs both changed.
    // The texts go between single quotes in the SQL, so one with an apostrophe would end the
    // literal early.
    for (int o = 1; o <= 11; ++o)
        origem += QStringLiteral(" when %1 then '%2'").arg(o).arg(origemTexto(o));
    origem += QStringLiteral(" else '' end");
    return QStringLiteral("select CHEQUE.*, CLI_RAZ, FUN_NOM, PLA_NOM, "
                          "case CHQ_STS when 1 then 'Em Aberto' when 2 then 'Pagamento' else 'Enviado' end as STAUS, ")
           + origem
           + QStringLiteral(" as ORIGEM from CHEQUE "
                            "left outer join CLIENTE on CLI_TIP = CHQ_TPC and CLI_INF = CHQ_INF "
                            "left outer join FUNCIONARIO on FUN_COD = CHQ_FUN "
                            "left outer join PLANODECONTAS on PLA_COD = CHQ_PLA ");
}

QString TMovChequeRules::sqlInicial() const
{
    // m_whereOrigem is appended as it stands, so it must bring its own "Where".
    return mSQLEntrada() + (m_whereOrigem.isEmpty() ? QStringLiteral("Where CHQ_STS = '1'") : m_whereOrigem);
}

QString TMovChequeRules::sqlConsulta(int situacao) const
{
    static const char *condicoes[] = {"Where CHQ_STS = '1' ", "Where CHQ_STS = '2' ", "Where CHQ_STS = '3' "};
    return mSQLEntrada() + (situacao >= 0 && situacao < 3 ? QString::fromLatin1(condicoes[situacao]) : QString());
}

bool TMovChequeRules::botaoHabilitado(BotaoCheque botao, bool painelVisivel, bool navegando, bool direito,
                                      bool selecaoEmUso, bool permissao, int linhas)
{
    const bool base = painelVisivel && navegando && direito && !selecaoEmUso && permissao;
    // Inserting needs no row to act on, so an empty list leaves only that button available when
    // the other conditions hold.
    return botao == BotaoCheque::Inclui ? base : base && linhas > 0;
}

// Only proposes values and inserts nothing. The query runs in the caller's transaction, so cheques
// already inserted there count for the next code.
ChequeRegistro TMovChequeRules::Novo(FbTransaction &transacao) const
{
    ChequeRegistro c;
    c.CHQ_DTA = m_dataBase;
    c.CHQ_PER = m_periodo;
    c.CHQ_MCX = 0;
    FbStatement st(transacao, QStringLiteral("select max(CHQ_COD) from CHEQUE where CHQ_DTA = ? and CHQ_PER = ? "
                                             "and CHQ_MCX = 0"));
    st.setParam(0, m_dataBase);
    st.setParam(1, m_periodo);
    st.execute();
    // max() over no rows still returns one row, holding null, which reads as 0: the first code is
    // 1, and after a highest code of 7 comes 8.
    c.CHQ_COD = QString::number((st.next() ? st.value(0).toInt() : 0) + 1);
    // Origin 1 is the one camposPrincipaisEditaveis leaves fully editable, and PodeExcluir accepts
    // it.
    c.CHQ_ORI = 1;
    c.CHQ_STS = QStringLiteral("1");
    c.CHQ_DTE = c.CHQ_DTV = Relogio::hoje();
    c.CHQ_TPC = c.CHQ_ETI = QStringLiteral("CPF");
    c.CHQ_TIF = 2;
    c.CHQ_BKP = QStringLiteral("N");
    c.CHQ_TER = QStringLiteral("N");
    return c;
}

// Status is tested before the till, the reverse of PodeExcluir. A cheque with status "2" from
// another period is refused here as used for payment, there as belonging to another till.
Result<> TMovChequeRules::PodeAlterar(const ChequeRegistro &c) const
{
    if (c.CHQ_STS == QLatin1String("2"))
        return Failure(QStringLiteral("Cheque utilizado para Pagamento!"));
    if (c.CHQ_STS == QLatin1String("3"))
        return Failure(QStringLiteral("Cheque já Enviado para a Matriz!"));
    if (c.CHQ_DTA != m_dataBase || c.CHQ_PER != m_periodo)
        return Failure(QStringLiteral("Permitido Alteração somente para Cheques Originado do Mesmo Caixa!"));
    return {};
}

Result<> TMovChequeRules::PodeExcluir(const ChequeRegistro &c) const
{
    if (c.CHQ_DTA != m_dataBase || c.CHQ_PER != m_periodo)
        return Failure(QStringLiteral("Permitido Exclusão somente para Cheques Originado do Mesmo Caixa!"));
    if (c.CHQ_ORI > 1)
        return Failure(QStringLiteral("Exclusão Permitida somente para Origem Manual"));
    if (c.CHQ_STS == QLatin1String("2"))
        return Failure(QStringLiteral("Cheque utilizado para Pagamento!"));
    if (c.CHQ_STS == QLatin1String("3"))
        return Failure(QStringLiteral("Cheque já Enviado para a Matriz!"));
    return {};
}

// Returns the first refusal only, so the order of the tests decides which message and field the
// user gets.
std::optional<RecusaCheque> TMovChequeRules::ValidaGravacao(const ChequeRegistro &c) const
{
    const Propriedades p(m_propriedade);
    // A setting counts as on only when its text is exactly "S".
    const auto sim = [&](const char *campo) { return p.texto(QLatin1String(campo)) == QLatin1String("S"); };
    if (c.CHQ_COD.trimmed().isEmpty())
        return RecusaCheque{QStringLiteral("Favor Informar Código!"), CampoCheque::Codigo};
    if (sim("PRS_IPLL") && c.CHQ_ORI == 1 && c.CHQ_PLA == 0)
        return RecusaCheque{QStringLiteral("Informe o plano de contas!"), CampoCheque::Plano};
    // Master switch for the bank data: unless PRS_GICV is "S", the four settings inside have no
    // effect. With PRS_GICV and PRS_CHQB both "S", a blank bank is refused; with PRS_GICV "N", the
    // same cheque goes on to the value test.
    if (sim("PRS_GICV")) {
        if (sim("PRS_CHQB") && c.CHQ_BCO.trimmed().isEmpty())
            return RecusaCheque{QStringLiteral("Favor Informar o Banco do Cheque!"), CampoCheque::Banco};
        if (sim("PRS_CHQA") && c.CHQ_AGE.trimmed().isEmpty())
            return RecusaCheque{QStringLiteral("Favor Informar a Agência do Cheque!"), CampoCheque::Agencia};
        if (sim("PRS_CHQC") && c.CHQ_CTA.trimmed().isEmpty())
            return RecusaCheque{QStringLiteral("Favor Informar a Conta do Cheque!"), CampoCheque::Conta};
        if (sim("PRS_CHQN") && c.CHQ_NRO == 0)
            return RecusaCheque{QStringLiteral("Favor Informar o Número do Cheque!"), CampoCheque::Numero};
    }
    // Refuses negative values as well as zero.
    if (c.CHQ_VLR <= Currency())
        return RecusaCheque{QStringLiteral("Favor Informar Valor!"), CampoCheque::Valor};
    return std::nullopt;
}

Result<QString> TMovChequeRules::NormalizaInscricao(const QString &tipo, const QString &numero)
{
    QString n = numero;
    n.remove(QRegularExpression(QStringLiteral("\\D")));
    n = n.trimmed();
    // "12-34" becomes "1234" and then "001234". At most five digits get here, so the conversion
    // cannot overflow; an empty number is left empty for ValidarEX to judge.
    if (tipo == QLatin1String("EX") && !n.isEmpty() && n.size() < 6)
        n = PreencherZeros(6, true, n.toLongLong());
    QString mensagem;
    // Stays true for a kind other than these three, whose digits are returned without a check.
    bool ok = true;
    if (tipo == QLatin1String("CNPJ"))
        ok = ValidarCNPJ(n, false, &mensagem);
    else if (tipo == QLatin1String("CPF"))
        ok = ValidarCPF(n, false, &mensagem);
    else if (tipo == QLatin1String("EX"))
        ok = ValidarEX(n, false, &mensagem);
    if (!ok)
        return Failure(mensagem);
    return n;
}
