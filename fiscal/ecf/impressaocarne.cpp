// The sale's documents on the fiscal printer: the coupon copy, the payment booklet and receipt,
// the promissory note, and the linked coupon that holds them after a sale.
#include "impressaopaf.h"
#include <platform/relogio.h>

#include "dm_cupomnaofiscal.h"
#include "dm_ecf.h"
#include <fiscal/tributos/impostometro.h>
#include "movvendacupomadicional.h"

#include <cloud/zeltonuvemapi.h>
#include <core/calculations.h>
#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/numberwords.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QLocale>
#include <QtWidgets/QCheckBox>

using namespace LinhaPaf;

// One row of RELATORIOR04 in memory, read by the two callers of corpoCupom. nfe, coo and cro
// together find the coupon's items, while mov finds its payments and instalments. descAcres is the
// surcharge minus the discount, so it is negative for a discount: 5.00 off gives -5.00. Both
// callers fill the struct by position, so a change in the order of the fields must be made there
// too.
struct TImpressao::CupomR04 {
    QString nfe;
    int coo = 0, cro = 0, cde = 0, mov = 0;
    QDate dte;
    QTime hra;
    Currency descAcres, vtl;
    QString nom;
};

namespace {

const QString kLivreVd = QStringLiteral("LIVRE");

QString txtVd(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
Currency vlrVd(const QVariant &v) { return Currency::fromVariant(v); }
QString dataVd(const char *mascara, const QVariant &v) { return FormatDateTime(QLatin1String(mascara), v.toDate()); }

// Brings the unit to three characters so the columns after it line up: "KG" gains one space,
// "CAIXA" becomes "CAI", and a blank unit becomes three spaces.
QString unidade(const QString &und)
{
    const QString tres = und.left(3);
    if (tres.trimmed().isEmpty())
        return Espacos(3);
    if (tres.trimmed().size() == 1)
        return und + Espacos(2);
    if (tres.trimmed().size() == 2)
        return und + Espacos(1);
    return tres;
}

// Translates the product's tax letter into the nine-character column of the item line. "T" carries
// its rate, so 18 prints as T, the rate with two decimals, a percent sign and two spaces. "S"
// prints as F1, and an unknown letter leaves the column blank without an error.
QString situacao(const QString &tri, Currency icm)
{
    const QString t = tri.trimmed();
    if (t == QLatin1String("T"))
        return QStringLiteral("T") + FormatFloat(QStringLiteral(",0.00"), icm) + QStringLiteral("%") + Espacos(2);
    if (t == QLatin1String("I"))
        return QStringLiteral("I1") + Espacos(7);
    if (t == QLatin1String("N"))
        return QStringLiteral("N1") + Espacos(7);
    if (t == QLatin1String("S"))
        return QStringLiteral("F1") + Espacos(7);
    return Espacos(9);
}

// One item on one line (short description) or two; the price fields are empty without values.
void linhasItem(QStringList &l, const QString &d, Currency qtd, Currency pru, const QString &und, const QString &s,
                bool valores)
{
    const QString q = Num(qtd, QStringLiteral("###"));
    const QString u = unidade(und);
    const Currency total = qtd * pru;
    // The description already holds the item number, code and name, so "001 12 CAFE" has 11
    // characters and fits on one line, while most longer names take the second form. The limit of
    // 13 matches the padding width below.
    if (d.trimmed().size() < 14) {
        l << Pad(d, 13) + QLatin1Char(' ') + q + u + QLatin1Char('x')
                 + (valores ? Num(pru, QStringLiteral(",##0.00")) : QString()) + Espacos(2) + s + QLatin1Char(' ')
                 + (valores ? Num(total, QStringLiteral("#,##0.00")) : QString());
        return;
    }
    // A description longer than 48 characters is passed on whole; a shorter one is padded to 48.
    l << (d.size() > 48 ? d : Pad(d, 48));
    l << Espacos(4) + q + u + QStringLiteral(" x") + (valores ? Num(pru, QStringLiteral("#,##0.00")) : QString())
             + Espacos(4) + s + Espacos(6) + (valores ? Num(total, QStringLiteral("##,##0.00")) : QString());
}

QString cabecalhoItens() { return QStringLiteral("ITEM COD. DESC. QTD. VL UNIT(R$) ST VL_ITEM(R$)"); }

// The payment line of one method, 47 characters; empty: the method prints no line.
QString rotuloPagamento(int fpa, bool vinculado)
{
    switch (fpa) {
    case 1: return QStringLiteral("DINHEIRO") + Espacos(29);
    case 2: return QStringLiteral("CHEQUE") + Espacos(31);
    case 3: return vinculado ? QString() : QStringLiteral("CARTAO") + Espacos(31);
    case 4: return QStringLiteral("CREDIARIO") + Espacos(28);
    case 5:
    case 6: return vinculado ? QStringLiteral("CREDIARIO") + Espacos(28) : QString();
    case 7: return QStringLiteral("BOLETO") + Espacos(31);
    case 8: return QStringLiteral("DEP BANCARIO") + Espacos(25);
    case 0: return QStringLiteral("DEVOLUCAO") + Espacos(28);
    case 9: return vinculado ? QStringLiteral("PIX") + Espacos(34) : QString();
    default: return {};
    }
}

// The method of an instalment, 9 characters; a code outside the table has an empty label.
QString rotuloParcela(int fpa)
{
    switch (fpa) {
    case 0: return QStringLiteral("Devolucao");
    case 1: return QStringLiteral("Dinheiro ");
    case 2: return QStringLiteral("Cheque   ");
    case 3: return QStringLiteral("Cartao   ");
    case 4: return QStringLiteral("Crediario");
    case 5: return QStringLiteral("Cred Shop");
    case 6: return QStringLiteral("Deb.Folha");
    case 7: return QStringLiteral("Boleto   ");
    case 8: return QStringLiteral("Dep. Ban.");
    case 9: return QStringLiteral("Pix      ");
    case -5: return QStringLiteral("Crt. pres");
    case -4: return QStringLiteral("Deposito ");
    case -1: return QStringLiteral("Credito  ");
    default: return Espacos(9);
    }
}

// The person type may come as the full word or as one letter, and both choose the same mask. The
// caller gives the three labels, since each document aligns them differently. A type that is
// neither prints the third label and the number without a mask.
QString documento(const QString &tip, const QString &inf, const char *cnpj, const char *cpf, const char *ex)
{
    const QString t = tip.trimmed();
    if (t == QLatin1String("CNPJ") || t == QLatin1String("J"))
        return QLatin1String(cnpj) + MascaraCPFCNPJ(inf, QStringLiteral("CNPJ"));
    if (t == QLatin1String("CPF") || t == QLatin1String("F"))
        return QLatin1String(cpf) + MascaraCPFCNPJ(inf, QStringLiteral("CPF"));
    return QLatin1String(ex) + inf;
}

// The locale is fixed to Brazilian Portuguese, so the month does not follow the language of the
// workstation.
QString mesExtenso(const QDate &d)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(d.month(), QLocale::LongFormat).toLower();
}

} // namespace

