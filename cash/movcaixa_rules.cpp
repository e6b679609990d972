/*
 * Chooses a till, controls access to it, and lists, totals, colours and cancels its movements.
 * Inicial or SelecionaCaixa yields a CaixaEscolhido whose state code later steers ConfereAcesso
 * and mostraHabilitado. Its date and period go to CarregaMovimentos, whose rows feed Totais, Cor
 * and Cancela. Shop settings are read again from the data module's settings row inside the methods
 * that need them, so none are cached here. The queries of the lookups use the read transaction;
 * Cancela alone changes data, tying a write transaction to an operation on the fiscal printer.
 */
#include <cash/movcaixa_rules.h>
#include <platform/relogio.h>

#include <cash/caixaimpressao.h>
#include <cash/servicoscaixa.h>
#include <cloud/zeltonuvemapi.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <core/screenhelpers.h>
#include <core/sqlliteral.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>

// State 1 has no case of its own: it falls to the default, as would a code outside 0 to 4.
QString CaixaEscolhido::status() const
{
    switch (mCaixaAberto) {
    case 0:
        return QStringLiteral("NÃO DISPONÍVEL");
    case 2:
        return QStringLiteral("ABERTO");
    case 3:
        return QStringLiteral("FECHADO");
    case 4:
        return QStringLiteral("TRANSMITIDO");
    default:
        return QStringLiteral("DISPONÍVEL");
    }
}

// The position of each caption is a contract: Totais fills its lists by these indexes (0 cash to
// 13 "A receber", 14 "Valor") and colunasVisiveis returns its flags in the same order. A new
// column has to be inserted in all three.
QStringList TotaisCaixa::titulos()
{
    return {QStringLiteral("Dinheiro"),         QStringLiteral("Cheque"),           QStringLiteral("Cartão"),
            QStringLiteral("(+) Crediário"),    QStringLiteral("(+) CredShop"),     QStringLiteral("(+) Folha"),
            QStringLiteral("(+) Boleto"),       QStringLiteral("(+) Depósito"),     QStringLiteral("(-) Créd. dev."),
            QStringLiteral("(-) Créd. manual"), QStringLiteral("(-) Créd. troco"),  QStringLiteral("Cartão presente"),
            QStringLiteral("Pix"),              QStringLiteral("A receber"),        QStringLiteral("Valor")};
}

namespace {

// Maps the stored CXA_STS to the screen's state, one higher: 1 becomes 2 (open), 2 becomes 3
// (closed), 3 becomes 4 (transmitted). Anything else, null included, gives 0, which Inicial
// replaces by 1 and SelecionaCaixa keeps.
int estadoDe(int CXA_STS)
{
    return CXA_STS == 1 ? 2 : CXA_STS == 2 ? 3 : CXA_STS == 3 ? 4 : 0;
}

// A refusal shown before the printer or the database is touched.
bool recusaCancela(const QString &texto)
{
    Messages::information(texto);
    return false;
}

} // namespace

// Both arguments are held by reference, so the data module and the services must outlive this
// object.
TMovCaixaRules::TMovCaixaRules(TFrmDM &dm, ServicosCaixa &servicos) : m_dm(dm), m_servicos(servicos) {}

// Only the first row is read, and the descending order makes it the highest period of the latest
// date.
CaixaEscolhido TMovCaixaRules::Inicial() const
{
    CaixaEscolhido c;
    c.data = Relogio::hoje();
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CXA_DTA, CXA_PER, CXA_STS, CXA_FUN from CAIXA order by CXA_DTA desc, CXA_PER desc"));
    st.execute();
    // The "none current" answer: a null date, period 1 and no employee. It serves both an empty
    // CAIXA table and a latest till that is over.
    const auto disponivel = [&] {
        c.data = QDate();
        c.periodo = 1;
        c.mCaixaAberto = 1;
        c.funcionario = 0;
    };
    if (!st.next()) {
        disponivel();
        return c;
    }
    const QDate data = st.value(0).toDate();
    const int sts = st.value(2).toInt();
    // An open till is shown however old it is, while one in another status counts only until its
    // day ends. With a latest till of 10 March seen on 11 March, status 1 shows it as open and
    // status 2 gives "DISPONÍVEL".
    if (sts != 1 && Relogio::hoje() > data) {
        disponivel();
        return c;
    }
    c.data = data;
    c.periodo = st.value(1).toInt();
    c.mCaixaAberto = estadoDe(sts) ? estadoDe(sts) : 1;
    c.funcionario = st.value(3).toInt();
    return c;
}

