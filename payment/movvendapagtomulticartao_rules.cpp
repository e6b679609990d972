/*
 * Splits the card part of a payment over several lines and gets each line taken by a TEF client,
 * by typed data or by a POS terminal registered with the MF-e. The lines live in the caller's card
 * dataset, and the instalments of charged lines go to a second one. The setters work on the
 * current line of that shared cursor, while Confirma walks all lines and checks them before it
 * charges a TEF line. A refusal comes back as a Failure with the widget to focus kept beside it.
 * Cancela undoes charged cards and reports what it could not undo by throwing. The station class
 * at the end carries the terminal requests over a TCFeSAT built on first use.
 */
#include <payment/movvendapagtomulticartao_rules.h>
#include <platform/relogio.h>
#include <payment/movvendapagtoconfirma_rules.h>
#include <payment/tefapi_rules.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <platform/pdverror.h>
#include <platform/pontoteste.h>
#include <platform/tef/pdvtefapi.h>
#include <platform/tef/pdvtefd.h>

#include <cloud/zeltonuvemapi.h>
#include <fiscal/ecf/dm_ecf.h>
#include <sat/cfesat.h>

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>

#include <algorithm>

namespace {

const QString kMaior = QStringLiteral("A soma dos pagamentos não pode ser maior que o total pago com cartão, favor verificar!");
const QString kMenor = QStringLiteral("A soma dos pagamentos não pode ser menor que o total pago com cartão, favor verificar!");
// Also the answer of Parcelas to a count of zero, not only to a zero amount.
const QString kZero = QStringLiteral("Valor informado não pode ser zero, favor verificar!");

// Kinds split into instalments. They need at least 2 of them, while kinds 1, 4 and 5 take exactly
// one; Transacao, Parcelas and Confirma all rest on this split.
bool parcelado(int transacao) { return transacao == 2 || transacao == 3 || transacao == 6; }

} // namespace

// The total is rounded here once, so that it can be compared directly with Soma(), which is
// rounded to 2 places as well.
TMovVendaPagtoMultiCartaoRules::TMovVendaPagtoMultiCartaoRules(TFrmDM &dm, TClientDataSet &cartoes, TClientDataSet &tef,
                                                               const Currency &total, const QString &cupom)
    : m_dm(dm), m_cartoes(cartoes), m_tef(tef), m_total(total.roundTo(2)), m_cupom(cupom)
{
}

TMovVendaPagtoMultiCartaoRules::~TMovVendaPagtoMultiCartaoRules() = default;

// Walks the shared cursor over the lines and puts it back by record number, so a caller can go on
// with its current line. Amounts are added as stored and only the result is rounded; with no lines
// it is zero.
Currency TMovVendaPagtoMultiCartaoRules::Soma() const
{
    Currency soma;
    TClientDataSet &c = m_cartoes;
    const int atual = c.RecNo();
    for (c.First(); !c.Eof(); c.Next())
        soma += c.FieldByName(QStringLiteral("VALOR"))->AsCurrency();
    c.SetRecNo(atual);
    return soma.roundTo(2);
}

// Reads what a contract allows. Without a row the defaults come back with `existe` unset. The left
// join keeps a contract that has no administrator; its brand list is then empty, which the callers
// take as no restriction.
TMovVendaPagtoMultiCartaoRules::TContrato TMovVendaPagtoMultiCartaoRules::Contrato(FbDatabase &conexao, int rede)
{
    TContrato c;
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select C.CTC_STS, C.CTC_CCA, C.CTC_CCP, C.CTC_CCD, C.CTC_CDA, C.CTC_CDP, C.CTC_CDD, "
                                  "C.CTC_BAN, C.CTC_GER, A.ADC_BDC from CONTRATOCARTAO C "
                                  "left join ADMINISTRADORACARTAO A on A.ADC_COD = C.CTC_COD where C.CTC_COD = ?"));
    st.setParam(0, rede);
    st.execute();
    if (!st.next())
        return c;
    c.existe = true;
    c.sts = st.value(0).toInt();
    // The select names the six permission columns in the order of transaction kinds 1 to 6, so
    // permite[k] answers for kind k + 1. A value other than "S" means not allowed.
    for (int k = 0; k < 6; ++k)
        c.permite[k] = st.value(1 + k).toString().trimmed() == QLatin1String("S");
    c.bandeira = st.value(7).toInt();
    c.gerenciador = st.value(8).toString().trimmed();
    // Codes are padded to two digits, so "1, 12" becomes 01 and 12. Whoever looks a brand up in
    // this list has to pad its code the same way, or brand 1 is never found.
    for (const QString &b : st.value(9).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!b.trimmed().isEmpty())
            c.bandeiras << b.trimmed().rightJustified(2, QLatin1Char('0'));
    return c;
}

// Number of instalments of a payment condition: type M states it in CDP_NRP, other types have one
// filled column for each instalment. An unknown condition gives 0.
int TMovVendaPagtoMultiCartaoRules::QtdParcelasVenda(FbDatabase &conexao, int cdp)
{
    QStringList colunas;
    // Builds the names CDP_C01 to CDP_C36; the zero padding is part of the column name.
    for (int k = 1; k <= 36; ++k)
        colunas << QStringLiteral("CDP_C%1").arg(k, 2, 10, QLatin1Char('0'));
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select CDP_TIP, CDP_NRP, %1 from CONDICAOPAGTO where CDP_COD = ?").arg(colunas.join(QLatin1String(", "))));
    st.setParam(0, cdp);
    st.execute();
    if (!st.next())
        return 0;
    if (st.value(0).toString().trimmed() == QLatin1String("M"))
        return st.value(1).toInt();
    int n = 0;
    // Columns start at index 2, after CDP_TIP and CDP_NRP. Filled ones are counted wherever they
    // stand: with the first and third filled and the second blank the answer is 2.
    for (int k = 0; k < 36; ++k)
        if (!st.isNull(2 + k) && !st.value(2 + k).toString().trimmed().isEmpty())
            ++n;
    return n;
}

// Contracts to choose from, as code and "code-name". Status 3 is left out, and a payment of an
// invoice is offered status 1 only, which leaves out the TEF contracts (2 and 4). A contract
// without an administrator row shows as a bare hyphen.
TMovVendaPagtoMultiCartaoRules::TLista TMovVendaPagtoMultiCartaoRules::Redes() const
{
    TLista l;
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select C.CTC_COD, A.ADC_COD, A.ADC_NOM from CONTRATOCARTAO C "
                                  "left join ADMINISTRADORACARTAO A on A.ADC_COD = C.CTC_COD "
                                  "where C.CTC_STS <> 3 %1 order by C.CTC_COD")
                       .arg(m_chamador == TChamador::PagamentoNotaFiscal ? QStringLiteral("and C.CTC_STS = 1") : QString()));
    st.execute();
    while (st.next())
        l << qMakePair(st.value(0).toInt(), st.value(1).toString() + QLatin1Char('-') + st.value(2).toString().trimmed());
    return l;
}

// Brands the contract accepts, or all of them when its list is empty. Brand 0 is offered whatever
// the contract says, as the "none chosen" entry that linhaCompleta later refuses.
TMovVendaPagtoMultiCartaoRules::TLista TMovVendaPagtoMultiCartaoRules::Bandeiras(int rede) const
{
    const QStringList aceitas = Contrato(m_dm.Conexao(), rede).bandeiras;
    TLista l;
    FbStatement st(m_dm.Conexao().readTransaction(), QStringLiteral("select BDC_COD, BDC_NOM from BANDEIRACARTAO order by BDC_COD"));
    st.execute();
    while (st.next()) {
        const int cod = st.value(0).toInt();
        if (cod == 0 || aceitas.isEmpty() || aceitas.contains(QString::number(cod).rightJustified(2, QLatin1Char('0'))))
            l << qMakePair(cod, QString::number(cod) + QLatin1Char('-') + st.value(1).toString().trimmed());
    }
    // Entry 0 of the list has to be brand 0, even when the table has no such row: cobraTefApi
    // starts its search at entry 1 because of it.
    if (l.isEmpty() || l.first().first != 0)
        l.prepend(qMakePair(0, QStringLiteral("0-NENHUMA")));
    return l;
}