// Parameters are bound by position, so their order must match the question marks in the SQL. All
// rows are copied before the return, and the statement ends with the call. Callers reach the
// columns by number, which makes the order of each select list a contract: adding a column
// anywhere but at the end shifts the indexes used further down.
QList<QVariantList> TImpressao::consulta(const QString &sql, const QVariantList &params) const
{
    FbStatement st(m_conexao.readTransaction(), sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    QList<QVariantList> linhas;
    while (st.next()) {
        QVariantList l;
        for (int c = 0; c < st.columnCount(); ++c)
            l << st.value(c);
        linhas << l;
    }
    return linhas;
}

// The number of copies is stored as text, with "1" as the default. A text that is not a number
// gives 0, and the loops of the callers then add no copy.
int TImpressao::vias(const char *chave) const
{
    return TIniFile(iniEstacao()).ReadString(QStringLiteral("Propriedade Sistema"), QLatin1String(chave), QStringLiteral("1"))
        .trimmed()
        .toInt();
}

// Builds the text of one copy and prints nothing itself. Prices, totals, payments and tax text go
// on copy 1 alone; later copies list the goods without values. `vinculado` marks the linked
// coupon, which cleans the names, masks the product codes and adds the instalments and the payment
// condition. The last three parameters identify the cash session in which returned goods are
// looked for.
QStringList TImpressao::corpoCupom(const CupomR04 &c, int copia, int copias, bool vinculado, bool cabecalho,
                                   int Operador, int Funcionario, const QString &MOV_INC, const QString &MOV_TPC,
                                   const QDate &devData, int devPeriodo, int devCaixa)
{
    const bool valores = copia == 1;
    const Propriedades prop(m_propriedade);
    QStringList l;
    if (cabecalho) {
        l << QString() << QString() << Dashes(47) << QString() << QString();
        // Either condition takes the heading from the branch's record instead of the printer's own
        // heading text. If the branch is not found, the heading goes without name and address, but
        // CNPJ and IE still follow from the printer.
        if (m_modelo == 1 || contratoListado("CONTRATOS_CABECALHO_FILIAL", contratoInstalacao())) {
            const auto f = consulta(QStringLiteral("select FIL_RAZ, FIL_END, FIL_NRO, FIL_CPL from FILIAL where FIL_COD = ?"),
                                    {prop.inteiro(QStringLiteral("PRS_COD"))});
            if (!f.isEmpty()) {
                l << txtVd(f[0][0]).left(48);
                l << (txtVd(f[0][1]) + QLatin1Char(' ') + txtVd(f[0][2]) + QLatin1Char(' ') + txtVd(f[0][3])).left(48);
            }
        } else {
            l << m_ecf.Cliche().trimmed();
        }
        l << QStringLiteral("CNPJ: ") + m_ecf.CNPJ() << QStringLiteral("IE  : ") + m_ecf.IE();
    }
    l << Dashes(47);
    l << FormatDateTime(QStringLiteral("dd/mm/yyyy"), c.dte) + Espacos(2)
             + FormatDateTime(QStringLiteral("hh:nn:ss"), QDateTime(c.dte, c.hra)) + Espacos(2) + QStringLiteral("CCF:")
             + Zeros(c.cde, 6) + Espacos(5) + QStringLiteral("COO:") + Zeros(c.coo, 6);
    l << Dashes(47) << cabecalhoItens() << Dashes(47);
    const QString mascara = GetMascaraProduto(prop);
    Currency subtotal;
    // The items are tied to the coupon by the same three values that CupomR04 carries. The outer
    // join keeps an item whose product no longer exists; its name and unit then print blank.
    const auto itens = consulta(
        QStringLiteral("select R05_ITE, R05_QTD, R05_PRU, R05_IDC, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM "
                       "from RELATORIOR05 left outer join PRODUTO on PRO_COD = R05_PRO "
                       "where R05_NFE = ? and R05_COO = ? and R05_CRO = ?"),
        {c.nfe.left(20), c.coo, c.cro});
    for (const QVariantList &i : itens) {
        const QString ccp = vinculado ? MaskApply(mascara, txtVd(i[4])).trimmed() : txtVd(i[4]);
        const QString nom = vinculado ? LimpaTexto(txtVd(i[5])) : txtVd(i[5]);
        const QString d = Zeros(i[0].toInt(), 3) + QLatin1Char(' ') + (ccp + QLatin1Char(' ') + nom).trimmed();
        const Currency qtd = vlrVd(i[1]), pru = vlrVd(i[2]);
        linhasItem(l, d, qtd, pru, txtVd(i[6]), situacao(txtVd(i[7]), vlrVd(i[8])), valores);
        // A cancelled item keeps its own line and gets a second one, and its value stays out of
        // the subtotal.
        if (txtVd(i[3]) == QLatin1String("S")) {
            const QString p = valores ? FormatFloat(QStringLiteral(",##0.00"), pru) : QString();
            // The gap shrinks as the price grows, so the line stays 47 wide: 22 for the words, 3
            // for the number, 14 spaces, 3 for the dash and 5 for a price such as 10.00. On copies
            // without values the price is empty and the gap grows to 19.
            l << (QStringLiteral("Cancelamento do item: ") + Zeros(i[0].toInt(), 3) + Espacos(22 - int(p.size()) - 3)
                  + QStringLiteral(" - ") + p)
                     .left(48);
        } else {
            // Rounded per item before adding: 1.235 at 9.99 is 12.33765 and enters as 12.34.
            // Adding first and rounding at the end could differ by a cent from the sum of the
            // printed lines.
            subtotal += (qtd * pru).roundTo(2);
        }
    }
    if (valores) {
        l << Espacos(35) + QStringLiteral("_____________");
        if (!c.descAcres.isZero()) {
            l << QStringLiteral("SubTotal  R$") + Espacos(25) + Num(subtotal, QStringLiteral("###,##0.00"));
            QString q = Espacos(6);
            // A coupon with all its items cancelled has a zero subtotal; the percentage then stays
            // as six spaces instead of dividing by zero. Otherwise 5.00 off 200.00 gives 2.50,
            // without a sign, since the word printed before it tells a discount from a surcharge.
            if (!subtotal.isZero())
                q = (FormatFloat(QStringLiteral("#0.00"), (c.descAcres * 100 / subtotal).roundTo(2).abs())
                     + QLatin1Char('%'))
                        .rightJustified(6);
            if (c.descAcres < Currency())
                l << QStringLiteral("Desconto") + Espacos(2) + q + Espacos(21) + Num(c.descAcres, QStringLiteral("###,##0.00"));
            else
                l << QStringLiteral("Acrescimo") + Espacos(2) + q + Espacos(20)
                         + Num(c.descAcres, QStringLiteral("###,##0.00"));
        }
        l << QStringLiteral("TOTAL  R$") + Espacos(28) + Num(c.vtl, QStringLiteral("###,##0.00"));
        // Parcels of the same method are added up by the query, so a sale in three cheques prints
        // one cheque line.
        const auto pagamentos = consulta(QStringLiteral("select MOP_FPA, sum(MOP_VLR) from MOVIMENTOPARCELAS "
                                                        "where MOP_MOV = ? group by MOP_FPA"),
                                         {c.mov});
        Currency pago;
        for (const QVariantList &p : pagamentos) {
            const QString rotulo = rotuloPagamento(p[0].toInt(), vinculado);
            if (!rotulo.isEmpty())
                l << rotulo + Num(vlrVd(p[1]), QStringLiteral("###,##0.00"));
            // Added even when the method prints no line, so the sum and the change below are right
            // for the whole sale.
            pago += vlrVd(p[1]);
        }
        // With a single method the sum would repeat the line above it.
        if (pagamentos.size() > 1)
            l << QStringLiteral("SOMA") + Espacos(33) + Num(pago, QStringLiteral("###,##0.00"));
        // The change is what was paid beyond the total: 100.00 paid on 87.50 prints 12.50.
        if (c.vtl < pago)
            l << QStringLiteral("TROCO  R$") + Espacos(28) + Num(pago - c.vtl, QStringLiteral("###,##0.00"));
    }
    // No table installed: the copy goes without the tax text rather than not at all.
    QString imposto;
    try {
        // Subtracting descAcres undoes the discount or surcharge: a total of 95.00 with -5.00
        // hands over 100.00. The handler below takes PdvError alone; another kind of exception
        // goes on to the caller, and this copy is not printed.
        imposto = Impostometro(m_conexao, m_propriedade, m_ibpt, c.nfe, QString::number(c.cro), QString::number(c.coo),
                               c.descAcres, c.vtl - c.descAcres);
    } catch (const PdvError &e) {
        qWarning().noquote() << "Cupom adicional sem os tributos aproximados:" << e.message();
    }
    // Looks for a return recorded in the same cash session as the sale, and prints the items of
    // the first one found. Without one the whole section is left out.
    const auto devolucao = consulta(QStringLiteral("select MOV_COD from MOVIMENTO where MOV_DTF = ? and MOV_PEF = ? "
                                                   "and MOV_MCF = ? and MOV_MOT = 8"),
                                    {devData, devPeriodo, devCaixa});
    if (!devolucao.isEmpty()) {
        l << Dashes(47) << QStringLiteral("                DEVOLUCAO ITENS                ") << Dashes(47)
          << cabecalhoItens() << Dashes(47);
        const auto itensDev = consulta(
            QStringLiteral("select MOI_QTD, MOI_PRU, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM from MOVIMENTOITENS "
                           "left outer join PRODUTO on PRO_COD = MOI_PRO where MOI_MOV = ?"),
            {devolucao[0][0]});
        // The query selects no item number, so the returned goods are counted here from 001.
        int n = 0;
        for (const QVariantList &i : itensDev) {
            const QString nom = vinculado ? LimpaTexto(txtVd(i[3])) : txtVd(i[3]);
            const QString d = Zeros(++n, 3) + QLatin1Char(' ') + (txtVd(i[2]) + QLatin1Char(' ') + nom).trimmed();
            linhasItem(l, d, vlrVd(i[0]), vlrVd(i[1]), txtVd(i[4]), situacao(txtVd(i[5]), vlrVd(i[6])), valores);
        }
    }
    // The instalment table goes on the linked coupon when a single copy is asked for. Rows
    // numbered 0 are filtered out by the query. For card data, coalesce prefers what the
    // instalment holds and falls back to what the sale holds.
    if (vinculado && copias == 1) {
        l << QStringLiteral("Pa Vencto     Valor F. Pagto  Rede   Bandeira");
        const auto parcelas = consulta(
            QStringLiteral("select MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA, coalesce(A1.ADC_NOM, A2.ADC_NOM), "
                           "coalesce(B1.BDC_NOM, B2.BDC_NOM) from MOVIMENTOPARCELAS "
                           "left outer join MOVIMENTO on MOV_COD = MOP_MOV "
                           "left outer join ADMINISTRADORACARTAO A1 on A1.ADC_COD = MOP_ADC "
                           "left outer join ADMINISTRADORACARTAO A2 on A2.ADC_COD = MOV_ADC "
                           "left outer join BANDEIRACARTAO B1 on B1.BDC_COD = MOP_BAN "
                           "left outer join BANDEIRACARTAO B2 on B2.BDC_COD = MOV_BAN "
                           "where MOP_MOV = ? and MOP_NRO <> 0 order by MOP_NRO"),
            {c.mov});
        for (const QVariantList &p : parcelas) {
            QString linha = Zeros(p[0].toInt(), 2) + QLatin1Char(' ') + dataVd("dd/mm/yy", p[1]) + QLatin1Char(' ')
                            + Num(vlrVd(p[2]), QStringLiteral("###0.00")) + QLatin1Char(' ') + rotuloParcela(p[3].toInt());
            // Network and brand are card data, so the other methods end after the label.
            if (p[3].toInt() == 3)
                linha += QLatin1Char(' ') + Pad(txtVd(p[4]), 6) + QLatin1Char(' ') + Pad(txtVd(p[5]), 10);
            l << linha;
        }
    }
    l << Dashes(47);
    // The optional tells an employee who was not found from one with an empty name. A missing
    // employee leaves an empty line in place of the label.
    const auto nome = [this](int fun) {
        const auto f = consulta(QStringLiteral("select FUN_NOM from FUNCIONARIO where FUN_COD = ?"), {fun});
        return f.isEmpty() ? std::optional<QString>() : std::optional<QString>(txtVd(f[0][0]).left(33));
    };
    const auto operador = nome(Operador);
    l << (operador ? QStringLiteral("Operador: ") + *operador + QLatin1Char('\n') : QString());
    const auto vendedor = nome(Funcionario);
    l << (vendedor ? QStringLiteral("Vendedor: ") + *vendedor : QString());
    if (vinculado && valores) {
        const auto cdp = consulta(QStringLiteral("select MOV_CDP from MOVIMENTO where MOV_COD = ?"), {c.mov});
        const QString condicao = cdp.isEmpty() ? QString() : TextoCondicaoPagamento(m_conexao, cdp[0][0].toInt());
        if (!condicao.isEmpty())
            l << condicao;
    }
    if (valores && !imposto.isEmpty())
        l << imposto;
    // Without a customer document the whole identification block is left out, the name included.
    if (!MOV_INC.isEmpty()) {
        l << QStringLiteral("CPF/CNPJ consumidor: ") + MascaraCPFCNPJ(MOV_INC, MOV_TPC);
        l << QStringLiteral("Nome: ") + c.nom;
        const auto cli = consulta(QStringLiteral("select CLI_END, CLI_NRO from CLIENTE where CLI_TIP = ? and CLI_INF = ?"),
                                  {MOV_TPC, MOV_INC});
        QString endereco = QStringLiteral("Endereco: ");
        if (!cli.isEmpty()) {
            endereco += txtVd(cli[0][0]);
            bool ok = false;
            const int nro = txtVd(cli[0][1]).trimmed().toInt(&ok);
            // The house number is printed when it is a whole number from 1 up; "0" or "S/N" leaves
            // the address with the street alone.
            if (ok && nro >= 1)
                endereco += QStringLiteral(", ") + txtVd(cli[0][1]).trimmed();
        }
        l << endereco;
    }
    const QString rod = prop.texto(QStringLiteral("PRS_ROD")), rod1 = prop.texto(QStringLiteral("PRS_RO1"));
    if (!rod.isEmpty())
        l << rod;
    if (!rod1.isEmpty())
        l << rod1;
    return l;
}

// Prints the extra coupon copies of a sale, when the installation asks for them, as management
// reports separate from the linked coupon. The check of mPRS_CFA comes before the input is
// blocked, so that early return has nothing to undo. Each later exit must unblock the input
// itself, because no guard object does it here.
void TImpressao::ImprimeCupomAdicional(int MOV_COD, int Operador, int Funcionario, const QString &MOV_INC,
                                       const QString &MOV_TPC, const QString &mPRS_CFA, const QDate &MCX_DTA,
                                       int MCX_PER, int MCX_COD, int Adicional)
{
    if (mPRS_CFA != QLatin1String("S"))
        return;
    BloqueiaEntradaUsuario(true);
    try {
        const auto r04 = consulta(QStringLiteral("select R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_HRA, "
                                                 "R04_AST - R04_DST, R04_VTL, R04_NOM, R04_MOV from RELATORIOR04 "
                                                 "where R04_MOV = ?"),
                                  {MOV_COD});
        if (r04.isEmpty()) {
            BloqueiaEntradaUsuario(false);
            return;
        }
        const QVariantList &r = r04.first();
        // The values follow the order of the struct, not of the query: R04_MOV is selected last,
        // as column 9, but goes into the fifth field.
        const CupomR04 c{txtVd(r[0]), r[1].toInt(), r[2].toInt(), r[3].toInt(), r[9].toInt(), r[4].toDate(),
                         r[5].toTime(), vlrVd(r[6]), vlrVd(r[7]), txtVd(r[8])};
        for (int copia = 1; copia <= Adicional; ++copia) {
            const QStringList l = corpoCupom(c, copia, Adicional, false, false, Operador, Funcionario, MOV_INC, MOV_TPC,
                                             MCX_DTA, MCX_PER, MCX_COD);
            // Each copy is a report of its own, so a failure at the second one leaves the first
            // already printed.
            m_ecf.RelatorioGerencial(l, 1, LocalizaGerencial());
        }
    } catch (const std::exception &e) {
        // The input is released before the message opens; otherwise the user could not answer it.
        BloqueiaEntradaUsuario(false);
        try {
            m_ecf.FechaRelatorio();
        } catch (const std::exception &) {
            // Closing after a failure is best effort: the first failure is the one shown.
        }
        ExibeMensagemTipo(QStringLiteral("Erro ao Gerar o Cupom Fiscal Adicional: \r") + errorText(e),
                          QStringLiteral("I"));
        return;
    }
    BloqueiaEntradaUsuario(false);
}

namespace {

// The columns shared by the three booklet queries. %1 and %2 take the amount paid and its date,
// whose source differs, while their positions stay 2 and 3. corpoCarne relies on these positions
// whichever query ran.
const char *const kCarneSelecao =
    "select REC_COD, REC_VLR, %1, %2, REC_DTV, CLI_RAZ, CLI_TIP, CLI_INF, MOV_ECF, MOV_SEQ, MOV_COD ";

QString consultaCarne(int forma)
{
    const QString sel = QString::fromLatin1(kCarneSelecao);
    if (forma == 1) // receipt
        return sel.arg(QStringLiteral("PRE_VLP"), QStringLiteral("PRE_DTP"))
               + QStringLiteral("from RECEBERPAGTO left outer join RECEBER on REC_DTA = PRE_DTA and REC_PER = PRE_PER "
                                "and REC_MCX = PRE_MCX and REC_COD = PRE_REC "
                                "left outer join CLIENTE on CLI_TIP = REC_TPC and CLI_INF = REC_INF "
                                "left outer join MOVIMENTO on MOV_DTF = REC_DTA and MOV_PEF = REC_PER and MOV_MCF = REC_MCX "
                                "where PRE_DTB = ? and PRE_PEB = ? and PRE_MCB = ? order by REC_COD, REC_VLR");
    if (forma == 2) // linked
        return sel.arg(QStringLiteral("(REC_VLR - REC_SLD)"), QStringLiteral("REC_DTP"))
               + QStringLiteral("from RECEBER inner join MOVIMENTO on MOV_DTF = REC_DTA and MOV_PEF = REC_PER "
                                "and MOV_MCF = REC_MCX inner join CLIENTE on CLI_TIP = MOV_TPC and CLI_INF = MOV_INC "
                                "where MOV_DTF = ? and MOV_PEF = ? and MOV_MCF = ? and MOV_MOT = 1 "
                                "order by REC_COD, REC_VLR");
    return sel.arg(QStringLiteral("(REC_VLR - REC_SLD)"), QStringLiteral("REC_DTP"))
           + QStringLiteral("from RECEBER left outer join MOVIMENTO on MOV_DTF = REC_DTA and MOV_PEF = REC_PER "
                            "and MOV_MCF = REC_MCX left outer join CLIENTE on CLI_TIP = REC_TPC and CLI_INF = REC_INF "
                            "where REC_DTA = ? and REC_PER = ? and REC_MCX = ? and MOV_MOT = 1 "
                            "order by REC_COD, REC_VLR");
}

// One row per sale and customer, whatever the number of instalments: the note covers the sale
// total less returns, is due on the latest due date and carries the highest instalment number.
// corpoPromissoria reads the columns by position, from 0 for the sale to 13 for that number.
const char *const kPromissoria =
    "select MOP_MOV, CLI_RAZ, CLI_TIP, CLI_INF, CLI_END, CLI_NRO, CLI_CPL, CLI_BAI, CLI_CEP, MUN_NOM, MUN_EST, "
    "coalesce(MOV_TOT - MOV_DEV, 0), max(MOP_DTV), max(MOP_NRO) from MOVIMENTOPARCELAS "
    "inner join MOVIMENTO on MOV_COD = MOP_MOV inner join CLIENTE on CLI_TIP = MOV_TPC and CLI_INF = MOV_INC "
    "inner join MUNICIPIO on MUN_COD = CLI_MUN "
    "where MOV_DTF = ? and MOV_PEF = ? and MOV_MCF = ? and MOV_MOT = 1 "
    "group by MOP_MOV, CLI_RAZ, CLI_TIP, CLI_INF, CLI_END, CLI_NRO, CLI_CPL, CLI_BAI, CLI_CEP, MUN_NOM, MUN_EST, "
    "MOV_TOT, MOV_DEV";

} // namespace

// Builds one copy of the booklet or of the receipt. `linhas` must not be empty, since the heading
// is taken from its first row; the callers check this beforehand. One heading serves all the rows,
// so they are expected to belong to one customer.
QStringList TImpressao::corpoCarne(const QList<QVariantList> &linhas, bool Recibo, int copias) const
{
    QStringList l;
    const QVariantList &cab = linhas.first();
    l << Dashes(48);
    if (Recibo)
        l << Espacos(21) + QStringLiteral("RECIBO");
    else
        l << Espacos(17) + QStringLiteral("CARNE DE PAGTO") << QStringLiteral("NUMERO DO CUPOM: ") + Zeros(cab[8].toInt(), 6);
    l << documento(txtVd(cab[6]), txtVd(cab[7]), "CNPJ           : ", "CPF            : ", "EX             : ");
    l << Pad(QStringLiteral("CLIENTE        : ") + txtVd(cab[5]), 48);
    l << Dashes(48) << QStringLiteral("Doc.    Vencto   Vlr Pr. Pagto     Vlr p. Visto ") << QString();
    for (const QVariantList &r : linhas) {
        const Currency pago = vlrVd(r[2]);
        // An instalment without a payment gets underscores to be filled in by hand; a paid one
        // shows the date and the amount. The signature field stays blank in both cases.
        const QString t = pago <= Currency() ? QStringLiteral("________ _______ _____")
                                             : dataVd("dd/mm/yy", r[3]) + QLatin1Char(' ')
                                                   + Num(pago, QStringLiteral("##0.00")) + QStringLiteral(" _____");
        // The document number joins the sale and the instalment: sale 123, instalment 1 prints as
        // 00123/01.
        l << Zeros(r[10].toInt(), 5) + QLatin1Char('/') + Zeros(r[0].toInt(), 2) + QLatin1Char(' ')
                 + dataVd("dd/mm/yy", r[4]) + QLatin1Char(' ') + Num(vlrVd(r[1]), QStringLiteral("##0.00"))
                 + QLatin1Char(' ') + t;
        l << QString();
    }
    // The blank lines part one copy from the next on the same strip of paper; a single copy needs
    // none.
    if (copias > 1)
        for (int i = 0; i < 5; ++i)
            l << QString();
    return l;
}

// `n` is a row of kPromissoria, and `f` holds the branch's name, person type and document as the
// payee. `f` may be empty: value() then gives null and those places print blank. `n` is indexed
// directly and must have all its columns.
QStringList TImpressao::corpoPromissoria(const QVariantList &n, const QVariantList &f, int copias) const
{
    const QDate vencto = n[12].toDate();
    const Currency vlr = vlrVd(n[11]);
    QStringList l;
    l << Dashes(47) << Espacos(16) + QStringLiteral("NOTA PROMISSORIA");
    // Sale 123 with three instalments is numbered 00123/03.
    l << QStringLiteral("Nro: ") + Zeros(n[0].toInt(), 5) + QLatin1Char('/') + Zeros(n[13].toInt(), 2) + Espacos(2)
             + QStringLiteral("Vencto: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), vencto) + Espacos(2)
             + QStringLiteral("Vlr: ") + Num(vlr, QStringLiteral("####0.00"));
    l << QString();
    l << QStringLiteral("Ao(s) ") + NumeroPorExtenso(Currency(vencto.day())) + QStringLiteral(" de ") + mesExtenso(vencto)
             + QStringLiteral(" de ") + NumeroPorExtenso(Currency(vencto.year()))
             + QStringLiteral(" pagarei por esta unica via de NOTA PROMISSORIA");
    l << Pad(QStringLiteral("a ") + txtVd(f.value(0)), 48);
    l << documento(txtVd(f.value(1)), txtVd(f.value(2)), "CNPJ ", "CPF", "EX");
    l << QStringLiteral("ou a sua ordem a quantia de");
    const QString w = ValorPorExtenso(vlr).trimmed();
    // Fills the space after the amount in words with "x": up to 48 characters make one full line,
    // a longer text is brought to exactly 96, two lines, and cut there if it is longer still.
    l << (w.size() <= 48 ? w.leftJustified(48, QLatin1Char('x')) : w.leftJustified(96, QLatin1Char('x'), true));
    l << QStringLiteral("em moeda corrente deste pais.") << QString();
    l << (QStringLiteral("Emitente: ") + txtVd(n[1])).left(48);
    l << documento(txtVd(n[2]), txtVd(n[3]), "CNPJ    : ", "CPF     : ", "EX      : ");
    l << (QStringLiteral("Endereco: ") + txtVd(n[4]) + QStringLiteral(", ") + txtVd(n[5]) + QLatin1Char(' ') + txtVd(n[6]))
             .left(48);
    l << QStringLiteral("Bairo   : ") + Pad(txtVd(n[7]), 23) + QStringLiteral(" CEP: ")
             + MaskApply(QStringLiteral("99999-999;0; "), txtVd(n[8]));
    l << (QStringLiteral("Cidade  : ") + txtVd(n[9]) + QLatin1Char('/') + txtVd(n[10])).left(48);
    l << QString() << QString();
    l << QStringLiteral("     ______________________________________    ");
    l << QStringLiteral("             Assinatura de emitente            ");
    // The issue date is the day of printing, not the day of the sale, so a note printed again
    // later carries the later date.
    const QDate hoje = Relogio::hoje();
    l << QStringLiteral("Emissao: ") + FormatDateTime(QStringLiteral("dd"), hoje) + QStringLiteral(" de ") + mesExtenso(hoje)
             + QStringLiteral(" de ") + FormatDateTime(QStringLiteral("yyyy"), hoje);
    l << QString() << QString();
    l << QStringLiteral("Avalista(1):___________________________________") << QString();
    l << QStringLiteral("CPF/CNPJ(1):___________________________________") << QString() << QString();
    l << QStringLiteral("Avalista(2):___________________________________") << QString();
    l << QStringLiteral("CPF/CNPJ(2):___________________________________");
    if (copias > 1)
        for (int i = 0; i < 5; ++i)
            l << QString();
    return l;
}

// Prints the booklet or, with Recibo, the receipt of one cash session outside the sale. Failures
// take two paths: an error while reading is passed on to the caller, an error while building or
// printing is shown here. Both unblock the input first. A session without matching rows prints
// nothing and gives no message.
void TImpressao::RGCarne_1(const QDate &Data, int Periodo, int Numero, bool Recibo)
{
    BloqueiaEntradaUsuario(true);
    int copias = vias("SEViasCarne_Value");
    // A receipt comes out once unless the installation's contract is listed; the booklet keeps the
    // configured number.
    if (Recibo && !contratoListado("CONTRATOS_VIAS_RECIBO", contratoInstalacao()))
        copias = 1;
    QList<QVariantList> linhas;
    try {
        linhas = consulta(consultaCarne(Recibo ? 1 : 0), {Data, Periodo, Numero});
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        throw;
    }
    if (linhas.isEmpty()) {
        BloqueiaEntradaUsuario(false);
        return;
    }
    try {
        QStringList l;
        for (int i = 0; i < copias; ++i)
            l << corpoCarne(linhas, Recibo, copias);
        // All copies go to the printer in one call, so they form a single document.
        imprime(l);
    } catch (const std::exception &e) {
        try {
            m_ecf.FechaRelatorio();
        } catch (const std::exception &) {
            // Closing after a failure is best effort: the first failure is the one shown.
        }
        BloqueiaEntradaUsuario(false);
        ExibeMensagemTipo(QStringLiteral("Erro ao Gerar o Carne de Pagamento: \r") + errorText(e),
                          QStringLiteral("E"));
        return;
    }
    BloqueiaEntradaUsuario(false);
}

// Follows the same steps as RGCarne_1, with the branch read as payee. The query can return several
// sales of the session, and the note is made for the first.
void TImpressao::RGNotaPromissoria_1(const QDate &Data, int Periodo, int Numero, int mPRS_COD)
{
    BloqueiaEntradaUsuario(true);
    const int copias = vias("SEViasPromissoria_Value");
    QList<QVariantList> notas, filial;
    try {
        filial = consulta(QStringLiteral("select FIL_RAZ, FIL_TIP, FIL_INF from FILIAL where FIL_COD = ?"), {mPRS_COD});
        notas = consulta(QString::fromLatin1(kPromissoria), {Data, Periodo, Numero});
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        throw;
    }
    if (notas.isEmpty()) {
        BloqueiaEntradaUsuario(false);
        return;
    }
    try {
        QStringList l;
        // value(0) on an empty result gives an empty row, so a missing branch prints a note with a
        // blank payee instead of stopping.
        for (int i = 0; i < copias; ++i)
            l << corpoPromissoria(notas.first(), filial.value(0), copias);
        imprime(l);
    } catch (const std::exception &e) {
        try {
            m_ecf.FechaRelatorio();
        } catch (const std::exception &) {
            // Closing after a failure is best effort: the first failure is the one shown.
        }
        BloqueiaEntradaUsuario(false);
        ExibeMensagemTipo(QStringLiteral("Erro ao Gerar o Nota Promissória: \r") + errorText(e),
                          QStringLiteral("E"));
        return;
    }
    BloqueiaEntradaUsuario(false);
}

// Gathers booklet, note and coupon copies into one text and prints it as a single linked coupon,
// which is then recorded for the sale. The text is built in passes until the printer has been seen
// free and a pass ends without an error. The input is blocked for the duration, except while the
// user has to answer something.
void TImpressao::Imprime_Carne_Promissoria_Vinculado_1(EcfStation &estacao, const TVinculado &v)
{
    // Declared before the block call, so every return and exception below ends with the input
    // released, whatever the state the lambdas left it in.
    struct Libera {
        ~Libera() { BloqueiaEntradaUsuario(false); }
    } libera;
    BloqueiaEntradaUsuario(true);
    const int viasCarne = vias("SEViasCarne_Value");
    const int viasPromissoria = vias("SEViasPromissoria_Value");
    const Propriedades prop(m_propriedade);
    // Both flags outlive a pass: `livre` remembers that the printer was once seen free, `resposta`
    // that the extra coupon was agreed to, so the question is not asked again.
    bool livre = false, resposta = false;
    const auto verificaEstado = [&] {
        // Once free, the state is not read again. Until then each document with something to print
        // asks once more. A failed reading is shown to the user and leaves the flag unset, so a
        // later call tries again.
        if (livre)
            return;
        try {
            livre = estacao.VerificaEstadoECF() == kLivreVd;
        } catch (const std::exception &e) {
            ExibeMensagemTipo(errorText(e), QStringLiteral("E"));
            BloqueiaEntradaUsuario(true);
        }
    };
    // Releases the input for the message and blocks it again after, since the pass goes on with
    // the next document.
    const auto falha = [](const char *mensagem, const std::exception &e) {
        BloqueiaEntradaUsuario(false);
        ExibeMensagemTipo(QString::fromUtf8(mensagem) + QStringLiteral("\r") + errorText(e),
                          QStringLiteral("E"));
        BloqueiaEntradaUsuario(true);
    };
    QStringList l;
    // A pass ends in one of three ways. Printer seen free and no error: the loop is left and the
    // text printed. Printer free at the closing check but no usable text: the method returns
    // without printing. Otherwise another pass follows, until PassesVinculado is reached and the
    // user is told.
    for (int passe = 0;; ++passe) {
        if (passe == PassesVinculado) {
            BloqueiaEntradaUsuario(false);
            ExibeMensagemTipo(QStringLiteral("Impressora não ficou livre para imprimir o comprovante vinculado, "
                                             "favor verificar!"),
                              QStringLiteral("I"));
            return;
        }
        bool erro = false;
        // Each pass builds the text from nothing, so a repeated pass does not print a document
        // twice.
        l.clear();
        if (v.Carne == 1) {
            try {
                const auto linhas = consulta(consultaCarne(2), {v.Data, v.Periodo, v.Numero});
                // The printer is asked for its state when there is something to print. With no
                // document at all `livre` stays false, and the closing check ends the method.
                if (!linhas.isEmpty()) {
                    verificaEstado();
                    for (int i = 0; i < viasCarne; ++i)
                        l << corpoCarne(linhas, false, viasCarne);
                }
            } catch (const std::exception &e) {
                erro = true;
                falha("Erro ao Gerar o Carne de Pagamento: ", e);
            }
        }
        if (v.NotaPromissoria == 1) {
            try {
                const auto filial = consulta(QStringLiteral("select FIL_RAZ, FIL_TIP, FIL_INF from FILIAL where FIL_COD = ?"),
                                             {prop.inteiro(QStringLiteral("PRS_COD"))});
                const auto notas = consulta(QString::fromLatin1(kPromissoria), {v.Data, v.Periodo, v.Numero});
                if (!notas.isEmpty()) {
                    // If the state is already known, five blank lines set the note apart from what
                    // may stand above it; otherwise this is the moment to ask the printer.
                    if (livre)
                        for (int i = 0; i < 5; ++i)
                            l << QString();
                    else
                        verificaEstado();
                    for (int i = 0; i < viasPromissoria; ++i)
                        l << corpoPromissoria(notas.first(), filial.value(0), viasPromissoria);
                }
            } catch (const std::exception &e) {
                erro = true;
                falha("Erro ao Gerar o Nota Promissória: ", e);
            }
        }
        if (prop.texto(QStringLiteral("PRS_CFA")) == QLatin1String("S")) {
            // Released because the dialog below needs keyboard and mouse.
            BloqueiaEntradaUsuario(false);
            int copias = 1;
            // With the printer already seen free, or after an error in this pass, the coupon is
            // added without a question. Otherwise the dialog decides, and its check box asks for a
            // second copy. Declining leaves the coupon out of this pass.
            if (livre || erro) {
                resposta = true;
            } else if (!resposta) {
                TFrmMovVendaCupomAdicional dialogo;
                if (Messages::execModal(&dialogo) == QDialog::Accepted) {
                    resposta = true;
                    if (dialogo.ChkAdicional->isChecked())
                        copias = 2;
                }
            }
            if (resposta) {
                BloqueiaEntradaUsuario(true);
                try {
                    const auto r04 = consulta(QStringLiteral("select R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, "
                                                             "R04_HRA, R04_AST - R04_DST, R04_VTL, R04_NOM, R04_MOV "
                                                             "from RELATORIOR04 where R04_MOV = ?"),
                                              {v.MOV_COD});
                    if (!r04.isEmpty()) {
                        const QVariantList &r = r04.first();
                        const CupomR04 c{txtVd(r[0]), r[1].toInt(), r[2].toInt(), r[3].toInt(), r[9].toInt(),
                                         r[4].toDate(), r[5].toTime(), vlrVd(r[6]), vlrVd(r[7]), txtVd(r[8])};
                        for (int copia = 1; copia <= copias; ++copia) {
                            // Noted before the check, which may set the flag. While the flag is
                            // still unset the copy goes without a heading; once it was set, by an
                            // earlier document or copy, the text gets a heading to part it from
                            // what precedes it.
                            const bool jaLivre = livre;
                            verificaEstado();
                            l << corpoCupom(c, copia, copias, true, jaLivre, v.Operador, v.Funcionario, v.MOV_INC,
                                            v.MOV_TPC, v.Data, v.Periodo, v.Numero);
                        }
                    }
                } catch (const std::exception &e) {
                    erro = true;
                    falha("Erro ao Gerar o Cupom Fiscal Adicional: ", e);
                }
            }
            BloqueiaEntradaUsuario(true);
        }
        if (livre && !erro)
            break;
        QString estado;
        try {
            estado = estacao.VerificaEstadoECF();
        } catch (const std::exception &e) {
            qWarning().noquote() << "Carnê: estado da impressora não lido, tentado de novo:" << errorText(e);
            // Any value other than the free state would do here: an unread state counts as busy
            // and leads to another pass.
            estado = QStringLiteral("RELATÓRIO");
        }
        // The printer is free, yet this pass had an error or nothing to print, so repeating it is
        // not tried.
        if (estado == kLivreVd)
            return;
    }
    const EcfStationCodes &cod = estacao.codigos();
    QString forma;
    bool conhecida = true;
    // Maps the sale's payment method to the name the printer knows it by. Some methods share one:
    // -4 and -1 both go as credit, and 4, 5 and 6 all go as store credit.
    switch (v.FormaPagto) {
    case -5: forma = cod.PresenteECF; break;
    case -4:
    case -1: forma = cod.CreditoECF; break;
    case 0: forma = cod.DevolucaoECF; break;
    case 1: forma = cod.DinheiroECF; break;
    case 2: forma = cod.ChequeECF; break;
    case 3: forma = cod.CartaoPOSECF; break;
    case 4:
    case 5:
    case 6: forma = cod.CrediarioECF; break;
    case 7: forma = cod.BoletoECF; break;
    case 8: forma = cod.DepositoECF; break;
    case 9: forma = cod.PixECF; break;
    default: conhecida = false;
    }
    // Recorded only after a linked coupon was printed: an empty record would keep the sale's
    // coupon from being cancelled as the last document.
    if (!conhecida)
        return;
    const QList<TPdvECFRelatorioGerencial> relatorios = m_ecf.RelatoriosGerenciais();
    // The first management report in the printer's table is used; with an empty table the index is
    // empty.
    const QString naoFiscal = relatorios.isEmpty() ? QString() : relatorios.first().Indice;
    // The coupon is printed before it is recorded: if printing throws, neither the record nor the
    // daily stock step is reached. The date for the latter comes from m_ecf and not from the
    // workstation.
    m_ecf.CupomVinculado(v.NumCupom.toInt(), forma, naoFiscal, v.Valor.toDouble(), l, 1);
    FbTransaction tr(m_conexao, false);
    EcfNaoFiscal::GravaVinculado(tr, m_ecf, v.MOV_COD);
    m_servicos.MontaEstoqueDiario(m_ecf.DataHora());
}