// With no row the result keeps the requested date and period (1 when none was given) but drops the
// employee passed in. With a row, period and employee come from the table.
CaixaEscolhido TMovCaixaRules::SelecionaCaixa(const QDate &data, std::optional<int> periodo, int funcionario) const
{
    CaixaEscolhido c;
    c.data = data;
    c.periodo = periodo.value_or(1);
    c.funcionario = funcionario;
    // The optional period adds both a condition and a second placeholder. Without it, the
    // descending order puts the date's highest period first.
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CXA_PER, CXA_STS, CXA_FUN from CAIXA where CXA_DTA = ? %1"
                                  "order by CXA_DTA desc, CXA_PER desc")
                       .arg(periodo ? QStringLiteral("and CXA_PER = ? ") : QString()));
    st.setParam(0, data);
    // Bound only when the statement has the second placeholder, so this test must stay in step
    // with the one that builds the text.
    if (periodo)
        st.setParam(1, *periodo);
    st.execute();
    if (!st.next()) {
        c.mCaixaAberto = 0;
        c.funcionario = 0;
        return c;
    }
    c.periodo = st.value(0).toInt();
    c.mCaixaAberto = estadoDe(st.value(1).toInt());
    c.funcionario = st.value(2).toInt();
    return c;
}

// Stops at the first check that fails and returns the field to correct; Nenhum means access is
// granted. The order matters: the manager's prompt for an earlier till comes last, after the
// employee and password have been accepted.
CampoCaixa TMovCaixaRules::ConfereAcesso(const CaixaEscolhido &caixa, const QString &funcionario,
                                         const QString &senha) const
{
    if (m_dm.pUsuarioZelto)
        return CampoCaixa::Nenhum;
    if (funcionario.trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Favor informar o funcionário!"));
        return CampoCaixa::Funcionario;
    }
    // A manager is known already: the field stays empty rather than holding the manager password.
    const bool gerente = m_dm.pUsuariogerente && senha.isEmpty();
    if (senha.isEmpty() && !gerente) {
        Messages::information(QStringLiteral("Favor informar a senha!"));
        return CampoCaixa::Senha;
    }
    // True once manager level is established, by the logged user or by one of the reference
    // passwords. It skips both the employee's password lookup and the later manager prompt.
    bool referencia = gerente;
    if (!referencia) {
        const QString digitada = SenhaGerente::normaliza(senha);
        const QString suporte = SenhaGerente::senhaSuporte();
        const Propriedades p(m_dm.QryPropriedade());
        const QString segunda = SenhaGerente::armazenada(p.texto(QStringLiteral("PRS_SSPP")));
        const QString gerenteSenha = SenhaGerente::armazenada(p.texto(QStringLiteral("PRS_GSGE")));
        // Each reference password is compared only when it is set; otherwise an unset one would
        // equal an entry that normalises to empty text.
        referencia = (!suporte.isEmpty() && digitada == suporte) || (!segunda.isEmpty() && digitada == segunda)
                     || (!gerenteSenha.isEmpty() && digitada == gerenteSenha);
    }
    if (!referencia) {
        // FUN_SEN stays as the shop's other programs store it; the typed text is only bound.
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select FUN_COD from FUNCIONARIO where FUN_COD = ? and FUN_SEN = ?"));
        // Text that is not a number converts to 0, so the lookup then runs for code 0 and normally
        // ends in the wrong password message.
        st.setParam(0, funcionario.trimmed().toInt());
        st.setParam(1, senha);
        st.execute();
        if (!st.next()) {
            Messages::information(QStringLiteral("Senha incorreta!"));
            return CampoCaixa::Senha;
        }
    }
    // Applies to closed and transmitted tills when PRS_VCAG is 'S'. The prompt is the last
    // operand, so it appears only if the other conditions hold; a refusal returns Data, letting
    // the operator pick another till.
    if ((caixa.mCaixaAberto == 3 || caixa.mCaixaAberto == 4) && !referencia
        && Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_VCAG")) == QLatin1String("S")
        && !m_servicos.pedeSenhaGerente(QStringLiteral("Visualizar caixa anterior")))
        return CampoCaixa::Data;
    return CampoCaixa::Nenhum;
}