// Empty for a kind outside 1 to 6, such as 0 for a line not chosen yet.
QString TMovVendaPagtoMultiCartaoRules::TextoTransacao(int transacao)
{
    static const char *const textos[] = {"1-CRÉDITO A VISTA", "2-CRÉDITO PARC LOJA", "3-CRÉDITO PARC ADM",
                                         "4-DÉBITO A VISTA",  "5-DÉBITO PRÉ-DATADO", "6-DÉBITO PARCELADO"};
    return transacao >= 1 && transacao <= 6 ? QString::fromUtf8(textos[transacao - 1]) : QString();
}

// Each entry keeps its own kind number, so the position in the list is not the kind: with only 1
// and 4 allowed, the second entry is 4.
TMovVendaPagtoMultiCartaoRules::TLista TMovVendaPagtoMultiCartaoRules::Transacoes(const TContrato &contrato)
{
    TLista l;
    for (int k = 1; k <= 6; ++k)
        if (contrato.permite[k - 1])
            l << qMakePair(k, TextoTransacao(k));
    return l;
}

// Value of the INTEGRACAO field: "1" for a TEF line or when the PRS_INNF property is S, otherwise
// "2". On a typed line "1" makes Confirma demand the authorization.
QString TMovVendaPagtoMultiCartaoRules::integracao(bool tef) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_INNF")) == QLatin1String("S") || tef
               ? QStringLiteral("1")
               : QStringLiteral("2");
}

// Sets the network of the current line and derives from its contract whether the line is TEF, its
// kind and its instalments. The order matters, since later steps overwrite earlier ones. It posts
// the line itself, so a caller that wants to write more has to call Edit again.
void TMovVendaPagtoMultiCartaoRules::Rede(int rede)
{
    TClientDataSet &c = m_cartoes;
    if (c.IsEmpty())
        return;
    const auto campo = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome)); };
    // The line may be under edit in the form already; a new Edit is asked for only when it is not.
    if (c.State() != dsEdit && c.State() != dsInsert)
        c.Edit();
    campo("REDE")->SetAsInteger(rede);
    const TContrato k = Contrato(m_dm.Conexao(), rede);
    // An unknown contract still stores the code, and the other fields stay as they were.
    if (!k.existe) {
        c.Post();
        return;
    }
    // Only a single line takes the contract's brand and manager, and the brand only when none was
    // chosen. Further lines were filled by Adicional from the line before and keep those values.
    if (c.RecordCount() <= 1) {
        if (campo("BANDEIRA")->AsInteger() == 0)
            campo("BANDEIRA")->SetAsInteger(k.bandeira);
        campo("TRANSACAO")->SetAsInteger(0);
        campo("GERENCIADOR")->SetAsString(k.gerenciador);
    }
    // Status 2 is charged by cobraTef and 4 by cobraTefApi. Lines of other contracts count as
    // typed: the cashier enters their data.
    const bool tef = k.sts == 2 || k.sts == 4;
    campo("TEF")->SetAsString(tef ? QStringLiteral("S") : QStringLiteral("N"));
    campo("INTEGRACAO")->SetAsString(integracao(tef));
    if (k.sts == 2)
        campo("PARCELAS")->Clear();
    // One instalment means credit at sight when allowed, else debit at sight; when neither is
    // allowed the kind stays as it was. Another count starts as kind 2.
    if (campo("PARCELAS")->AsInteger() == 1) {
        if (k.permite[0])
            campo("TRANSACAO")->SetAsInteger(1);
        else if (k.permite[3])
            campo("TRANSACAO")->SetAsInteger(4);
    } else {
        campo("TRANSACAO")->SetAsInteger(2);
    }
    // For a sale or an invoice this replaces the kind and count chosen above. A sale in 3
    // instalments on a status 1 contract that allows kind 2 gets kind 2 with 3; on a status 4
    // contract the same sale gets kind 1 with 1.
    if (m_chamador != TChamador::Outro) {
        if (k.sts == 1 && k.permite[1] && m_parcelasVenda > 1) {
            campo("TRANSACAO")->SetAsInteger(2);
            campo("PARCELAS")->SetAsInteger(m_parcelasVenda);
        } else {
            campo("TRANSACAO")->SetAsInteger(1);
            campo("PARCELAS")->SetAsInteger(1);
        }
    }
    c.Post();
}

// Changes the kind of the current line and resets its instalments to a count that fits. The
// permission is checked before Edit, so a refused kind leaves the line untouched.
Result<> TMovVendaPagtoMultiCartaoRules::Transacao(int transacao)
{
    TClientDataSet &c = m_cartoes;
    if (c.IsEmpty())
        return {};
    const TContrato k = Contrato(m_dm.Conexao(), c.FieldByName(QStringLiteral("REDE"))->AsInteger());
    if (transacao < 1 || transacao > 6 || !k.permite[transacao - 1])
        return recusa(QStringLiteral("Transação não autorizada para esta rede, favor verificar!"), QStringLiteral("DBCTransacao"));
    if (c.State() != dsEdit && c.State() != dsInsert)
        c.Edit();
    c.FieldByName(QStringLiteral("TRANSACAO"))->SetAsInteger(transacao);
    int n = 1;
    // A split kind needs 2 or more, so the sale's count is used only from 2 up: a sale of 5 gives
    // 5, a sale of 1 gives 2.
    if (parcelado(transacao))
        n = m_chamador != TChamador::Outro ? qMax(m_parcelasVenda, 2) : 2;
    c.FieldByName(QStringLiteral("PARCELAS"))->SetAsInteger(n);
    c.Post();
    return {};
}

// Writes the amount of the current line after checking that the lines cannot exceed the total. A
// sum below the total is accepted here, since AvancaValor then places the rest; Confirma is the
// one that demands equality.
Result<> TMovVendaPagtoMultiCartaoRules::Valor(const Currency &valor)
{
    TClientDataSet &c = m_cartoes;
    if (c.IsEmpty())
        return {};
    const Currency v = valor.roundTo(2);
    if (v == Currency())
        return recusa(kZero, QStringLiteral("DBEValor"));
    if (v > m_total)
        return recusa(QStringLiteral("Valor informado não pode ser maior que o total pago com cartão!"), QStringLiteral("DBEValor"));
    // The stored amount is taken out before the new one goes in. With a total of 100 and lines of
    // 60 and 40, typing 70 over the 60 gives 100 - 60 + 70 = 110 and is refused.
    const Currency atual = c.FieldByName(QStringLiteral("VALOR"))->AsCurrency().roundTo(2);
    if (Soma() - atual + v > m_total)
        return recusa(kMaior, QStringLiteral("DBEValor"));
    // The amount is not accepted before network, brand and, on a typed line, kind are filled,
    // because the next step may copy this line into a new one.
    if (const Result<> linha = linhaCompleta(); !linha)
        return linha;
    if (c.State() != dsEdit && c.State() != dsInsert)
        c.Edit();
    c.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(v);
    c.Post();
    return {};
}

// Decides where the cashier goes after an amount and returns the name of the widget to focus. The
// last line opens a new one for the rest when the total is not reached; an earlier line spreads
// the rest over those after it, or moves on when nothing is missing.
QString TMovVendaPagtoMultiCartaoRules::AvancaValor()
{
    TClientDataSet &c = m_cartoes;
    if (c.IsEmpty())
        return {};
    // Reads the line that is current when it is called, so after SetRecNo it answers for the next
    // line. A TEF line has nothing more to type and goes to the save button; a typed one goes to
    // its NSU.
    const auto focoLinha = [&c] {
        return c.FieldByName(QStringLiteral("TEF"))->AsString() == QLatin1String("S") ? QStringLiteral("BtnGrava")
                                                                                      : QStringLiteral("DBENSU");
    };
    const int p = c.RecNo();
    // Record numbers start at 1, so this is the last line.
    if (p >= c.RecordCount()) {
        if (Soma() >= m_total)
            return focoLinha();
        Adicional();
        return QStringLiteral("DBCRede");
    }
    if (Soma() < m_total)
        RedistribuiValores();
    else
        c.SetRecNo(p + 1);
    return focoLinha();
}

