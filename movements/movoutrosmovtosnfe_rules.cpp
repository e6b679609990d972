/*
 * Works out which earlier notes and coupons cover the products of a set of stock movements, and
 * packs the chosen ones for the note editor. Resumo adds up the movements by product, Lista reads
 * candidate documents for those products and AlocaReferenciasNfe spreads the quantities over them,
 * ticking what is needed. Referencias then takes the lines as the operator left them and either
 * refuses the mix or returns the references. The weights and the volume count are derived from the
 * same summary. The one write is the copy of a branch into the customer table, which stands apart
 * from this flow.
 */
#include <movements/movoutrosmovtosnfe_rules.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <QtCore/QMap>
#include <QtCore/QSet>

#include <algorithm>

namespace {

// "?, ?, ?" for a list bound value by value.
QString nfeMarcas(qsizetype n)
{
    // A count of 0 gives an empty text, and "in ()" is not valid SQL, so Resumo and the reader in
    // Lista return before preparing such a statement.
    QStringList l;
    for (qsizetype i = 0; i < n; ++i)
        l << QStringLiteral("?");
    return l.join(QStringLiteral(", "));
}

// Trims because Firebird pads CHAR columns with blanks, which would upset later comparisons; null
// becomes an empty text.
QString nfeTexto(const FbStatement &c, int i)
{
    return c.isNull(i) ? QString() : c.value(i).toString().trimmed();
}

} // namespace

// Takes the documents by value and returns the changed copy. Quantities are given out per product,
// highest NFI_COD first. For 5 pieces and notes of 3 (NFI_COD 9) and 4 (NFI_COD 7), the first is
// ticked with 3, the second is ticked and cut to 2, and a further one would stay unticked.
QList<TLinhaRefNfe> AlocaReferenciasNfe(const TResumoNfe &resumo, QList<TLinhaRefNfe> documentos,
                                        bool precoTransferencia, bool soComDocumento)
{
    QMap<int, Currency> quantidade;
    for (const TProdutoResumoNfe &p : resumo.produtos) {
        quantidade[p.MOI_PRO] = quantidade.value(p.MOI_PRO) + p.MOI_QTD;
        Currency resto = p.MOI_QTD;
        // Notes alone reduce the remainder; coupons (TIPO 3) do not. With 5 pieces and a note of
        // 3, a line of type 2 is added for the other 2.
        for (const TLinhaRefNfe &l : std::as_const(documentos))
            if (l.TIPO == 1 && l.NFI_PRO == p.MOI_PRO)
                resto = resto - l.NFI_QTD;
        if (resto <= Currency())
            continue;
        TLinhaRefNfe l;
        l.TIPO = 2;
        l.NFI_DTE = p.MOI_DTE;
        l.NFI_PRO = p.MOI_PRO;
        l.PRO_CCP = p.PRO_CCP;
        l.PRO_NOM = p.PRO_NOM;
        l.NFI_QTD = resto;
        // The transfer price applies when asked for and above zero; a product without one falls
        // back to the movement's price.
        l.NFI_VLR = precoTransferencia && p.PRO_VLT > Currency() ? p.PRO_VLT : p.MOI_PRU;
        documentos << l;
    }
    // Puts the lines of a product side by side, which the loop below relies on: it restarts the
    // remaining quantity whenever the product changes.
    std::stable_sort(documentos.begin(), documentos.end(), [](const TLinhaRefNfe &a, const TLinhaRefNfe &b) {
        return a.NFI_PRO != b.NFI_PRO ? a.NFI_PRO > b.NFI_PRO : a.NFI_COD > b.NFI_COD;
    });
    int produto = 0;
    Currency resta;
    bool primeiro = true;
    for (TLinhaRefNfe &l : documentos) {
        // The flag makes the first line load its quantity even if its product code equals the
        // initial 0.
        if (primeiro || l.NFI_PRO != produto) {
            produto = l.NFI_PRO;
            resta = quantidade.value(produto);
            primeiro = false;
        }
        if (resta <= Currency()) {
            l.SELECAO = false;
            continue;
        }
        l.SELECAO = true;
        // This line covers all that is left, so its quantity shrinks to the need and later lines
        // of the product are unticked.
        if (l.NFI_QTD >= resta) {
            l.NFI_QTD = resta;
            resta = Currency();
        } else {
            resta = resta - l.NFI_QTD;
        }
    }
    // For display: ticked lines first, then the newest date. It must come after the allocation,
    // which needs the lines grouped by product.
    std::stable_sort(documentos.begin(), documentos.end(), [](const TLinhaRefNfe &a, const TLinhaRefNfe &b) {
        return a.SELECAO != b.SELECAO ? a.SELECAO : a.NFI_DTE > b.NFI_DTE;
    });
    // Removes lines without a document number, among them the type 2 lines added above, whose
    // NFS_NRO is not filled.
    if (soComDocumento)
        documentos.erase(std::remove_if(documentos.begin(), documentos.end(),
                                        [](const TLinhaRefNfe &l) {
                                            return l.NFS_NRO.trimmed().isEmpty() || l.NFS_NRO.trimmed() == "0";
                                        }),
                         documentos.end());
    return documentos;
}