// Blank or non-numeric text, an unknown code and an employee without FUN_VND 'S' all give the same
// nullopt. A found name is trimmed and may be empty, which still counts as found.
std::optional<QString> TMovCaixaRules::vendedor(const QString &codigo) const
{
    bool ok = false;
    const int cod = codigo.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = ? and FUN_VND = 'S'"));
    st.setParam(0, cod);
    st.execute();
    if (!st.next())
        return std::nullopt;
    return st.value(0).toString().trimmed();
}

// Returns the rows in MCX_COD order, with the sale behind a movement joined in where there is one.
// For the others the MOV_ fields come back null and end up as empty text or 0.
QList<LinhaCaixa> TMovCaixaRules::CarregaMovimentos(const QDate &data, int periodo) const
{
    const Propriedades p(m_dm.QryPropriedade());
    // Settings enter the SQL as quoted literals because they are compared with 'S' inside the
    // statement; the quoting keeps an apostrophe in a setting from breaking it.
    const auto literal = [&](const char *campo) { return SqlLiteral::quote(p.texto(QLatin1String(campo))); };
    const QString rtcr = literal("PRS_RTCR");
    // Under PRS_RTCR 'S' a kind 1 row loses its store credit: value 100 with MCX_CRD 30 is listed
    // as 70 with credit 0. The cheque subquery counts the cheques lacking a field that the shop's
    // settings require, and Cor turns that into red. A kind 5 row appears only if at least one of
    // the tested tenders is non-zero. The last condition keeps movements tied to this printer's
    // serial number, plus the listed kinds whatever the printer.
    const QString sql =
        QStringLiteral(
            "select MCX.MCX_DTA, MCX.MCX_PER, MCX.MCX_COD, MCX.MCX_DHE, MCX.MCX_TIP, "
            "case when MCX.MCX_TIP = 1 and %1 = 'S' then MCX.MCX_VLR - coalesce(MCX.MCX_CRD, 0) else MCX.MCX_VLR end, "
            "MCX.MCX_DIN, MCX.MCX_CHQ, MCX.MCX_CRT, "
            "case when MCX.MCX_TIP = 1 and %1 = 'S' then 0 else MCX.MCX_CRD end, "
            "MCX.MCX_CRS, MCX.MCX_FLH, MCX.MCX_BLT, MCX.MCX_DPT, MCX.MCX_CDV, MCX.MCX_CRM, MCX.MCX_TCR, MCX.MCX_RCB, "
            "MCX.MCX_CRP, MCX.MCX_PIX, MCX.MCX_HIS, MCX.MCX_MCX, "
            "(select count(*) from CHEQUE where CHQ_DTA = MCX.MCX_DTA and CHQ_PER = MCX.MCX_PER and CHQ_MCX = "
            "MCX.MCX_COD "
            "and (((CHQ_BCO is null or CHQ_BCO = '') and %2 = 'S') or ((CHQ_AGE is null or CHQ_AGE = '') and %3 = 'S') "
            "or ((CHQ_NRO is null or CHQ_NRO = 0) and %4 = 'S') or ((CHQ_CTA is null or CHQ_CTA = '') and %5 = 'S'))), "
            "MOV.MOV_INC, MOV.MOV_ATT, coalesce(MOV.MOV_FPA, 0), MOV.MOV_COD, MCX.MCX_PLA, PLA.PLA_NOM, MCX.MCX_TRO "
            "from MOVIMENTOCAIXA MCX "
            "left outer join PLANODECONTAS PLA on PLA.PLA_COD = MCX.MCX_PLA "
            "left outer join MOVIMENTO MOV on MOV.MOV_DTF = MCX.MCX_DTA and MOV.MOV_PEF = MCX.MCX_PER "
            "and MOV.MOV_MCF = MCX.MCX_COD and MOV.MOV_MOT = 1 "
            "where MCX.MCX_DTA = :D and MCX.MCX_PER = :P "
            "and (MCX.MCX_TIP <> 5 or MCX.MCX_DIN <> 0 or MCX.MCX_CHQ <> 0 or MCX.MCX_CRT <> 0 or MCX.MCX_CRD <> 0 "
            "or MCX.MCX_CRS <> 0 or MCX.MCX_FLH <> 0 or MCX.MCX_BLT <> 0 or MCX.MCX_DPT <> 0 or MCX.MCX_CDV <> 0 "
            "or MCX.MCX_CRM <> 0 or MCX.MCX_TCR <> 0 or MCX.MCX_PIX <> 0) "
            "and (MOV.MOV_NFE = :S or exists (select 1 from RELATORIOR06 where R06_NFE = :S and R06_MCD = MCX.MCX_DTA "
            "and R06_MCP = MCX.MCX_PER and R06_MCC = MCX.MCX_COD) "
            "or MCX.MCX_TIP in (1, 4, 5, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 27, 28, 99) or %6) "
            "order by MCX.MCX_COD")
            .arg(rtcr, literal("PRS_CHQB"), literal("PRS_CHQA"), literal("PRS_CHQN"), literal("PRS_CHQC"),
                 recebimentoDaEstacao(QStringLiteral("MCX"), QStringLiteral(":S")));
    FbStatement st(m_dm.Conexao().readTransaction(), sql);
    st.setParam(QStringLiteral("D"), data);
    st.setParam(QStringLiteral("P"), periodo);
    // One binding serves every :S in the statement, including the one handed to
    // recebimentoDaEstacao. Without an auxiliary-file record the serial number is empty text.
    st.setParam(QStringLiteral("S"), m_dm.pArquivoAuxiliar() ? m_dm.pArquivoAuxiliar()->NumeroSerie20() : QString());
    st.execute();
    QList<LinhaCaixa> linhas;
    while (st.next()) {
        LinhaCaixa l;
        // Columns are read by a running position, so the assignments below must follow the select
        // list exactly. Adding or moving a column in one place only would shift every later field.
        int i = 0;
        const auto moeda = [&] { return Currency::fromVariant(st.value(i++)); };
        l.MCX_DTA = st.value(i++).toDate();
        l.MCX_PER = st.value(i++).toInt();
        l.MCX_COD = st.value(i++).toInt();
        l.MCX_DHE = st.value(i++).toDateTime();
        l.MCX_TIP = st.value(i++).toInt();
        l.MCX_VLR = moeda();
        l.MCX_DIN = moeda();
        l.MCX_CHQ = moeda();
        l.MCX_CRT = moeda();
        l.MCX_CRD = moeda();
        l.CREDSHOP = moeda();
        l.FOLHA = moeda();
        l.BOLETO = moeda();
        l.DEPOSITO = moeda();
        l.CREDITO_DEVOLUCAO = moeda();
        l.CREDITO_MANUAL = moeda();
        l.CREDITO_TROCO = moeda();
        l.ARECEBER = moeda();
        l.CARTAOPRESENTE = moeda();
        l.PIX = moeda();
        l.MCX_HIS = st.value(i++).toString();
        l.MCX_MCX = st.value(i++).toInt();
        l.INFCHEQUE = st.value(i++).toInt();
        l.MOV_INC = st.value(i++).toString().trimmed();
        l.MOV_ATT = st.value(i++).toString().trimmed();
        l.MOV_FPA = st.value(i++).toInt();
        l.MOV_COD = st.value(i++).toInt();
        l.MCX_PLA = st.value(i++).toInt();
        l.PLA_NOM = st.value(i++).toString().trimmed();
        // A null MCX_TRO leaves the optional unset, which makes TROCO() work the change out from
        // the tenders; storing zero here would claim that no change was given.
        if (!st.value(i).isNull())
            l.MCX_TRO = Currency::fromVariant(st.value(i));
        ++i;
        linhas << l;
    }
    return linhas;
}