// Shares what is left after the current line equally among the lines below it, replacing their
// amounts. With a total of 100 and 40 on the first of three lines, the other two get (100 - 40) /
// 2 = 30 each.
void TMovVendaPagtoMultiCartaoRules::RedistribuiValores()
{
    TClientDataSet &c = m_cartoes;
    const int p = c.RecNo(), n = c.RecordCount();
    // On the last line there is nothing below to share among; this return also keeps the divisor n
    // - p at 1 or more.
    if (p < 1 || p >= n)
        return;
    Currency ate;
    for (c.First(); !c.Eof() && c.RecNo() <= p; c.Next())
        ate += c.FieldByName(QStringLiteral("VALOR"))->AsCurrency();
    const Currency parte = ((m_total - ate.roundTo(2)) / (n - p)).roundTo(2);
    for (c.SetRecNo(p + 1); !c.Eof(); c.Next()) {
        c.Edit();
        c.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(parte);
        c.Post();
    }
    // The loop ended past the last line; AvancaValor needs the cursor back on the line just typed.
    c.SetRecNo(p);
}

// Stores the count first and judges it afterwards, so a refused count stays visible in the line
// for the cashier to correct. Confirma repeats the check, so such a line cannot go through.
Result<> TMovVendaPagtoMultiCartaoRules::Parcelas(int parcelas)
{
    TClientDataSet &c = m_cartoes;
    if (c.IsEmpty())
        return {};
    const int transacao = c.FieldByName(QStringLiteral("TRANSACAO"))->AsInteger();
    if (c.State() != dsEdit && c.State() != dsInsert)
        c.Edit();
    // Zero is not kept: the line falls back to 1 before the refusal.
    if (parcelas == 0) {
        c.FieldByName(QStringLiteral("PARCELAS"))->SetAsInteger(1);
        c.Post();
        return recusa(kZero, QStringLiteral("DBENroPar"));
    }
    c.FieldByName(QStringLiteral("PARCELAS"))->SetAsInteger(parcelas);
    c.Post();
    if ((transacao == 1 || transacao == 4 || transacao == 5) && parcelas != 1)
        return recusa(QStringLiteral("Para a transação informada deve haver apenas uma parcela no cartão!"),
                      QStringLiteral("DBENroPar"));
    if (parcelado(transacao) && parcelas < 2)
        return recusa(QStringLiteral("Para a transação informada deve haver no mínimo 2 parcelas no cartão!"),
                      QStringLiteral("DBENroPar"));
    return {};
}

// Every refusal made by these rules goes through here, so the widget to focus always belongs to
// the last one. Clearing the cancel flag keeps an earlier cancelled charge from colouring a new
// refusal.
Failure TMovVendaPagtoMultiCartaoRules::recusa(const QString &texto, const QString &foco)
{
    m_foco = foco;
    m_canceladoTef = false;
    return Failure(texto);
}

// A cancelled charge has no text and no widget. The flag is what tells it from a refusal whose
// text happens to be empty, which the charging methods can return too.
Failure TMovVendaPagtoMultiCartaoRules::canceladoPeloTef()
{
    m_foco.clear();
    m_canceladoTef = true;
    return Failure(QString());
}

// Checks the current line only, in the order network, brand, kind, and stops at the first gap. A
// TEF line may lack its kind, because the client's answer fills it after the charge.
Result<> TMovVendaPagtoMultiCartaoRules::linhaCompleta()
{
    const TClientDataSet &c = m_cartoes;
    if (c.FieldByName(QStringLiteral("REDE"))->AsInteger() == 0)
        return recusa(QStringLiteral("Favor informar a administradora!"), QStringLiteral("DBCRede"));
    if (c.FieldByName(QStringLiteral("BANDEIRA"))->AsInteger() == 0)
        return recusa(QStringLiteral("Favor informar a bandeira!"), QStringLiteral("DBCBandeira"));
    if (c.FieldByName(QStringLiteral("TEF"))->AsString() != QLatin1String("S")
        && c.FieldByName(QStringLiteral("TRANSACAO"))->AsInteger() == 0)
        return recusa(QStringLiteral("Favor informar a transação!"), QStringLiteral("DBCTransacao"));
    return {};
}

// Appends a line for what is missing to the total, modelled on the last one. The first line of an
// empty set gets the whole total and no network.
Result<> TMovVendaPagtoMultiCartaoRules::Adicional()
{
    if (!m_cartoes.IsEmpty() && m_chamador != TChamador::Outro) {
        if (const Result<> r = linhaCompleta(); !r)
            return r;
    }
    if (m_cartoes.State() == dsEdit || m_cartoes.State() == dsInsert)
        m_cartoes.Post();
    // The values are taken out before Append moves the cursor. NSU, authorization and payment
    // identifier are left out on purpose of this list: a new line carrying them would count as
    // already charged or registered.
    QVariantMap ultima;
    if (!m_cartoes.IsEmpty()) {
        m_cartoes.Last();
        for (const char *c : {"REDE", "BANDEIRA", "TRANSACAO", "TEF", "GERENCIADOR", "PARCELAS"})
            ultima.insert(QLatin1String(c), m_cartoes.FieldByName(QLatin1String(c))->Value());
    }
    // Has to be computed before Append, while the lines are only the old ones: total 100 with
    // lines of 60 and 15 leaves 25.
    const Currency resto = m_total - Soma();
    m_cartoes.Append();
    for (auto i = ultima.cbegin(); i != ultima.cend(); ++i)
        m_cartoes.FieldByName(i.key())->SetValue(i.value());
    // Set here as well as in Rede, since Rede is not called when there was no line to copy a
    // network from.
    m_cartoes.FieldByName(QStringLiteral("INTEGRACAO"))
        ->SetAsString(integracao(ultima.value(QStringLiteral("TEF")).toString() == QLatin1String("S")));
    m_cartoes.Post();
    // Derives kind and instalments anew for the copied network. Rede posts the line, hence the
    // separate Edit for the amount below.
    if (const int rede = ultima.value(QStringLiteral("REDE")).toInt(); rede != 0)
        Rede(rede);
    m_cartoes.Edit();
    m_cartoes.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(resto);
    m_cartoes.Post();
    return {};
}

// Removes the current line without changing the sum. A line with an NSU is refused, be it charged,
// answered by the terminal or typed, and the only line left is kept without a message.
Result<> TMovVendaPagtoMultiCartaoRules::Exclui()
{
    if (m_cartoes.IsEmpty())
        return {};
    if (!m_cartoes.FieldByName(QStringLiteral("NSU"))->AsString().trimmed().isEmpty())
        return recusa(QStringLiteral("Transação TEF não pode ser excluída!"), QStringLiteral("DBGCartao"));
    if (m_cartoes.RecordCount() <= 1)
        return {};
    // The amount is read before the delete and added to the line that is then last: removing the
    // 50 from 50, 30 and 20 leaves 30 and 70.
    const Currency valor = m_cartoes.FieldByName(QStringLiteral("VALOR"))->AsCurrency();
    m_cartoes.Delete();
    m_cartoes.Last();
    m_cartoes.Edit();
    m_cartoes.FieldByName(QStringLiteral("VALOR"))
        ->SetAsCurrency(m_cartoes.FieldByName(QStringLiteral("VALOR"))->AsCurrency() + valor);
    m_cartoes.Post();
    return {};
}

// Due date of instalment i, counted from 1. Kind 4 falls due the next day and 98 the same day;
// others fall i - 1 months and 30 days later, so the third comes after 2 months and 30 days.
QDate TMovVendaPagtoMultiCartaoRules::Vencimento(int transacao, int i, const QDate &hoje)
{
    QDate d;
    if (transacao == 4)
        d = hoje.addDays(1);
    else if (transacao == 98)
        d = hoje;
    else
        d = hoje.addMonths(i - 1).addDays(30);
    // Days 6 and 7 are Saturday and Sunday, so a weekend moves on to Monday: kind 4 sold on a
    // Friday is due on Monday. Holidays are not looked at.
    while (d.dayOfWeek() > 5)
        d = d.addDays(1);
    return d;
}

