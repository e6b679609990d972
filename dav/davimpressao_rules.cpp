/*
 * Composes the printed text of a DAV as a list of lines laid out for 48 columns, and prints it as
 * a management report on the fiscal printer. Linhas reads the header, item and returned-goods
 * datasets, and the helpers above it turn each record into one or more line groups.
 * ImprimeGerencial takes the finished lines, prints them copy by copy and stores the printer's
 * receipt number in DAV_COV. That column is the shared state: CooImpresso reads it,
 * PermissaoImpressao decides from such a value, and ImprimeGerencial checks it again under a row
 * lock.
 */
#include <dav/davimpressao_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/impressaopaf.h>
#include <platform/ecf/pdvecf.h>

#include <QtCore/QScopeGuard>

namespace DavImpressaoRules {

namespace {

using LinhaPaf::Dashes;
using LinhaPaf::Num;
using LinhaPaf::Pad;

const QString kPreco = QStringLiteral("##,##0.00");
const QString kTotal = QStringLiteral("##,###,##0.00");

// A column the dataset lacks reads as empty text instead of failing, so datasets with different
// columns can share these helpers.
QString textoDav(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

// A missing or null column counts as zero, which the footer of Linhas relies on to leave out
// amounts that do not apply.
Currency valorDav(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? Currency::fromVariant(f->Value()) : Currency();
}

// Halves away from zero, to cents.
Currency totalTamanho(Currency preco, Currency quantidade)
{
    // A price of 2.25 times 0.5 gives 1.125 and becomes 1.13.
    return (preco * quantidade).roundTo(2);
}

// The line group of one item: one line when the description fits 18 characters, else the
// description and the figures below it; a cancelled item says so.
void grupo(QStringList &l, const QString &descricao, const QString &unidade, const QString &figuras, bool cancelado)
{
    // The limit is one less than the padded width, so at least one blank stays between description
    // and unit.
    if (descricao.size() <= 18) {
        l << Pad(descricao, 19) + unidade + QStringLiteral("  ") + figuras
                 + (cancelado ? QStringLiteral("Cancelado") : QString());
        return;
    }
    l << descricao;
    const QString segunda = Espacos(19) + unidade + QStringLiteral("  ") + figuras;
    // "Cancelado" has 9 letters and 10 blanks follow, 19 in all: the trimmed figures start in the
    // same column as those of an item that is not cancelled.
    l << (cancelado ? QStringLiteral("Cancelado") + Espacos(10) + segunda.trimmed() : segunda);
}

void gruposItem(QStringList &l, const TClientDataSet &ds, const LayoutDavGerencial &layout, bool cancelado)
{
    const QString ccp = textoDav(ds, "PRO_CCP").trimmed();
    const QString codigo = layout.mascaraProduto.isEmpty() ? ccp : MaskApply(layout.mascaraProduto, ccp).trimmed();
    const QString descricao = codigo + QLatin1Char(' ') + textoDav(ds, "PRO_NOM");
    const QString unidade = Pad(textoDav(ds, "PRO_UND"), 3);
    const Currency preco = valorDav(ds, "DAI_PRU");
    const TField *grade = ds.FindField(QStringLiteral("DAI_GRD"));
    // Without a grid the row is a single group, and a stored SUBTOTAL takes precedence over price
    // times quantity.
    if (!grade || grade->AsInteger() < 1) {
        const TField *sub = ds.FindField(QStringLiteral("SUBTOTAL"));
        const Currency total =
            sub && !sub->IsNull() ? Currency::fromVariant(sub->Value()) : totalTamanho(preco, valorDav(ds, "DAI_QTD"));
        grupo(l, descricao, unidade,
              Num(valorDav(ds, "DAI_QTD"), layout.mascaraQuantidade) + Num(preco, kPreco) + Num(total, kPreco),
              cancelado);
        return;
    }
    for (int n = 1; n <= 14; ++n) {
        // Positions are two digits in the column names: n = 3 reads DAI_Q03 for the quantity and
        // PRO_G03 for the label.
        const QString col = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const TField *q = ds.FindField(QStringLiteral("DAI_Q") + col);
        const int quantidade = q ? q->AsInteger() : 0;
        // Only sizes with pieces are printed. Each is priced at the row's one DAI_PRU, so 2 pieces
        // at 10.00 print 20.00 whatever SUBTOTAL holds.
        if (quantidade <= 0)
            continue;
        const TField *rotulo = ds.FindField(QStringLiteral("PRO_G") + col);
        grupo(l,
              descricao + QStringLiteral(" (") + (rotulo ? rotulo->AsString().trimmed() : QString()) + QLatin1Char(')'),
              unidade,
              Num(Currency::fromDouble(quantidade), layout.mascaraQuantidade) + Num(preco, kPreco)
                  + Num(totalTamanho(preco, Currency::fromDouble(quantidade)), kPreco),
              cancelado);
    }
}

// The groups of the records of `ds` whose DAI_SIT is `situacao` (any, when empty), read over
// the whole dataset; its filter and record come back.
void grupos(QStringList &l, TClientDataSet &ds, const QString &situacao, const LayoutDavGerencial &layout,
            bool cancelado)
{
    if (!ds.Active())
        return;
    const bool filtrado = ds.Filtered();
    // Taken while the filter is still on, because the record number counts positions within the
    // filtered view.
    const int registro = ds.RecNo();
    ds.DisableControls();
    // The filter must return before the record number, which was counted under it; in the opposite
    // order the cursor could land on another record. The range check skips the move when there was
    // no current record, as in an empty dataset.
    const auto volta = qScopeGuard([&] {
        if (filtrado)
            ds.SetFiltered(true);
        if (registro >= 1 && registro <= ds.RecordCount())
            ds.SetRecNo(registro);
        ds.EnableControls();
    });
    // Records hidden by the caller's filter have to be printed too.
    if (filtrado)
        ds.SetFiltered(false);
    for (ds.First(); !ds.Eof(); ds.Next())
        if (situacao.isEmpty() || textoDav(ds, "DAI_SIT").trimmed() == situacao)
            gruposItem(l, ds, layout, cancelado);
}

} // namespace

QString MascaraQuantidade(int casas)
{
    // With casas = 3 the mask is "##0.000"; zero or less gives whole numbers, and more than 8
    // places are cut to 8.
    return casas > 0 ? QStringLiteral("##0.") + QString(qMin(casas, 8), QLatin1Char('0')) : QStringLiteral("###");
}

// With `devolucao` set, the sold items, the quantity, the subtotal, the surcharge, the discount
// and the total are left out; the header, the returned goods and their amount remain. The header
// is read from the current record of `cab`.
QStringList Linhas(const TClientDataSet &cab, TClientDataSet &itens, TClientDataSet &devolvidos,
                   const LayoutDavGerencial &layout, bool devolucao)
{
    QStringList l;
    const QString traco = Dashes(48);
    l << traco
      << Espacos(3) + QStringLiteral("DOCUMENTO AUXILIAR DE VENDA - ")
             + RetiraCaracteresEspeciais(layout.tipo, false, true).toUpper()
      << Espacos(3) + QStringLiteral("NAO E DOCUMENTO FISCAL - NAO E VALIDO COMO")
      << Espacos(6) + QStringLiteral("RECIBO E COMO GARANTIA DE MERCADORIA ")
      << Espacos(12) + QStringLiteral("NAO COMPROVA PAGAMENTO") << traco
      << Espacos(9) + QStringLiteral("Identificacao do Destinatario")
      << QStringLiteral("Nome : ") + textoDav(cab, "CLI_RAZ").left(41)
      << textoDav(cab, "DAV_TPC") + QStringLiteral(" : ")
             + MascaraCPFCNPJ(textoDav(cab, "DAV_INC").trimmed(), textoDav(cab, "DAV_TPC").trimmed())
      << QStringLiteral("Numero do Documento        : ")
             + PreencherZeros(13, true, cab.FieldByName(QStringLiteral("DAV_SEQ"))->AsLargeInt());
    const TField *coo = cab.FindField(QStringLiteral("DAV_COO"));
    // The label is printed even without a fiscal document; its number then stays blank.
    l << QStringLiteral("Numero do Documento Fiscal : ")
             + (coo && coo->AsInteger() >= 1 ? QString::number(coo->AsInteger()) : QString());
    if (const TField *cdp = cab.FindField(QStringLiteral("DAV_CDP")); cdp && !cdp->IsNull())
        l << QStringLiteral("Condicao de Pagto : ") + textoDav(cab, "CDP_NOM");
    l << QStringLiteral("Situacao          : ") + textoDav(cab, "SITUACAO") << traco
      << QStringLiteral("Codigo  Descricao     Und Qtde Unitario    Total");
    if (!devolucao) {
        l << traco;
        // Two passes put the cancelled items after the sold ones, whatever their order in the
        // dataset. A record with any other DAI_SIT is not printed.
        grupos(l, itens, QStringLiteral("S"), layout, false);
        grupos(l, itens, QStringLiteral("C"), layout, true);
    }
    if (devolvidos.Active() && !devolvidos.IsEmpty()) {
        l << traco << QStringLiteral("DEVOLUCAO") << traco;
        // The empty situation accepts every record, as this dataset holds only returned goods.
        grupos(l, devolvidos, QString(), layout, false);
    }
    l << Espacos(20) + Dashes(28);
    const Currency acr = valorDav(cab, "DAV_ACR"), des = valorDav(cab, "DAV_DES"), dev = valorDav(cab, "DAV_DEV");
    const Currency zero;
    if (!devolucao) {
        l << Espacos(22) + QStringLiteral("Quantidade : ") + Num(layout.quantidade, QStringLiteral("#,###,###,##0"));
        // The subtotal appears only when a surcharge, discount or return makes it worth showing
        // apart from the total.
        if (acr > zero || des > zero || dev > zero)
            l << Espacos(24) + QStringLiteral("SubTotal : ") + Num(valorDav(cab, "DAV_TOP"), kTotal);
        if (acr > zero)
            l << Espacos(19) + QStringLiteral("(+) Acrescimo : ") + Num(acr, kTotal);
        if (des > zero)
            l << Espacos(20) + QStringLiteral("(-) Desconto : ") + Num(des, kTotal);
    }
    if (dev > zero)
        l << Espacos(19) + QStringLiteral("(-) Devolucao : ") + Num(dev, kTotal);
    if (!devolucao)
        l << Espacos(27) + QStringLiteral("Total : ") + Num(valorDav(cab, "DAV_TOT"), kTotal);
    const QString nome = textoDav(cab, "CLI_RAZ").trimmed().left(48);
    if (!nome.isEmpty()) {
        // Centres the name under a signature rule of equal length: 20 letters give (48 - 20) / 2 =
        // 14 blanks before both.
        const int k = qMax(1, (48 - int(nome.size())) / 2);
        l << QString() << QString() << Espacos(k) + QString(nome.size(), QLatin1Char('_')) << Espacos(k) + nome
          << QString();
    }
    l << traco << Espacos(4) + QStringLiteral("E vedada a autenticacao deste documento") << traco;
    if (textoDav(cab, "DAV_FRM").trimmed() == QLatin1String("C"))
        l << QString() << QString();
    if (layout.variasVias)
        for (int i = 0; i < 5; ++i)
            l << QString();
    return l;
}

// Any value but "N", an empty one included, prints without a question. With "N", a `davCov` of 0
// asks first and any other value reports the DAV as already printed.
Permissao PermissaoImpressao(const QString &prdv, int davCov)
{
    if (prdv.trimmed() != QLatin1String("N"))
        return Permissao::Imprime;
    return davCov == 0 ? Permissao::Pergunta : Permissao::JaImpresso;
}

// No row and a null column both give 0, the value PermissaoImpressao takes as not yet printed.
// This read locks nothing, so the answer may be out of date by the time of printing.
int CooImpresso(FbDatabase &db, int davCod)
{
    FbStatement st(db.readTransaction(),
                   QStringLiteral("select DAV_COV from DOCUMENTOAUXILIARVENDA where DAV_COD = :COD"));
    st.setParam(QStringLiteral("COD"), davCod);
    st.execute();
    return st.next() && !st.isNull(0) ? st.value(0).toInt() : 0;
}

// Each copy has its own transaction, committed before the next begins, so copies already printed
// stay recorded if a later one fails. With `copias` at 0 nothing is printed and the result is
// success.
Result<> ImprimeGerencial(FbDatabase &db, TPdvECF &ecf, int indice, int davCod, const QStringList &linhas, int copias,
                          const std::function<void(const QDateTime &)> &estoqueDiario, bool umaVez)
{
    for (int i = 0; i < copias; ++i) {
        TransactionGuard guarda(db);
        bool impresso = false;
        // The row is held from the check to the COO: a till that meets the hold waits, tries
        // again and then finds the COO.
        retryOnConflict(guarda.transaction(), [&] {
            // A retry may find the transaction ended by the conflict, so it is started again
            // before the select.
            if (!guarda.transaction().isActive())
                guarda.transaction().start();
            // Only the first copy is checked: its commit fills DAV_COV, and a check on the second
            // would refuse the job because of its own first copy.
            if (!umaVez || i > 0)
                return;
            // "with lock" makes Firebird hold the row until this transaction ends, which keeps a
            // second till out while the report is printing.
            FbStatement st(guarda.transaction(), QStringLiteral("select DAV_COV from DOCUMENTOAUXILIARVENDA "
                                                                "where DAV_COD = :COD with lock"));
            st.setParam(QStringLiteral("COD"), davCod);
            st.execute();
            impresso = st.next() && !st.isNull(0) && st.value(0).toInt() != 0;
        });
        if (impresso)
            return Failure(QStringLiteral("Dav já impresso, não é permitido reimprimir o dav, favor verificar!"));
        // Printing comes before the update because the number to store is read from the printer
        // afterwards. With several copies, DAV_COV ends up with the number of the last.
        ecf.RelatorioGerencial(linhas, 1, indice);
        if (estoqueDiario)
            estoqueDiario(ecf.DataHora());
        FbStatement st(guarda.transaction(),
                       QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_COV = :COV where DAV_COD = :COD"));
        st.setParam(QStringLiteral("COV"), ecf.NumCupom().trimmed().toInt());
        st.setParam(QStringLiteral("COD"), davCod);
        st.execute();
        st.close();
        // The commit publishes the number and releases the row together, so a waiting till sees it
        // on its next attempt.
        guarda.commit();
    }
    return {};
}

} // namespace DavImpressaoRules