// Builds the sales row and the till balance row in one pass over the movements. The balance takes
// in every kind except the cancelled sale, while the sales row takes most columns from kind 8
// only.
TotaisCaixa TMovCaixaRules::Totais(const QList<LinhaCaixa> &linhas) const
{
    const Propriedades p(m_dm.QryPropriedade());
    const bool rtcr = p.texto(QStringLiteral("PRS_RTCR")) == QLatin1String("S");
    // The cash statements count the receivables in the till's balance under PRS_ISC: the screen's
    // balance says the same as the printed one.
    const bool comReceber = rtcr || p.texto(QStringLiteral("PRS_ISC")) == QLatin1String("S");
    TotaisCaixa t;
    QList<Currency> vendas(15), saldo(15);
    for (const LinhaCaixa &l : linhas) {
        // A cancelled sale's row keeps its gift card amount (and so its "a receber") though the
        // card was given back: it moved no money, as the printed statement counts it.
        if (l.MCX_TIP == CashKind::VendaCancelada)
            continue;
        // Fourteen amounts in the column order of titulos(), so an index here is also an index in
        // both result lists. Column 14, "Valor", is not a tender and is computed separately.
        const QList<Currency> tenders{l.MCX_DIN,           l.MCX_CHQ,        l.MCX_CRT,       l.MCX_CRD,
                                      l.CREDSHOP,          l.FOLHA,          l.BOLETO,        l.DEPOSITO,
                                      l.CREDITO_DEVOLUCAO, l.CREDITO_MANUAL, l.CREDITO_TROCO, l.CARTAOPRESENTE,
                                      l.PIX,               l.ARECEBER};
        for (int k = 0; k < tenders.size(); ++k)
            saldo[k] += tenders.at(k);
        // Payroll and gift card only come with sales: they are summed over every row.
        vendas[5] += l.FOLHA;
        vendas[11] += l.CARTAOPRESENTE;
        if (!l.venda())
            continue;
        // Columns 5 and 11 are missing because they were already added above, before the test for
        // a sale; listing them here would count them twice. Columns 13 and 14 have their own sums
        // below.
        for (int k : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12})
            vendas[k] += tenders.at(k);
        // Everything in the sale that is not cash, cheque, card or gift card. A sale paid with 50
        // in cash and 30 by Pix adds 30 to "A receber".
        const Currency aReceber = l.MCX_CRD + l.CREDSHOP + l.FOLHA + l.BOLETO + l.DEPOSITO + l.CREDITO_DEVOLUCAO
                                  + l.CREDITO_MANUAL + l.CREDITO_TROCO + l.PIX;
        vendas[13] += aReceber;
        vendas[14] += l.MCX_DIN + l.MCX_CHQ + l.MCX_CRT + l.ARECEBER;
    }
    // Has to follow the loop, since it is built from finished columns. With cash 100, cheque 50,
    // card 30 and "A receber" 20 it gives 200 when comReceber is true and 180 when it is not.
    saldo[14] = saldo[0] + saldo[1] + saldo[2] + (comReceber ? saldo[13] : Currency());
    t.vendas = vendas;
    // The hidden store credit keeps its place as an empty entry, so the list still has 15
    // positions and the later columns stay aligned.
    for (int k = 0; k < saldo.size(); ++k)
        t.saldo << (k == 3 && rtcr ? std::optional<Currency>() : std::optional<Currency>(saldo.at(k)));
    return t;
}