// Writes one row for each instalment of the current line into the TEF dataset. It reads the line's
// fields, so the caller has to store the answer of the charge there first. Rows are appended,
// which keeps those of cards charged earlier.
void TMovVendaPagtoMultiCartaoRules::parcelas(const QDate &hoje, bool carteira)
{
    const TClientDataSet &c = m_cartoes;
    const auto campo = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome)); };
    // A blank or zero count still gives one row.
    const int n = qMax(1, campo("PARCELAS")->AsInteger());
    // A digital wallet is recorded as kind 98 in these rows only; the card line keeps its own
    // kind.
    const int transacao = carteira ? 98 : campo("TRANSACAO")->AsInteger();
    const bool arredonda = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_GAUP")) != QLatin1String("N");
    const QList<Currency> valores = TMovVendaPagtoConfirmaRules::ValoresCartao(campo("VALOR")->AsCurrency(), n, arredonda);
    if (!m_tef.Active())
        m_tef.CreateDataSet();
    for (int i = 1; i <= n; ++i) {
        m_tef.Append();
        m_tef.FieldByName(QStringLiteral("CRT_PAR"))->SetAsInteger(i);
        m_tef.FieldByName(QStringLiteral("CRT_TPAR"))->SetAsInteger(n);
        m_tef.FieldByName(QStringLiteral("CRT_RED"))->SetAsString(campo("REDE")->AsString());
        m_tef.FieldByName(QStringLiteral("CRT_BAN"))->SetAsString(campo("BANDEIRA")->AsString());
        m_tef.FieldByName(QStringLiteral("CRT_TRS"))->SetAsString(QString::number(transacao));
        // The whole amount of the line, repeated in each row; the share of the single instalment
        // is in CRT_VLR.
        m_tef.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(campo("VALOR")->AsCurrency());
        // CRT_NSU ties the rows to their card: DesfazCartoes finds the ones to delete by it.
        for (const auto &[destino, origem] : {qMakePair("CRT_NSU", "NSU"), qMakePair("INTEGRACAO", "INTEGRACAO"),
                                              qMakePair("AUTORIZACAO", "AUTORIZACAO"), qMakePair("IDPAGAMENTO", "IDPAGAMENTO"),
                                              qMakePair("BANDEIRAMFE", "BANDEIRAMFE"),
                                              qMakePair("ADQUIRENTEMFE", "ADQUIRENTEMFE")})
            m_tef.FieldByName(QLatin1String(destino))->SetAsString(campo(origem)->AsString());
        m_tef.FieldByName(QStringLiteral("CRT_DVE"))->SetValue(Vencimento(transacao, i, hoje));
        m_tef.FieldByName(QStringLiteral("CRT_VLR"))->SetAsCurrency(valores.at(i - 1));
        m_tef.Post();
    }
}

// DesfazCartoes builds this same path by itself, so a change of the name has to be made in both
// places.
QString TMovVendaPagtoMultiCartaoRules::marcador() const
{
    return m_dm.Sistema().GetPathDataSistema() + QStringLiteral("TEF_SiTef.txt");
}

// Kind of the transaction from what the client says the customer's card did.
static int multicartaoTransacaoDaResposta(bool debito, int parceladoPor, int tipoOperacao)
{
    // For credit only parceladoPor counts, for debit only tipoOperacao. A credit answer with
    // parceladoPor 1 is kind 3, a debit answer with tipoOperacao 2 is kind 6, and values not
    // listed fall back to payment at sight, 1 or 4.
    if (!debito)
        return parceladoPor == 2 ? 2 : parceladoPor == 1 ? 3 : 1;
    return tipoOperacao == 3 ? 5 : tipoOperacao == 2 ? 6 : 4;
}

// Charges the current line through the TEF API and stores the answer in it. A failed or cancelled
// charge returns before the line is edited, so it keeps no NSU and is tried again by the next
// Confirma.
Result<> TMovVendaPagtoMultiCartaoRules::cobraTefApi()
{
    TefApiComponent *componente = m_dm.TEFAPI();
    TPdvTEFAPI *cliente = componente ? componente->Cliente() : nullptr;
    if (!cliente)
        PDV_SERVICO_AUSENTE("TEF API");
    // Receipts, the cancel mark and the answers of the card before are dropped, because the result
    // is read further down as the last answer in the client's list.
    m_dm.ImagemComprovante.clear();
    m_dm.ImagemComprovanteCliente.clear();
    m_dm.mCanceladoPeloOperador = false;
    cliente->LimparRespostasTEF();
    // The client is started by the first charge that needs it. An error while starting becomes a
    // refusal, so the payment stays open with its lines.
    if (!cliente->Inicializado()) {
        try {
            TTefApiInicio inicio(m_dm);
            if (inicio.ConfiguraTEFAPI())
                inicio.InicializaTEFAPI();
        } catch (...) {
            qWarning().noquote() << "TEF PAYGO não ativado:" << errorText();
            return recusa(QStringLiteral("Falha ao ativar TEF PAYGO, favor verificar conexão!\n") + errorText(),
                          QStringLiteral("DBGCartao"));
        }
        // The start can also end without an exception, for instance when the configuration step
        // says no. No text is added then.
        if (!cliente->Inicializado())
            return recusa(QString(), QStringLiteral("DBGCartao"));
    }
    TClientDataSet &c = m_cartoes;
    const auto campo = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome)); };
    const int transacao = campo("TRANSACAO")->AsInteger();
    using F = TPdvTEFFinanciamento;
    TPdvTEFPagamento pagto;
    pagto.identificadorTransacao = m_cupom;
    pagto.valor = campo("VALOR")->AsCurrency().toDouble();
    pagto.modalidade = m_dm.mUtilizaPixTefApi == QLatin1String("S") ? TPdvTEFModalidadePagto::tefmpNaoDefinido
                                                                    : TPdvTEFModalidadePagto::tefmpCartao;
    // Kinds 1 to 3 ask for credit and 4 to 6 for debit. With no kind chosen neither the card type
    // nor the financing is set by this request.
    if (transacao >= 1 && transacao <= 6)
        pagto.cartoesAceitos = {transacao <= 3 ? TPdvTEFTipoCartao::teftcCredito : TPdvTEFTipoCartao::teftcDebito};
    // Indexed by kind minus one, so the order must follow the kinds. Kinds 5 and 6 share the
    // pre-dated financing, and kind 6 is sent with 0 instalments.
    static const F financiamentos[] = {F::tefmfAVista, F::tefmfParceladoEstabelecimento, F::tefmfParceladoEmissor,
                                       F::tefmfAVista, F::tefmfPredatado, F::tefmfPredatado};
    pagto.financiamento = transacao >= 1 && transacao <= 6 ? financiamentos[transacao - 1] : F::tefmfNaoDefinido;
    pagto.parcelas = transacao == 6 ? 0 : campo("PARCELAS")->AsInteger();
    bool aprovado = false;
    {
        m_dm.mTipoItemTefApi = 1;
        // The item type is 1 only while the payment runs; the guard puts -1 back even when the
        // client throws.
        const auto volta = qScopeGuard([this] { m_dm.mTipoItemTefApi = -1; });
        aprovado = cliente->EfetuarPagamento(pagto);
    }
    const QList<TPdvTEFResp> respostas = cliente->RespostasTEF();
    // The emptiness test has to come before last(). An approved call still counts as failed when
    // its last answer does not report success.
    if (!aprovado || respostas.isEmpty() || !respostas.last().sucesso) {
        if (m_dm.fCanceladoTef) {
            m_tef.EmptyDataSet();
            return canceladoPeloTef();
        }
        return recusa(respostas.isEmpty() ? QString() : respostas.last().textoEspecialOperador,
                      QStringLiteral("DBGCartao"));
    }
    const TPdvTEFResp &r = respostas.last();
    // What the customer did on the card replaces what was asked for: kind and instalments come
    // from the answer, with 1 when it states no count.
    c.Edit();
    campo("PARCELAS")->SetAsInteger(r.parcelas > 0 ? r.parcelas : 1);
    // An answer marked both debit and credit is taken as credit. The client's enums are turned
    // into the numbers that the classic client uses, so one function serves both.
    campo("TRANSACAO")->SetAsInteger(multicartaoTransacaoDaResposta(
        r.debito && !r.credito, r.parceladoPor == TPdvTEFParceladoPor::parcLoja ? 2 : r.parceladoPor == TPdvTEFParceladoPor::parcADM ? 1 : 0,
        r.tipoOperacao == TPdvTEFTipoOperacao::opPreDatado ? 3 : r.tipoOperacao == TPdvTEFTipoOperacao::opParcelado ? 2 : 0));
    campo("NSU")->SetAsString(r.nsu);
    campo("AUTORIZACAO")->SetAsString(r.autorizacao);
    campo("INTEGRACAO")->SetAsString(integracao(false));
    // The brand the host names, when one of the contract's brands is part of its text.
    const QString bandeira = r.codigoBandeiraPadrao.trimmed();
    const TLista marcas = Bandeiras(campo("REDE")->AsInteger());
    // Starts after the "none" entry. The name is what follows the first hyphen, the comparison
    // minds upper and lower case, and the first match in code order wins. Without a match the line
    // keeps the brand it had.
    for (int k = 1; k < marcas.size() && !bandeira.isEmpty(); ++k) {
        const QString nome = marcas.at(k).second.section(QLatin1Char('-'), 1);
        if (!nome.isEmpty() && bandeira.contains(nome)) {
            campo("BANDEIRA")->SetAsInteger(marcas.at(k).first);
            break;
        }
    }
    c.Post();
    // Comes after the Post, as the rows are built from the stored NSU, kind and count.
    parcelas(Relogio::hoje(), !r.carteiraDigital.isEmpty());
    return {};
}