// Returns true when a customer row was inserted; false when the customer exists already or no
// branch has this identification.
bool CopiaFilialComoCliente(FbDatabase &db, const QString &MOV_TPC, const QString &MOV_INC)
{
    {
        FbStatement c(db.readTransaction(),
                      QStringLiteral("select count(*) from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
        c.setParam(0, MOV_TPC);
        c.setParam(1, MOV_INC);
        c.execute();
        if (c.next() && c.value(0).toInt() > 0)
            return false;
    }
    // The suffixes are common to both tables, and one loop builds both column lists, so each FIL_
    // column lands in the CLI_ column of the same suffix. A suffix added here must exist in both
    // tables.
    static const char *const colunas[] = {"TIP", "INF", "APE", "RAZ", "NMF", "INE", "INM", "DTI", "END", "NRO", "CPL",
                                          "BAI", "MUN", "CEP", "DDD", "FON", "DDF", "FAX", "DDC", "CEL", "EMA", "WEB"};
    QStringList cli, fil;
    for (const char *c : colunas) {
        cli << QStringLiteral("CLI_") + QLatin1String(c);
        fil << QStringLiteral("FIL_") + QLatin1String(c);
    }
    TransactionGuard g(db);
    FbStatement i(g.transaction(), QStringLiteral("insert into CLIENTE (") + cli.join(QStringLiteral(", "))
                                       + QStringLiteral(") select ") + fil.join(QStringLiteral(", "))
                                       + QStringLiteral(" from FILIAL where FIL_TIP = ? and FIL_INF = ?"));
    i.setParam(0, MOV_TPC);
    i.setParam(1, MOV_INC);
    i.execute();
    // An insert from a select that finds no branch succeeds with 0 rows, so the row count is what
    // tells the two outcomes apart.
    const bool inserido = i.rowsAffected() > 0;
    g.commit();
    return inserido;
}

TMovOutrosMovtosNfeRules::TMovOutrosMovtosNfeRules(FbDatabase &db, const TClientDataSet &propriedade, int tipo,
                                                   QList<int> movimentos)
    : m_db(db), m_prop(propriedade), m_tipo(tipo), m_movimentos(std::move(movimentos))
{
}

QString TMovOutrosMovtosNfeRules::propriedade(const char *campo) const
{
    return Propriedades(m_prop).texto(QLatin1String(campo)).trimmed();
}

// The title follows PRS_NDSR, the same setting that makes Lista keep numbered documents only.
QString TMovOutrosMovtosNfeRules::Caption() const
{
    return propriedade("PRS_NDSR") == QLatin1String("S")
               ? QStringLiteral("Seleção de itens para geração na nota fiscal")
               : QStringLiteral("Seleção de documentos para geração de referência na nota fiscal");
}

// One entry per product and counterpart, with the summed quantity, the latest date and the highest
// price: 2 pieces at 10.00 and 3 at 12.00 become 5 at 12.00. "group by 1,...,9" counts select
// columns, so a column inserted among the first nine shifts both the grouping and the indexes read
// below.
TResumoNfe TMovOutrosMovtosNfeRules::Resumo() const
{
    TResumoNfe r;
    if (m_movimentos.isEmpty())
        return r;
    FbStatement c(m_db.readTransaction(),
                  QStringLiteral("select MOV_TPC, MOV_INC, MOV_MOT, MOI_PRO, PRO_CCP, PRO_NOM, PRO_VLT, PRO_PSB, "
                                 "PRO_PSL, max(MOI_DTE) as MOI_DTE, max(MOI_PRU) as MOI_PRU, sum(MOI_QTD) as MOI_QTD "
                                 "from MOVIMENTO left join MOVIMENTOITENS on MOI_MOV = MOV_COD left join PRODUTO on "
                                 "PRO_COD = MOI_PRO where MOV_COD in (")
                      + nfeMarcas(m_movimentos.size()) + QStringLiteral(") group by 1,2,3,4,5,6,7,8,9"));
    for (int i = 0; i < m_movimentos.size(); ++i)
        c.setParam(i, m_movimentos.at(i));
    c.execute();
    bool primeiro = true;
    while (c.next()) {
        // The counterpart and the kind come from the first row alone, so the movements passed in
        // are expected to share them.
        if (primeiro) {
            r.mMovTpc = nfeTexto(c, 0);
            r.mMovInc = nfeTexto(c, 1);
            r.mMovMot = c.isNull(2) ? 0 : c.value(2).toInt();
            primeiro = false;
        }
        // The left join yields a row with a null product for a movement without items; the header
        // above is still taken from it, but no product is added.
        if (c.isNull(3))
            continue;
        TProdutoResumoNfe p;
        p.MOI_PRO = c.value(3).toInt();
        p.PRO_CCP = nfeTexto(c, 4);
        p.PRO_NOM = nfeTexto(c, 5);
        p.PRO_VLT = Currency::fromVariant(c.value(6));
        p.PRO_PSB = Currency::fromVariant(c.value(7));
        p.PRO_PSL = Currency::fromVariant(c.value(8));
        p.MOI_DTE = c.isNull(9) ? QDate() : c.value(9).toDate();
        p.MOI_PRU = Currency::fromVariant(c.value(10));
        p.MOI_QTD = Currency::fromVariant(c.value(11));
        r.produtos << p;
    }
    return r;
}

// Both queries return the same ten columns in the same order, since one reader maps them by
// position; a change to one select has to be made in the other.
QList<TLinhaRefNfe> TMovOutrosMovtosNfeRules::Lista(const TResumoNfe &resumo, bool notas, bool cupons) const
{
    QList<TLinhaRefNfe> docs;
    QMap<int, Currency> total;
    for (const TProdutoResumoNfe &p : resumo.produtos)
        total[p.MOI_PRO] = total.value(p.MOI_PRO) + p.MOI_QTD;
    const QList<int> produtos = total.keys();
    const auto le = [&](const QString &sql, const QVariantList &antes, int tipo) {
        if (produtos.isEmpty())
            return;
        FbStatement c(m_db.readTransaction(), sql);
        int n = 0;
        // Binding follows the order of the marks in the SQL: the fixed conditions come first, the
        // product list last.
        for (const QVariant &v : antes)
            c.setParam(n++, v);
        for (int p : produtos)
            c.setParam(n++, p);
        c.execute();
        while (c.next()) {
            TLinhaRefNfe l;
            l.TIPO = tipo;
            l.NFS_DOF = c.isNull(0) ? 0 : c.value(0).toInt();
            l.NFS_NRO = nfeTexto(c, 1);
            l.NFS_CHA = nfeTexto(c, 2);
            l.NFI_DTE = c.isNull(3) ? QDate() : c.value(3).toDate();
            l.NFI_PRO = c.value(4).toInt();
            l.PRO_CCP = nfeTexto(c, 5);
            l.PRO_NOM = nfeTexto(c, 6);
            l.NFI_VLR = Currency::fromVariant(c.value(7));
            // A document counts for no more than the movements need: a note with 10 pieces against
            // a total of 4 gives 4. Lines with nothing left are dropped just below.
            l.NFI_QTD = std::min(Currency::fromVariant(c.value(8)), total.value(l.NFI_PRO));
            l.NFI_COD = c.isNull(9) ? 0 : c.value(9).toInt();
            if (l.NFI_QTD > Currency())
                docs << l;
        }
    };
    // Offers what remains of each note item, NFI_QTD less NFI_SLD. The coalesce matters because a
    // null NFI_SLD would make the difference null and sum would skip the item.
    if (notas)
        le(QStringLiteral("select NFS_DOF, NFS_NRO, NFS_CHA, max(NFI_DTE), NFI_PRO, PRO_CCP, PRO_NOM, max(NFI_VLR), "
                          "sum(NFI_QTD - coalesce(NFI_SLD, 0)), max(NFI_COD) from NOTAFISCALITENS join NOTAFISCAL on "
                          "NFS_COD = NFI_NFS left join PRODUTO on PRO_COD = NFI_PRO where NFS_TPC = ? and NFS_INC = ? "
                          "and NFS_DOP = 'S' and NFS_SEN = 'S' and NFS_STS = '3' and NFI_PRO in (")
               + nfeMarcas(produtos.size())
               + QStringLiteral(") group by NFS_COD, NFS_DOF, NFS_NRO, NFS_CHA, NFI_PRO, PRO_CCP, PRO_NOM"),
           {resumo.mMovTpc, resumo.mMovInc}, 1);
    // Coupons are not filtered by the counterpart. They have no NFS_DOF, so a null holds its
    // position and is read as 0; MOV_ECF arrives as NFS_NRO and MOV_NFE as NFS_CHA. The price is
    // part of the grouping, so one product sold at two prices on a coupon gives two lines.
    if (cupons)
        le(QStringLiteral("select cast(null as integer), MOV_ECF, MOV_NFE, max(coalesce(MOI_DTE, MOV_DTE)), MOI_PRO, "
                          "PRO_CCP, PRO_NOM, MOI_PRU, sum(MOI_QTD), max(MOI_COD) from MOVIMENTOITENS join MOVIMENTO on "
                          "MOV_COD = MOI_MOV left join PRODUTO on PRO_COD = MOI_PRO where MOV_ECF is not null and "
                          "MOV_MOT = 1 and MOV_SIT = 'S' and MOI_SIT = 'S' and MOI_PRO in (")
               + nfeMarcas(produtos.size())
               + QStringLiteral(") group by MOV_ECF, MOV_NFE, MOI_PRO, PRO_CCP, PRO_NOM, MOI_PRU"),
           {}, 3);
    const bool precoTransferencia = m_tipo == 4 && propriedade("PRS_UPT") == QLatin1String("S");
    return AlocaReferenciasNfe(resumo, docs, precoTransferencia, propriedade("PRS_NDSR") == QLatin1String("S"));
}

// Reads the ticked lines in the order given. A refusal returns at once and drops what was gathered
// so far.
Result<TDadosNotaOrigem> TMovOutrosMovtosNfeRules::Referencias(const QList<TLinhaRefNfe> &linhas) const
{
    TDadosNotaOrigem d;
    // The first movement stands for the whole set in the editor's data.
    d.mCodMovimento = m_movimentos.isEmpty() ? 0 : m_movimentos.first();
    bool temDof = false;
    int dof = 0;
    QSet<QString> cupons;
    QString serieAnterior;
    int sequencia = 0;
    QStringList produtos;
    for (const TLinhaRefNfe &l : linhas) {
        if (!l.SELECAO)
            continue;
        // Kind 8 compares only lines with a positive NFS_DOF, so coupons can go along with notes.
        // Kind 4 compares every ticked line, so a coupon, with 0, is refused beside a note whose
        // NFS_DOF is positive.
        if ((m_tipo == 8 && l.NFS_DOF > 0) || m_tipo == 4) {
            if (!l.NFS_CHA.isEmpty() && !d.mChave.contains(l.NFS_CHA))
                d.mChave << l.NFS_CHA;
            // A separate flag is needed because 0 is a possible first value for kind 4 and could
            // not also mean "none seen yet".
            if (!temDof) {
                temDof = true;
                dof = l.NFS_DOF;
            } else if (l.NFS_DOF != dof) {
                return Failure(QStringLiteral("Não é possível gerar nota fiscal com documentos fiscais diferentes, "
                                              "favor verificar!"));
            }
        }
        if (l.TIPO != 3 || cupons.contains(l.NFS_NRO))
            continue;
        cupons.insert(l.NFS_NRO);
        // The sequence is looked up again only when NFS_CHA changes from the previous coupon,
        // which saves a query for neighbours from the same series.
        if (l.NFS_CHA != serieAnterior) {
            FbStatement c(m_db.readTransaction(),
                          QStringLiteral("select MAX(R01_NSE) as R01_NSE from RELATORIOR01 where R01_NFE = ?"));
            c.setParam(0, l.NFS_CHA);
            c.execute();
            // max over no rows still returns one row holding null, so the null test is what turns
            // an unknown series into 0.
            sequencia = c.next() && !c.isNull(0) ? c.value(0).toInt() : 0;
            serieAnterior = l.NFS_CHA;
        }
        // Qt sets the time to midnight when a valid date comes with an invalid QTime.
        d.mCupomFiscal << TCupomFiscal{l.NFS_CHA, QString::number(sequencia), l.NFS_NRO, QDateTime(l.NFI_DTE, QTime())};
        produtos << QString::number(l.NFI_PRO);
    }
    d.mProdutoDev = produtos.join(QLatin1Char(','));
    return d;
}

// Sums quantity times unit weight: 3 pieces of 0.250 and 2 of 0.500 give 1.750. A product with no
// weight adds nothing.
Currency TMovOutrosMovtosNfeRules::PesoBruto(const TResumoNfe &resumo)
{
    Currency s;
    for (const TProdutoResumoNfe &p : resumo.produtos)
        s = s + p.MOI_QTD * p.PRO_PSB;
    return s;
}

Currency TMovOutrosMovtosNfeRules::PesoLiquido(const TResumoNfe &resumo)
{
    Currency s;
    for (const TProdutoResumoNfe &p : resumo.produtos)
        s = s + p.MOI_QTD * p.PRO_PSL;
    return s;
}

// Counts pieces as volumes only when PRS_ESP, trimmed, matches one of these spellings exactly,
// capitals included; any other text gives zero.
Currency TMovOutrosMovtosNfeRules::Volumes(const TResumoNfe &resumo) const
{
    static const QStringList pecas{QStringLiteral("PEÇA(S)"), QStringLiteral("PEÇAS"), QStringLiteral("PECA(S)"),
                                   QStringLiteral("PECAS")};
    if (!pecas.contains(propriedade("PRS_ESP")))
        return Currency();
    Currency s;
    for (const TProdutoResumoNfe &p : resumo.produtos)
        s = s + p.MOI_QTD;
    // Rounds to a whole number with halves going to the even neighbour: 2.5 becomes 2 and 3.5
    // becomes 4.
    return Currency::fromDecimal(s.roundHalfEven(), 0);
}