// The tests run from weakest to strongest and each may overwrite the one before: brown wins over
// purple, and purple over red. Reordering them changes the colour of rows that meet several
// conditions.
CorLinhaCaixa TMovCaixaRules::Cor(const LinhaCaixa &l) const
{
    const Propriedades p(m_dm.QryPropriedade());
    CorLinhaCaixa cor = CorLinhaCaixa::Padrao;
    const bool consumidor = l.MOV_INC == QLatin1String("00000000000000") || l.MOV_INC == QLatin1String("00000000000");
    // Red has two independent causes: a cheque with required data missing, or a cheque amount on a
    // sale to an unidentified consumer while PRS_OFF is 'N' and PRS_CHQL is 'S'.
    if (l.INFCHEQUE > 0
        || (consumidor && l.MCX_CHQ > Currency() && p.texto(QStringLiteral("PRS_OFF")) == QLatin1String("N")
            && p.texto(QStringLiteral("PRS_CHQL")) == QLatin1String("S")))
        cor = CorLinhaCaixa::Vermelho;
    if (p.texto(QStringLiteral("PRS_UTDS")) == QLatin1String("3") && l.venda() && l.MOV_FPA >= 1 && l.MOV_FPA <= 3
        && l.MOV_ATT.isEmpty())
        cor = CorLinhaCaixa::Roxo;
    // A positive MCX_MCX marks a movement that was reversed: Cancela writes the reversal's code
    // there. Kinds 13 and 14, tested next, are brown without that link.
    if (((l.MCX_TIP >= 2 && l.MCX_TIP <= 5) || l.MCX_TIP == 23) && l.MCX_MCX > 0)
        cor = CorLinhaCaixa::Marrom;
    if (l.MCX_TIP == 13 || l.MCX_TIP == 14)
        cor = CorLinhaCaixa::Marrom;
    return cor;
}