// Counterpart of cobraTefApi for contracts of status 2, with the same handling of cancel and
// failure. The answer carries no brand that is used here, so the line's brand stays.
Result<> TMovVendaPagtoMultiCartaoRules::cobraTef()
{
    TefComponent *componente = m_dm.TEF();
    TPdvTEFD *cliente = componente ? componente->Cliente() : nullptr;
    if (!cliente)
        PDV_SERVICO_AUSENTE("TEF");
    TClientDataSet &c = m_cartoes;
    const auto campo = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome)); };
    // The manager named by the contract has to be chosen before CRT, since each line may belong to
    // a different one.
    cliente->SetGPAtual(campo("GERENCIADOR")->AsString().toInt());
    // The client prints under the station's card tender when the coupon closes.
    const QString forma =
        TIniFile(EcfStation::caminhoIniEstacao(m_dm.Sistema()))
            .ReadString(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtTEFCartaoECF_Text"), QString());
    TTefTransacao r;
    if (!cliente->CRT(campo("VALOR")->AsCurrency().toDouble(), forma, m_cupom, r)) {
        if (m_dm.fCanceladoTef) {
            m_tef.EmptyDataSet();
            return canceladoPeloTef();
        }
        return recusa(QString(), QStringLiteral("DBGCartao"));
    }
    c.Edit();
    // A count is believed only when the answer says who splits the payment; otherwise it is 1.
    campo("PARCELAS")->SetAsInteger(r.parceladoPor != 0 ? qMax(1, r.parcelas) : 1);
    campo("TRANSACAO")->SetAsInteger(multicartaoTransacaoDaResposta(r.debito, r.parceladoPor, r.tipoOperacao));
    campo("NSU")->SetAsString(r.nsu);
    campo("AUTORIZACAO")->SetAsString(r.autorizacao);
    campo("INTEGRACAO")->SetAsString(integracao(false));
    c.Post();
    parcelas(Relogio::hoje(), false);
    // The marker goes once the charged amount reaches the amount Confirma set out to charge. With
    // new lines of 60 and 40 it stays after the first card and is removed after the second.
    if (Currency::fromVariant(m_tef.AggregateValue(QStringLiteral("AgrTot"))).roundTo(2) == m_dm.pValorTef.roundTo(2))
        QFile::remove(marcador());
    return {};
}

// Checks, registers and charges all lines. When a check of a single line fails, the cursor stays
// on that line, so the widget named by the refusal shows the right data. After a failure it can be
// called again: registered and charged lines are skipped.
Result<> TMovVendaPagtoMultiCartaoRules::Confirma()
{
    m_canceladoTef = false;
    TClientDataSet &c = m_cartoes;
    if (c.State() == dsEdit || c.State() == dsInsert)
        c.Post();
    const Propriedades prop(m_dm.QryPropriedade());
    const auto campo = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome)); };
    // Asks about the line current at that moment: true when the cashier, not a TEF client,
    // supplies the card data.
    const auto typed = [&campo] { return campo("TEF")->AsString() != QLatin1String("S"); };

    for (c.First(); !c.Eof(); c.Next()) {
        if (const Result<> r = linhaCompleta(); !r)
            return r;
        const TContrato k = Contrato(m_dm.Conexao(), campo("REDE")->AsInteger());
        // Same two-digit padding as in Contrato; an empty list allows each brand.
        if (!k.bandeiras.isEmpty()
            && !k.bandeiras.contains(QString::number(campo("BANDEIRA")->AsInteger()).rightJustified(2, QLatin1Char('0'))))
            return recusa(QStringLiteral("Bandeira não permitida para essa administradora, favor verificar!"),
                          QStringLiteral("DBCBandeira"));
        // Authorization and NSU are demanded of typed lines only, because a TEF line receives them
        // from its charge. The NSU is required only when the PRS_ONSU property says so.
        if (typed() && campo("INTEGRACAO")->AsString() == QLatin1String("1")
            && campo("AUTORIZACAO")->AsString().trimmed().isEmpty())
            return recusa(QStringLiteral("Favor informar a autorização!"), QStringLiteral("DBEAutorizacao"));
        if (typed() && prop.texto(QStringLiteral("PRS_ONSU")) == QLatin1String("S")
            && campo("NSU")->AsString().trimmed().isEmpty())
            return recusa(QStringLiteral("Favor informar o NSU!"), QStringLiteral("DBENSU"));
    }
    // Here the sum has to meet the total exactly; both sides are rounded to 2 places.
    const Currency soma = Soma();
    if (soma > m_total)
        return recusa(kMaior, QStringLiteral("DBEValor"));
    if (soma < m_total)
        return recusa(kMenor, QStringLiteral("DBEValor"));

    // Registration comes before the second round of checks. A refusal after it does no harm to a
    // new try, since a registered line keeps its identifier and is not sent twice.
    if (MFeAtivo(m_dm.Sistema())) {
        if (const Result<> r = enviaPagamentosPos(); !r)
            return r;
        // The customer paid on the terminal; the lines go back to the payment form.
        PONTO_TESTE("pos por confirmar");
    }
    // Counted from zero at each call, or a second try would add to the amount of the first.
    m_dm.pValorTef = Currency();
    m_dm.mUtilizaPixTefApi = QStringLiteral("N");

    // Becomes true when at least one line still has to be charged by the classic client; only then
    // is the marker written.
    bool classico = false;
    for (c.First(); !c.Eof(); c.Next()) {
        const int transacao = campo("TRANSACAO")->AsInteger();
        const int n = campo("PARCELAS")->AsInteger();
        const TContrato k = Contrato(m_dm.Conexao(), campo("REDE")->AsInteger());
        // The contract's permission is checked for typed lines only: on a TEF line the kind is
        // replaced by the client's answer.
        if (typed() && (transacao < 1 || transacao > 6 || !k.permite[transacao - 1]))
            return recusa(QStringLiteral("Transação não autorizada para esta rede, favor verificar!"),
                          QStringLiteral("DBCTransacao"));
        // Kind 98 is exempt from the single instalment rule.
        if (!parcelado(transacao) && transacao != 98 && n != 1)
            return recusa(QStringLiteral("Para a transação informada deve haver apenas uma parcela no cartão!"),
                          QStringLiteral("DBENroPar"));
        if (parcelado(transacao) && n < 2)
            return recusa(QStringLiteral("Para a transação informada deve haver no mínimo 2 parcelas no cartão!"),
                          QStringLiteral("DBENroPar"));
        if (campo("VALOR")->AsCurrency().roundTo(2) <= Currency())
            return recusa(kZero, QStringLiteral("DBEValor"));
        if (!typed()) {
            m_dm.pValorTef += campo("VALOR")->AsCurrency();
            classico = classico || (k.sts == 2 && campo("NSU")->AsString().trimmed().isEmpty());
        }
        const QString nsu = campo("NSU")->AsString().trimmed();
        if (nsu.isEmpty())
            continue;
        // The inner loop walks the same dataset, after which `campo` reads other lines. The key is
        // therefore copied first and the cursor restored before going on.
        const int rede = campo("REDE")->AsInteger(), bandeira = campo("BANDEIRA")->AsInteger();
        const QString aut = campo("AUTORIZACAO")->AsString().trimmed();
        const int atual = c.RecNo();
        // The line finds itself too, so a repeat shows as more than 1. Without an authorization
        // the NSU alone decides within network and brand: NSU 123 with authorizations A and B
        // passes, but 123 with none beside 123 with B is refused.
        int iguais = 0;
        for (c.First(); !c.Eof(); c.Next())
            if (campo("REDE")->AsInteger() == rede && campo("BANDEIRA")->AsInteger() == bandeira
                && campo("NSU")->AsString().trimmed() == nsu
                && (aut.isEmpty() || campo("AUTORIZACAO")->AsString().trimmed() == aut))
                ++iguais;
        c.SetRecNo(atual);
        if (iguais > 1)
            return recusa(QStringLiteral("Lançamento em tela de administradora, bandeira e NSU já efetuado. Favor verificar!"),
                          QStringLiteral("DBENSU"));
        const Result<> valida = TValidacao::ValidaCartaoNSU(m_dm.Conexao(), aut, nsu, bandeira, rede);
        if (!valida)
            return recusa(valida.message(), QStringLiteral("DBENSU"));
    }

    // pValorTef counts the TEF lines; the ones charged already are in CDSTEF too.
    if (m_tef.Active() && !m_tef.IsEmpty())
        m_dm.pValorTef += Currency::fromVariant(m_tef.AggregateValue(QStringLiteral("AgrTot")));
    // The classic client's marker: from the start of its charging until its amount is complete.
    if (classico && m_dm.pValorTef > Currency()) {
        // The file is created empty: nothing but its presence is recorded.
        QFile marca(marcador());
        if (marca.open(QIODevice::WriteOnly | QIODevice::Truncate))
            marca.close();
    }
    // A cancel left over from an earlier try would make an ordinary failure of this one look
    // cancelled.
    m_dm.fCanceladoTef = false;
    // Charged lines keep their NSU: only the others are charged, each once.
    for (c.First(); !c.Eof(); c.Next()) {
        if (typed() || !campo("NSU")->AsString().trimmed().isEmpty())
            continue;
        // The contract's status picks the client; other statuses have nothing to charge.
        const int tipo = Contrato(m_dm.Conexao(), campo("REDE")->AsInteger()).sts;
        Result<> r;
        if (tipo == 4)
            r = cobraTefApi();
        else if (tipo == 2)
            r = cobraTef();
        else
            continue;
        // Stops at the first card not taken. The ones before it keep their NSU, so a new Confirma
        // goes on from here and Cancela can undo them.
        if (!r)
            return r;
    }
    c.First();
    return {};
}