QList<bool> TMovCaixaRules::colunasVisiveis() const
{
    const Propriedades p(m_dm.QryPropriedade());
    const auto s = [&](const char *c) { return p.texto(QLatin1String(c)) == QLatin1String("S"); };
    // Needs PRS_RTCR to be exactly 'N', so a blank setting hides the store credit column, although
    // Totais leaves its balance empty only for 'S'.
    const bool crediario = (s("PRS_UCR") || s("PRS_UCS")) && p.texto(QStringLiteral("PRS_RTCR")) == QLatin1String("N");
    // Column 4 is tested against 'N', unlike its neighbours, so a blank PRS_UCS shows it. Cash,
    // the three credits, "A receber" and "Valor" are shown whatever the settings.
    return {true,       s("PRS_TCH"), s("PRS_UCC"), crediario, p.texto(QStringLiteral("PRS_UCS")) != QLatin1String("N"),
            s("PRS_UDF"), s("PRS_UBB"), s("PRS_UDB"), true,     true,
            true,       s("PRS_UCPR"), s("PRS_UPP"), true,      true};
}

bool TMovCaixaRules::planoVisivel() const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_IPLL")) == QLatin1String("S");
}

// The user's permission is looked up only when there are rows and the till is open or closed; a
// transmitted till gives false without the lookup.
bool TMovCaixaRules::mostraHabilitado(const CaixaEscolhido &caixa, bool linhas) const
{
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    return linhas && (caixa.mCaixaAberto == 2 || caixa.mCaixaAberto == 3)
           && DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario)
                  .VerificaPermissao(QStringLiteral("TFrmMovCaixa"), QStringLiteral("BtnMostra"), 0);
}

// The first or last document number (COO) registered for the movement. An aggregate returns a row
// even when nothing matches, and its null value reads as 0, so 0 means that no document was
// registered.
int TMovCaixaRules::documentoDe(const LinhaCaixa &l, bool primeiro) const
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select %1(R06_COO) from RELATORIOR06 where R06_MCD = ? and R06_MCP = ? and R06_MCC = ?")
                       .arg(primeiro ? QStringLiteral("min") : QStringLiteral("max")));
    st.setParam(0, l.MCX_DTA);
    st.setParam(1, l.MCX_PER);
    st.setParam(2, l.MCX_COD);
    st.execute();
    return st.next() ? st.value(0).toInt() : 0;
}