// Undoes everything in steps that do not stop one another: TEF cards, terminal payments, then
// requests left without an answer. The messages are gathered and thrown as one error, so an
// exception here means that some card may still be taken, not that nothing was undone.
void TMovVendaPagtoMultiCartaoRules::Cancela()
{
    QStringList falhas;
    try {
        DesfazCartoes(m_dm, m_cartoes, m_tef);
    } catch (const std::exception &e) {
        falhas << errorText(e);
    }
    if (m_mfe)
        falhas << DevolvePos(*m_mfe, m_cartoes);
    // Only the terminal knows whether these were paid: the cashier is told again on leaving.
    for (const TSemResposta &a : std::as_const(m_semResposta))
        falhas << avisoSemResposta(a.serial, a.valor) + QLatin1Char('.');
    // Emptied before the throw, so a second call does not repeat the same warnings.
    m_semResposta.clear();
    if (!falhas.isEmpty())
        throw ETefError(falhas.join(QLatin1Char('\r')));
}

// Lets go of the registered terminal payments and returns one message for each that could not be
// released; an empty list means none is pending. One failure does not keep the others from being
// tried.
QStringList TMovVendaPagtoMultiCartaoRules::DevolvePos(TMFePagamentoPos &mfe, TClientDataSet &c)
{
    QStringList falhas;
    if (!c.Active())
        return falhas;
    if (c.State() == dsEdit || c.State() == dsInsert)
        c.Post();
    const auto campo = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome)); };
    for (c.First(); !c.Eof(); c.Next()) {
        // An empty or unreadable identifier becomes 0, which stands for a line that was not
        // registered.
        const int id = campo("IDPAGAMENTO")->AsString().trimmed().toInt();
        if (id <= 0 || campo("TEF")->AsString() == QLatin1String("S"))
            continue;
        try {
            mfe.Estorna(id);
        } catch (const std::exception &e) {
            // The terminal may hold the customer's money: it stays pending for the start.
            qWarning().noquote() << "Pagamento POS" << id << "pendente ao sair:" << errorText(e);
            falhas << QStringLiteral("Pagamento POS %1 de R$ %2 pendente: o cliente pode já ter pago. Estorne o "
                                     "pagamento no POS.")
                          .arg(id)
                          .arg(FormatFloat(QStringLiteral("###,##0.00"), campo("VALOR")->AsCurrency()));
            continue;
        }
        // Reached only when Estorna returned normally. Without identifier, NSU and authorization
        // the line can be changed, deleted or registered anew.
        c.Edit();
        for (const char *f : {"IDPAGAMENTO", "NSU", "AUTORIZACAO"})
            campo(f)->Clear();
        c.Post();
    }
    c.First();
    return falhas;
}

// Undoes the charged TEF lines and drops their instalment rows. Each card is tried by itself and
// failures are thrown together at the end, so the datasets already show which cards were undone
// when the exception arrives.
void TMovVendaPagtoMultiCartaoRules::DesfazCartoes(TFrmDM &dm, TClientDataSet &cartoes, TClientDataSet &tef)
{
    if (cartoes.State() == dsEdit || cartoes.State() == dsInsert)
        cartoes.Post();
    TPdvTEFAPI *api = dm.TEFAPI() ? dm.TEFAPI()->Cliente() : nullptr;
    TPdvTEFD *classico = dm.TEF() ? dm.TEF()->Cliente() : nullptr;
    const auto campo = [&cartoes](const char *nome) { return cartoes.FieldByName(QLatin1String(nome)); };
    bool classicoDesfeito = false;
    QStringList desfeitos, falhas;
    for (cartoes.First(); !cartoes.Eof(); cartoes.Next()) {
        const QString nsu = campo("NSU")->AsString().trimmed();
        if (campo("TEF")->AsString() != QLatin1String("S") || nsu.isEmpty())
            continue;
        const int tipo = Contrato(dm.Conexao(), campo("REDE")->AsInteger()).sts;
        try {
            if (tipo == 4) {
                if (!api)
                    PDV_SERVICO_AUSENTE("TEF API");
                // A transaction still pending at the client is finished with an error status. One
                // that is no longer pending needs a real cancellation with its NSU and amount.
                bool pendente = false;
                for (const TPdvTEFResp &r : api->TransacoesPendentes())
                    if (r.nsu == nsu) {
                        api->FinalizarTransacao(TPdvTEFStatusTransacao::tefstsErroDiverso, r.rede, r.nsu, r.finalizacao);
                        pendente = true;
                        break;
                    }
                // Confirmed already (the contract confirms automatically): the host cancels it.
                if (!pendente && !api->CancelarTransacao(QString(), nsu, campo("VALOR")->AsCurrency().toDouble()))
                    throw ETefApiError(QStringLiteral("Cancelamento não efetuado"));
            } else if (tipo == 2) {
                if (!classico)
                    PDV_SERVICO_AUSENTE("TEF");
                // One call undoes all pending transactions of the classic client, so the following
                // lines only need their fields cleared. The flag is set after the call: if it
                // throws, the next classic line tries again.
                if (!classicoDesfeito)
                    classico->CancelarTransacoesPendentes();
                classicoDesfeito = true;
            }
        } catch (...) {
            // Still taken: the card keeps its NSU and instalments, so the payment counts it.
            falhas << QStringLiteral("Cartão NSU %1 de R$ %2: %3")
                          .arg(nsu, FormatFloat(QStringLiteral("###,##0.00"), campo("VALOR")->AsCurrency().roundTo(2)),
                               errorText());
            qWarning().noquote() << "Cartão não desfeito, NSU" << nsu << ":" << errorText();
            continue;
        }
        // Remembered before the field is cleared, as the instalment rows are matched by this
        // number below.
        desfeitos << nsu;
        cartoes.Edit();
        campo("NSU")->Clear();
        campo("AUTORIZACAO")->Clear();
        cartoes.Post();
    }
    cartoes.First();
    if (tef.Active()) {
        // Delete brings the next row under the cursor, so Next is called only when nothing was
        // deleted; otherwise the row after a deleted one would be skipped.
        for (tef.First(); !tef.Eof();) {
            if (desfeitos.contains(tef.FieldByName(QStringLiteral("CRT_NSU"))->AsString().trimmed()))
                tef.Delete();
            else
                tef.Next();
        }
    }
    dm.pValorTef = Currency();
    QFile::remove(dm.Sistema().GetPathDataSistema() + QStringLiteral("TEF_SiTef.txt"));
    if (!falhas.isEmpty())
        throw ETefError(QStringLiteral("Transação TEF não desfeita: ") + falhas.join(QLatin1String("; "))
                        + QStringLiteral(".\rO cartão não desfeito continua no pagamento: conclua a venda com ele ou "
                                         "cancele-o pelo TEF."));
}

// Switches the registration inside Confirma. A station without the setting counts as off.
bool TMovVendaPagtoMultiCartaoRules::MFeAtivo(const TSistema &sistema)
{
    return TCFeSATIni(sistema).logico("ChkMFE_Checked", false);
}

// Stricter than MFeAtivo: the buttons also need environment index 1, so a station can register its
// lines in Confirma without offering them.
bool TMovVendaPagtoMultiCartaoRules::MFeBotoesPos(const TSistema &sistema)
{
    const TCFeSATIni ini(sistema);
    return ini.logico("ChkMFE_Checked", false) && ini.inteiro("CbAmbienteCfe_ItemIndex", 0) == 1;
}

// Ends without a full stop, because the callers go on with the sentence: Cancela adds the stop,
// enviaPagamentosPos adds what to do before connecting again. The terminal is named only when its
// serial is known.
QString TMovVendaPagtoMultiCartaoRules::avisoSemResposta(const QString &serial, const Currency &valor)
{
    return QStringLiteral("Pagamento POS de R$ %1%2 sem resposta do integrador: o cliente pode já ter pago. "
                          "Confira no POS e, se pagou, estorne o pagamento no POS")
        .arg(FormatFloat(QStringLiteral("###,##0.00"), valor.roundTo(2)),
             serial.isEmpty() ? QString() : QStringLiteral(" no POS ") + serial);
}

// Registers each line that has no identifier yet and stores the one it gets. Lines are posted one
// by one, so when a later one fails the earlier ones stay registered and are not sent again.
Result<> TMovVendaPagtoMultiCartaoRules::enviaPagamentosPos()
{
    if (!m_mfe)
        PDV_SERVICO_AUSENTE("MF-e");
    TClientDataSet &c = m_cartoes;
    const auto campo = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome)); };
    const int atual = c.RecNo();
    // Puts the cursor back on each way out, refusals and exceptions included.
    const auto volta = qScopeGuard([&c, atual] { c.SetRecNo(atual); });
    for (c.First(); !c.Eof(); c.Next()) {
        // Each line once: a registered payment keeps its identifier.
        if (!campo("IDPAGAMENTO")->AsString().trimmed().isEmpty())
            continue;
        const int rede = campo("REDE")->AsInteger();
        // The contract's terminal with the lowest serial is used; a contract without one sends an
        // empty serial.
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select first 1 POS_SER from CONTRATOCARTAOPOS where POS_CTC = ? order by POS_SER"));
        st.setParam(0, rede);
        st.execute();
        const QString serial = st.next() ? st.value(0).toString().trimmed() : QString();
        st.close();
        const Currency valor = campo("VALOR")->AsCurrency();
        // A request without an answer has no identifier, so terminal and amount together stand for
        // it.
        const auto mesmo = [&](const TSemResposta &a) { return a.serial == serial && a.valor == valor; };
        int id = 0;
        try {
            id = m_mfe->EnviarPagamento(serial, valor);
        } catch (const std::exception &e) {
            qWarning().noquote() << "Pagamento POS de R$" << valor.toPlainString() << "no POS" << serial
                                 << "sem resposta do integrador:" << errorText(e);
            // The payment may have reached the terminal although no answer came. It is remembered
            // for Cancela, once even if the cashier tries several times.
            if (std::none_of(m_semResposta.cbegin(), m_semResposta.cend(), mesmo))
                m_semResposta << TSemResposta{serial, valor};
            return recusa(errorText(e) + QLatin1Char('\r') + avisoSemResposta(serial, valor)
                              + QStringLiteral(" antes de conectar novamente."),
                          QStringLiteral("DBGCartao"));
        }
        // An answer for the same terminal and amount settles the open request, also when that
        // answer is a refusal.
        m_semResposta.removeIf(mesmo);
        // Identifier 0 is a definite no: nothing was registered, so no warning about a possible
        // payment is needed.
        if (id == 0)
            return recusa(QStringLiteral("Pagamento não registrado no MF-e, favor verificar!"), QStringLiteral("DBGCartao"));
        c.Edit();
        campo("IDPAGAMENTO")->SetAsString(QString::number(id));
        // Brand and acquirer texts are filled from the lists only when blank; ConfirmaPagamentoPos
        // later replaces them with what the terminal reports.
        if (campo("BANDEIRAMFE")->AsString().trimmed().isEmpty()) {
            for (const auto &b : Bandeiras(rede))
                if (b.first == campo("BANDEIRA")->AsInteger())
                    campo("BANDEIRAMFE")->SetAsString(b.second);
        }
        if (campo("ADQUIRENTEMFE")->AsString().trimmed().isEmpty()) {
            for (const auto &r : Redes())
                if (r.first == rede)
                    campo("ADQUIRENTEMFE")->SetAsString(r.second);
        }
        c.Post();
    }
    return {};
}

// Registers without the checks of Confirma. A later Confirma runs the same step and passes over
// the lines done here.
Result<> TMovVendaPagtoMultiCartaoRules::ConectaPos() { return enviaPagamentosPos(); }