// Works in stages: checks that touch nothing, the reason, the database changes, the printer's
// cancel, the fiscal registers and finally the commit. Every failure returns false, so the caller
// cannot tell a refusal from a cancel that stopped halfway; only the message box can.
bool TMovCaixaRules::Cancela(const LinhaCaixa &l, int funcionario)
{
    if (!m_servicos.arquivoAuxiliar().VerificaNumSerie())
        return false;
    if (l.MCX_TIP != CashKind::RecebimentoManual && l.MCX_TIP != CashKind::PagamentoManual)
        return recusaCancela(QStringLiteral("Permitido exclusão somente para lançamento manual!"));
    // Set by an earlier cancel of the same row, so one movement is never reversed twice through
    // here.
    if (l.MCX_MCX > 0)
        return recusaCancela(QStringLiteral("Lançamento já excluído, favor verificar!"));
    const bool recebimento = l.MCX_TIP == CashKind::RecebimentoManual;
    // A cheque with a settlement date (CHQ_BDT) has already left the till, so the receipt that
    // brought it in can no longer be undone. Payments skip this check because their cheques are
    // released further down.
    if (recebimento && l.MCX_CHQ > Currency()) {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select first 1 CHQ_COD from CHEQUE where CHQ_ORI = 5 and CHQ_DTA = ? and CHQ_PER = ? "
                                      "and CHQ_MCX = ? and CHQ_BDT is not null"));
        st.setParam(0, l.MCX_DTA);
        st.setParam(1, l.MCX_PER);
        st.setParam(2, l.MCX_COD);
        st.execute();
        if (st.next())
            return recusaCancela(QStringLiteral("Lançamento com cheque já baixado, favor verificar!"));
    }
    TPdvECF &ecf = *m_dm.ECF();
    // A movement printed as two documents (cash and cheque) cannot be undone by cancelling the last.
    const int documento = documentoDe(l, true);
    // If the movement was printed as documents 120 and 121, the first is 120 and the printer
    // stands at 121, so the cancel is refused. A single document 120 passes while the printer
    // still stands at 120. A movement without a registered document is refused too.
    if (documento == 0 || ecf.NumCupom().trimmed().toInt() > documento)
        return recusaCancela(QStringLiteral("É Permitido cancelar apenas o último documento emitido!"));
    InputRequest pedido;
    pedido.caption = QStringLiteral("Cancelamento de lançamento");
    pedido.prompt = QStringLiteral("Informe o motivo:");
    // A closed box leaves the reason empty, as a blank one.
    const InputReply motivo = Messages::input(pedido);
    if (!motivo.accepted || motivo.text.trimmed().isEmpty())
        return recusaCancela(QStringLiteral("Obrigatório informar o motivo do cancelamento!"));

    const QString numero = QString::number(documento).rightJustified(6, QLatin1Char('0'));
    // Input stays blocked during the printer work. Both ways out, the handler and the normal end,
    // must release it.
    BloqueiaEntradaUsuario(true);
    // Records which side of the printer's cancel a failure fell on; the handler chooses its
    // message by it.
    bool cancelado = false;
    try {
        // Anything left pending in the shared write transaction is discarded, so that the reversal
        // starts in a transaction of its own and commits nothing else.
        if (m_dm.writeTransaction().isActive())
            m_dm.writeTransaction().rollback();
        // The database work waits in the open transaction for the printer's cancel; a refusal of the
        // printer rolls it back.
        TransactionGuard guard(m_dm.writeTransaction());
        FbTransaction &t = guard.transaction();
        // The cheques received by this movement are removed along with it; the earlier check has
        // already refused the case where one was settled.
        if (recebimento && l.MCX_CHQ > Currency()) {
            FbStatement st(t, QStringLiteral("delete from CHEQUE where CHQ_ORI = 5 and CHQ_DTA = ? and CHQ_PER = ? "
                                             "and CHQ_MCX = ?"));
            st.setParam(0, l.MCX_DTA);
            st.setParam(1, l.MCX_PER);
            st.setParam(2, l.MCX_COD);
            st.execute();
        }
        // Payments carry negative amounts, hence the test below zero. The cheques handed out were
        // settled by this very movement, so they are found by its date, period and code and put
        // back as unsettled.
        if (!recebimento && l.MCX_CHQ < Currency()) {
            FbStatement st(t, QStringLiteral("update CHEQUE set CHQ_STS = 1, CHQ_BDT = null, CHQ_BPE = null, "
                                             "CHQ_BMC = null where CHQ_BDT = ? and CHQ_BPE = ? and CHQ_BMC = ?"));
            st.setParam(0, l.MCX_DTA);
            st.setParam(1, l.MCX_PER);
            st.setParam(2, l.MCX_COD);
            st.execute();
        }
        // Every amount is the original with its sign changed: a receipt of 50 gives -50 and a
        // payment of -50 gives 50, so the pair adds up to zero in the balance.
        CashMovement estorno;
        estorno.MCX_TIP = CashKind::EstornoRecebimentoPagamentoFiscal;
        estorno.MCX_VLR = -l.MCX_VLR;
        estorno.MCX_DIN = -l.MCX_DIN;
        estorno.MCX_CHQ = -l.MCX_CHQ;
        estorno.MCX_FUN = funcionario;
        estorno.MCX_HIS = (recebimento ? QStringLiteral("ESTORNO REC Nº ") : QStringLiteral("ESTORNO PAG Nº "))
                          + PreencherZeros(3, true, l.MCX_COD) + QStringLiteral(" (")
                          + motivo.text.trimmed().toUpper() + QLatin1Char(')');
        // The reversal goes into the till open now, which need not be the till of the original
        // row.
        const Result<RecordedCashMovement> r = recordCashMovement(t, readOpenTill(t), estorno);
        // Turned into an exception so that the handler reports it; the printer has not been
        // touched yet at this point.
        if (!r)
            throw PdvError(r.message());
        {
            FbStatement st(t, QStringLiteral("update MOVIMENTOCAIXA set MCX_MCX = :MCX_MCX where MCX_DTA = :MCX_DTA "
                                             "and MCX_PER = :MCX_PER and MCX_COD = :MCX_COD"));
            // Links the original to its reversal. Later cancels are refused by this value, and the
            // list colours the row by it.
            st.setParam(QStringLiteral("MCX_MCX"), r.value().MCX_COD);
            st.setParam(QStringLiteral("MCX_DTA"), l.MCX_DTA);
            st.setParam(QStringLiteral("MCX_PER"), l.MCX_PER);
            st.setParam(QStringLiteral("MCX_COD"), l.MCX_COD);
            st.execute();
        }
        // Placed after the movement's own changes because a rollback cannot undo it: errors in
        // those statements surface while the printer is still untouched. From the next line on, a
        // failure leaves printer and database in disagreement.
        ecf.CancelaNaoFiscal();
        cancelado = true;
        const auto contador = [](const QString &t) { return t.trimmed().toInt(); };
        // Read after the cancel, since the registers need the printer's counters as they stand
        // now. Text that is not a number becomes 0.
        const int coo = contador(ecf.NumCupom()), gnf = contador(ecf.NumGNF()), cro = contador(ecf.NumCRO()),
                  ccf = contador(ecf.NumCCF());
        // Built on the same transaction as the reversal, so the register entries are committed or
        // dropped together with it.
        PafRegisters paf(t, ecf, m_dm.pArquivoAuxiliar() ? m_dm.pArquivoAuxiliar()->NumeroSerie20() : QString());
        paf.setModeloImpressora(m_servicos.estacao().pImpECF());
        const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
        DmRules dmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario);
        paf.RelatorioR06(coo, gnf, 0, 0, cro, QStringLiteral("NC"), QDate(), 0, 0, false,
                         [&](const QDateTime &d) {
                             dmRules.MontaEstoqueDiario(d, [this](const QDateTime &x) { m_servicos.abreEstoqueDiario(x); });
                         });
        // One entry for each tender used, 1 for cash and 2 for cheque, with the amount signed as
        // in the original movement and not as in the reversal. A movement paid half in cash and
        // half by cheque writes two.
        if (!l.MCX_DIN.isZero())
            paf.RelatorioR07(1, 0, coo, ccf, gnf, cro, l.MCX_DIN);
        if (!l.MCX_CHQ.isZero())
            paf.RelatorioR07(2, 0, coo, ccf, gnf, cro, l.MCX_CHQ);
        guard.commit();
    } catch (...) {
        const QString erro = errorText();
        BloqueiaEntradaUsuario(false);
        // The printed cancel stands although the reversal was not saved, so the message names the
        // document and the movement to let someone reconcile them, and it also goes to the log.
        if (cancelado) {
            const QString texto = QStringLiteral("O comprovante COO %1 foi cancelado na impressora, mas o estorno do "
                                                 "lançamento %2 não foi gravado: %3")
                                      .arg(numero)
                                      .arg(l.MCX_COD)
                                      .arg(erro);
            qWarning().noquote() << texto;
            Messages::error(texto);
        } else {
            Messages::error(QStringLiteral("Ocorreu um erro ao cancelar o lançamento.\r") + erro);
        }
        return false;
    }
    BloqueiaEntradaUsuario(false);
    return true;
}

// The statement object lives only for this call and is given the till's date and period directly,
// so a preview does not depend on which till is open.
void TMovCaixaRules::PreVisualizaExtrato(const CaixaEscolhido &caixa) const
{
    const Propriedades p(m_dm.QryPropriedade());
    TCaixaImpressao extrato(m_dm.Conexao(), m_dm.RDPDocumento(), CaixaDaLista::Le(m_dm.Conexao(), caixa.data, caixa.periodo),
                            m_dm.QryPropriedade(), caixa.data, caixa.periodo, false, contratoInstalacao(),
                            GetMascaraProduto(p));
    extrato.SelecaoImpressao();
    extrato.ImprimeCaixa(false, false);
}