// Asks for the result of each registered line without an NSU and stops at the first that is not
// settled, with the reason in `texto`. Lines answered before that are stored, so a new call asks
// only for the rest. Confirmado is also the answer when nothing was waiting.
TMovVendaPagtoMultiCartaoRules::TPos TMovVendaPagtoMultiCartaoRules::ConfirmaPagamentoPos(QString &texto)
{
    if (!m_mfe)
        PDV_SERVICO_AUSENTE("MF-e");
    TClientDataSet &c = m_cartoes;
    const auto campo = [&c](const char *nome) { return c.FieldByName(QLatin1String(nome)); };
    const int atual = c.RecNo();
    const auto volta = qScopeGuard([&c, atual] { c.SetRecNo(atual); });
    // Every registered payment not answered yet, each with its own identifier.
    for (c.First(); !c.Eof(); c.Next()) {
        const int id = campo("IDPAGAMENTO")->AsString().trimmed().toInt();
        if (id == 0 || !campo("NSU")->AsString().trimmed().isEmpty())
            continue;
        std::optional<TMFePagamentoPos::TStatus> r;
        try {
            r = m_mfe->VerificarStatus(id);
        } catch (const std::exception &e) {
            // A failed query says nothing about the payment, so the line keeps its identifier and
            // can be asked again.
            texto = errorText(e)
                    + QStringLiteral("\rPagamento POS %1 de R$ %2: o cliente pode já ter pago no POS. "
                                     "Confirme novamente ou estorne o pagamento no POS.")
                          .arg(id)
                          .arg(FormatFloat(QStringLiteral("###,##0.00"), campo("VALOR")->AsCurrency()));
            return TPos::SemResposta;
        }
        // An answer without a payment code is treated like no answer: the payment is not there
        // yet.
        if (!r || r->codigoPagamento.trimmed().isEmpty()) {
            texto = QStringLiteral("Pagamento não encontrado, deseja tentar novamente?");
            return TPos::NaoEncontrado;
        }
        const Currency pago = Currency::fromDouble(r->valorPagamento).roundTo(2);
        // Paying more than asked is refused and nothing is stored. Paying less is accepted: 60
        // paid on a line of 100 turns the line into 60, and Confirma then refuses until the
        // missing 40 is placed.
        if (pago > campo("VALOR")->AsCurrency().roundTo(2)) {
            texto = QStringLiteral("Valor Pago no POS é superior ao Solicitado, Estorne o pagamento no POS e volte a realizar.");
            return TPos::Superior;
        }
        FbStatement b(m_dm.Conexao().readTransaction(),
                      QStringLiteral("select min(BDC_COD) from BANDEIRACARTAO where BDC_NOM = ?"));
        b.setParam(0, r->tipo);
        b.execute();
        // The aggregate returns a row even without a match, with null in it, hence the isNull
        // test. Brand 0 then makes linhaCompleta ask the cashier for it. When a name occurs more
        // than once the lowest code is taken.
        const int bandeira = b.next() && !b.isNull(0) ? b.value(0).toInt() : 0;
        b.close();
        c.Edit();
        // The payment code serves as NSU. From here on the line counts as answered and Exclui
        // refuses to remove it.
        campo("NSU")->SetAsString(r->codigoPagamento.trimmed());
        campo("AUTORIZACAO")->SetAsString(r->codigoAutorizacao.trimmed());
        campo("PARCELAS")->SetAsInteger(qMax(1, r->parcelas));
        campo("VALOR")->SetAsCurrency(pago);
        campo("INTEGRACAO")->SetAsString(QStringLiteral("1"));
        campo("IDPAGAMENTO")->SetAsString(QString::number(r->idFila));
        campo("BANDEIRAMFE")->SetAsString(r->tipo);
        campo("ADQUIRENTEMFE")->SetAsString(r->instituicaoFinanceira);
        // Only the count decides the kind here: more than one instalment is 2, otherwise 1.
        campo("TRANSACAO")->SetAsInteger(r->parcelas > 1 ? 2 : 1);
        campo("BANDEIRA")->SetAsInteger(bandeira);
        c.Post();
    }
    texto.clear();
    return TPos::Confirmado;
}

TMFePagamentoPosEstacao::TMFePagamentoPosEstacao(FbDatabase &conexao, const TSistema &sistema, const QString &cupom)
    : m_conexao(conexao), m_sistema(sistema), m_cupom(cupom)
{
}

TMFePagamentoPosEstacao::~TMFePagamentoPosEstacao() = default;

// Builds the TCFeSAT on the first request and keeps it for the following ones. When the issuer
// record is missing it throws and keeps nothing, so the next request looks it up again.
TCFeSAT &TMFePagamentoPosEstacao::sat()
{
    if (m_sat)
        return *m_sat;
    // The station's CF-e issuer record.
    FbStatement d(m_conexao.readTransaction(),
                  QStringLiteral("select DOF_INF, DOF_INE, DOF_OSF, DOF_LGM from DOCUMENTOFISCAL where DOF_COD = ?"));
    d.setParam(0, TCFeSATIni(m_sistema).inteiro("EdtDocFiscalCfe_Text", 0));
    d.execute();
    if (!d.next())
        throw PdvError(QStringLiteral("Documento fiscal do CF-e não encontrado, favor verificar!"));
    const TCFeSATInstalacao instalacao{configuracaoInstalacao(QStringLiteral("SAT_CNPJ_SOFTWARE_HOUSE")),
                                       configuracaoInstalacao(QStringLiteral("SAT_CNPJ_SOFTWARE_HOUSE_TESTE"))};
    // An empty coupon or one that is not a number is passed as 1, as is any number below that.
    m_sat = std::make_unique<TCFeSAT>(
        m_sistema, d.value(0).toString().trimmed(), d.value(1).toString().trimmed(), d.value(2).toString().trimmed(),
        d.isNull(3) ? QImage() : QImage::fromData(d.value(3).toByteArray()), qMax(1, m_cupom.toInt()), instalacao);
    // Hands over the observer that SetEspera may have received before this object existed.
    m_sat->PdvIntegrador().Espera = m_espera;
    return *m_sat;
}

// May be called before or after the first request: the pointer is kept for a later build and also
// passed to an integrator already there.
void TMFePagamentoPosEstacao::SetEspera(TEsperaIntegrador *espera)
{
    m_espera = espera;
    if (m_sat)
        m_sat->PdvIntegrador().Espera = espera;
}

// Returns the identifier of the registered payment, which the rules keep in IDPAGAMENTO; they read
// 0 as not registered.
int TMFePagamentoPosEstacao::EnviarPagamento(const QString &serial, const Currency &valor)
{
    TCfePagtoPOS pos;
    pos.SerialPOS = serial;
    pos.ValorPOS = valor;
    pos.IcmsBase = Currency();
    return sat().MFEEnviarPagamento(pos);
}

// No value means that no answer object came back. An answer with an empty payment code is still
// passed on, and the caller has to test for it.
std::optional<TMFePagamentoPos::TStatus> TMFePagamentoPosEstacao::VerificarStatus(int idPagamento)
{
    const std::unique_ptr<TRespostaVerificarStatusValidador> r = sat().MFEVerificarStatus(idPagamento);
    if (!r)
        return std::nullopt;
    TStatus s;
    s.codigoPagamento = r->CodigoPagamento;
    s.codigoAutorizacao = r->CodigoAutorizacao;
    s.tipo = r->Tipo;
    s.instituicaoFinanceira = r->InstituicaoFinanceira;
    s.parcelas = r->Parcelas;
    s.valorPagamento = r->ValorPagamento;
    s.idFila = r->IDFila;
    return s;
}

// An empty return is the only sign of failure from this request, so it is turned into an
// exception.
void TMFePagamentoPosEstacao::RespostaFiscal(int idPagamento, const QString &nsu, const QString &autorizacao,
                                             const QString &documento)
{
    if (sat().MFERespostaFiscalPagamento(idPagamento, nsu, autorizacao, documento).isEmpty())
        throw ETefError(QStringLiteral("Resposta fiscal do pagamento POS %1 sem retorno do MF-e").arg(idPagamento));
}

// Sends no reversal; it asks for the status and returns normally only when there is nothing to
// give back. The other outcomes throw, and DevolvePos then keeps the line's identifier and warns
// the cashier.
void TMFePagamentoPosEstacao::Estorna(int idPagamento)
{
    // Given back on the terminal: the validator knows the payment and has no payment code for it.
    const std::unique_ptr<TRespostaVerificarStatusValidador> r = sat().MFEVerificarStatus(idPagamento);
    // All three must hold: status AP, the same identifier and no payment code. An answer about
    // another payment proves nothing about this one.
    if (r && r->IntegradorResposta.Codigo == QLatin1String("AP") && r->IDFila == idPagamento
        && r->CodigoPagamento.trimmed().isEmpty())
        return;
    // A payment code means the customer has paid. The exception has its own type, so a caller can
    // tell this from an unknown state.
    if (r && !r->CodigoPagamento.trimmed().isEmpty())
        throw ETefPagoNoTerminal(
            QStringLiteral("Pagamento POS %1 sem venda gravada: estorne o pagamento no POS.").arg(idPagamento));
    // No answer the payment can be read from: the customer may have paid or not.
    throw ETefError(QStringLiteral("Pagamento POS %1 sem situação do validador").arg(idPagamento));
}
