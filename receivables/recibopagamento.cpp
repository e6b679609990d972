/*
 * Prints two fixed-column text documents: the receipt of one settlement, which reads its own data
 * from the database, and the statement of a customer's receivables, which walks a dataset given by
 * the caller. Both set the page options, select the default printer, open the document and run
 * Setup; a refused Setup discards the document and returns false. Only after that are lines placed
 * by row and column, and Fechar ends the job. The receipt has to query its payments before the
 * options, because their number sets the page length.
 */
#include <receivables/recibopagamento.h>

#include <core/clientdataset.h>
#include <core/dateutils.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/gridhelpers.h>
#include <core/numberwords.h>
#include <core/textpage.h>
#include <core/textutils.h>

namespace {

const QString kFillerRecibo = QStringLiteral("x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-");

// One settled instalment as a printed row. acrescimos is fine plus interest, and venda stays 0
// when no sale is linked.
struct PagamentoRecibo {
    int venda = 0, parcela = 0;
    QDate emissao, vencimento;
    Currency valor, acrescimos, desconto, recebido;
};

// An invalid date prints as blank, leaving its column empty.
QString dataCurtaRecibo(const QDate &d)
{
    return d.isValid() ? FormatDateTime(QStringLiteral("dd/mm/yy"), d) : QString();
}

} // namespace

QPair<QString, QString> LinhasExtensoRecibo(const QString &palavras)
{
    const QString p = palavras.trimmed();
    const int n = int(p.size());
    QString l1 = p.left(56);
    // Words of 40 characters get 16 of filler here and leave the second line to filler alone.
    if (n < 56)
        l1 += kFillerRecibo.left(56 - n);
    QString l2;
    // Exactly 56 characters fill the first line with nothing left over, so that length also
    // belongs to this case.
    if (n < 57) {
        l2 = kFillerRecibo;
    } else {
        const QString resto = p.mid(56, 117);
        // With 80 characters of words, 24 remain and 32 of filler follow. A remainder above 56 is
        // kept, up to 117, and gets no filler; qMax is needed there because QString::left with a
        // negative count returns the whole string.
        l2 = (resto + kFillerRecibo.left(qMax(0, 56 - int(resto.size())))).trimmed();
    }
    return {l1, l2};
}

bool ImprimeReciboPagamento(TTextPageDocument &doc, FbDatabase &conexao, const TClientDataSet &propriedade,
                            const ReciboPagamento &r)
{
    const Propriedades prop(propriedade);
    // The balance after the settlement, only for a known debtor.
    std::optional<Currency> saldo;
    // Without a document number saldo stays unset, which is different from zero: the note on open
    // instalments is then left out altogether.
    if (!r.documento.trimmed().isEmpty()) {
        FbStatement st(
            conexao.readTransaction(),
            QStringLiteral("select coalesce(sum(REC_SLD), 0) from RECEBER where REC_TPC = ? and REC_INF = ?"));
        st.setParam(0, r.tipo);
        st.setParam(1, r.documento);
        st.execute();
        saldo = st.next() ? Currency::fromVariant(st.value(0)) : Currency();
    }
    QList<PagamentoRecibo> pagamentos;
    {
        // PRE_DTB, PRE_PEB and PRE_MCB select the settlement, while PRE_DTA, PRE_PER, PRE_MCX and
        // PRE_REC lead to the title paid, so one receipt can list instalments of several sales.
        // The sale is left joined, and a payment without one comes back with number 0.
        FbStatement st(conexao.readTransaction(),
                       QStringLiteral("select PRE_REC, REC_DTE, REC_DTV, REC_VLR, PRE_MUL + PRE_JUR, PRE_DES, PRE_VLP, "
                                      "coalesce(MOV_COD, 0) from RECEBERPAGTO "
                                      "join RECEBER on REC_DTA = PRE_DTA and REC_PER = PRE_PER and REC_MCX = PRE_MCX "
                                      "and REC_COD = PRE_REC "
                                      "left join MOVIMENTO on MOV_DTF = PRE_DTA and MOV_PEF = PRE_PER "
                                      "and MOV_MCF = PRE_MCX and MOV_MOT = 1 "
                                      "where PRE_DTB = ? and PRE_PEB = ? and PRE_MCB = ? "
                                      "order by PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD"));
        st.setParam(0, r.data);
        st.setParam(1, r.periodo);
        st.setParam(2, r.lancamento);
        st.execute();
        while (st.next()) {
            PagamentoRecibo p;
            p.parcela = st.value(0).toInt();
            p.emissao = st.value(1).toDate();
            p.vencimento = st.value(2).toDate();
            p.valor = Currency::fromVariant(st.value(3));
            p.acrescimos = Currency::fromVariant(st.value(4));
            p.desconto = Currency::fromVariant(st.value(5));
            p.recebido = Currency::fromVariant(st.value(6));
            p.venda = st.value(7).toInt();
            pagamentos << p;
        }
    }

    // A reference into the document, so the assignments take effect directly; they are made before
    // Abrir.
    TextPageOptions &o = doc.Opcoes();
    o.colunas = 80;
    o.linhas = 35 + int(pagamentos.size());
    o.linhasPorPolegada = 6;
    o.fontePadrao = TextFontSize::S10cpp;
    o.copias = 2;
    o.preview = false;
    o.captionSetup = QStringLiteral("RECIBO DE PAGAMENTO");
    o.captionPreview = QStringLiteral("RECIBO DE PAGAMENTO");
    doc.SelecionaImpressoraPadrao();
    doc.Abrir();
    if (!doc.Setup()) {
        doc.Descarta();
        return false;
    }
    const QString razao = prop.texto(QStringLiteral("FIL_RAZ"));
    doc.ImpF(2, 1, razao, TextFace::Negrito);
    doc.ImpD(2, 80, FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), r.agora));
    doc.Imp(3, 1, QStringLiteral("RECIBO DE PAGAMENTO"));
    doc.ImpD(5, 80, QStringLiteral(" Valor R$ ") + FormatFloat(QStringLiteral("###,###,###,##0.00;"), r.valor),
             TextFace::Negrito);
    doc.Imp(7, 1, QStringLiteral("Recebi(emos) de.: ") + r.nome.left(45));
    const QString tipo = r.tipo.trimmed();
    if (tipo == QLatin1String("CPF"))
        doc.Imp(8, 1, QStringLiteral("CPF.............: ") + MascaraCPFCNPJ(r.documento, tipo));
    else if (tipo == QLatin1String("CNPJ"))
        doc.Imp(8, 1, QStringLiteral("CPNJ............: ") + MascaraCPFCNPJ(r.documento, tipo));
    else if (tipo == QLatin1String("EX"))
        doc.Imp(8, 1, QStringLiteral("EX..............: ") + r.documento);
    const QPair<QString, QString> extenso = LinhasExtensoRecibo(ValorPorExtenso(r.valor));
    doc.Imp(10, 1, QStringLiteral("A Importancia de: ") + extenso.first);
    // The label above takes 18 characters, so column 19 puts the second line right under the start
    // of the first.
    doc.Imp(11, 19, extenso.second);
    doc.Imp(13, 1, QStringLiteral("Referente.: "));
    doc.Imp(14, 3, QStringLiteral("Venda Par Emissao  Vencimento Valor Dev.  Acrescimos    Desconto    Recebido"));
    doc.Imp(15, 3, QString(76, QLatin1Char('-')));
    const QString mascara = QStringLiteral("###,##0.00");
    int linha = 16;
    Currency valor, acrescimos, desconto, recebido;
    for (const PagamentoRecibo &p : std::as_const(pagamentos)) {
        // A payment without a sale leaves this column blank; the rest of its row is printed as
        // usual.
        if (p.venda > 0)
            doc.Imp(linha, 3, PreencherZeros(5, true, p.venda));
        doc.Imp(linha, 9, PreencherZeros(3, true, p.parcela));
        doc.Imp(linha, 13, dataCurtaRecibo(p.emissao));
        doc.Imp(linha, 22, dataCurtaRecibo(p.vencimento));
        // The totals below repeat columns 43, 55, 67 and 79, so a column moved here has to move
        // there too.
        doc.ImpD(linha, 43, FormatFloat(mascara, p.valor));
        doc.ImpD(linha, 55, FormatFloat(mascara, p.acrescimos));
        doc.ImpD(linha, 67, FormatFloat(mascara, p.desconto));
        doc.ImpD(linha, 79, FormatFloat(mascara, p.recebido));
        // The totals add up the listed rows and are independent of r.valor, the amount printed at
        // the top and in words.
        valor += p.valor;
        acrescimos += p.acrescimos;
        desconto += p.desconto;
        recebido += p.recebido;
        ++linha;
    }
    doc.Imp(linha++, 1, QString(79, QLatin1Char('-')));
    doc.ImpD(linha, 43, FormatFloat(QStringLiteral("#,###,##0.00"), valor));
    doc.ImpD(linha, 55, FormatFloat(mascara, acrescimos));
    doc.ImpD(linha, 67, FormatFloat(mascara, desconto));
    doc.ImpD(linha, 79, FormatFloat(mascara, recebido));
    linha += 2;
    const QString hoje = FormatDateTime(QStringLiteral("dd/mm/yyyy"), r.hoje);
    // Zero prints that nothing is open and a positive balance prints the amount; an unset or
    // negative one prints neither. The line advances by the same steps in each case, so the
    // signature keeps its place.
    if (saldo && saldo->isZero())
        doc.Imp(linha, 1, QStringLiteral("*Nao ha prestacoes em aberto em ") + hoje);
    else if (saldo && *saldo > Currency())
        doc.Imp(linha, 1,
                QStringLiteral("*Possui prestacoes em aberto em ") + hoje + QStringLiteral(": R$ ")
                    + FormatFloat(QStringLiteral("#,###,##0.00"), *saldo).trimmed());
    linha += 3;
    // Place and date use r.data, the date that also selects the settlement, while the balance note
    // uses r.hoje and the page head r.agora.
    doc.Imp(linha, 1,
            prop.texto(QStringLiteral("MUN_NOM")).left(35) + QLatin1Char('-') + prop.texto(QStringLiteral("MUN_EST"))
                + QStringLiteral(", ") + QString::number(r.data.day()).rightJustified(2, QLatin1Char('0'))
                + QStringLiteral(" de ") + NomeMes(r.data.month()) + QStringLiteral(" de ")
                + QString::number(r.data.year()));
    linha += 4;
    doc.Imp(linha++, 18, QString(48, QLatin1Char('-')));
    doc.Imp(linha++, 18, razao.left(40));
    // The number is reduced to its digits first, so that punctuation already stored does not mix
    // with the mask.
    doc.Imp(linha, 18,
            QStringLiteral("CPNJ: ")
                + MascaraCPFCNPJ(SomenteNumeros(prop.texto(QStringLiteral("FIL_INF"))), QStringLiteral("CNPJ")));
    doc.Fechar();
    return true;
}

// Moves the cursor of ds over its rows and leaves it on the first one, not where it stood before.
// When Setup is refused the cursor has not been touched.
bool ImprimeExtratoReceber(TTextPageDocument &doc, TClientDataSet &ds, const ExtratoReceber &e)
{
    const QString titulo = QStringLiteral("Demonstrativo Contas a Receber");
    TextPageOptions &o = doc.Opcoes();
    o.colunas = 96;
    o.linhas = 66;
    o.fontePadrao = TextFontSize::S12cpp;
    o.copias = 1;
    o.preview = true;
    o.captionSetup = titulo;
    o.captionPreview = titulo;
    doc.SelecionaImpressoraPadrao();
    doc.Abrir();
    if (!doc.Setup()) {
        doc.Descarta();
        return false;
    }
    const TextFaces comp = TextFace::Comp17;
    const QString numero = QStringLiteral("#,##0.00");
    const auto moeda = [&ds](const char *f) { return ds.FieldByName(QLatin1String(f))->AsCurrency(); };
    const auto data = [&ds](const char *f) { return ds.FieldByName(QLatin1String(f))->AsDate(); };
    // The type is padded to 5 characters so the document number starts at the same place; the
    // whole text is cut at 60.
    const QString cliente =
        (e.tipo.leftJustified(5, QLatin1Char(' ')) + MascaraCPFCNPJ(e.documento, e.tipo) + QLatin1Char(' ') + e.nome)
            .left(60);
    try {
        int pagina = 0;
        int linha = 70;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (++linha > 59) {
                // Only the second and later pages need a break; the first begins with the opened
                // document.
                if (++pagina > 1)
                    doc.Novapagina();
                ImprimeCabecalhoRDprint(doc, e.razao, 1, 95, pagina, titulo);
                doc.Imp(3, 1, QStringLiteral("Cliente.: ") + cliente);
                doc.Imp(4, 1, QString(79, QLatin1Char('-')));
                const QList<QPair<int, const char *>> titulos{
                    {1, "Emissao"}, {10, "Venda"},     {16, "Par"},   {20, "Vencimento"}, {34, "Fatura"},
                    {48, "Pago"},   {55, "Saldo Dev"}, {69, "Multa"}, {78, "Juros"},      {85, "Tot Receber"}};
                for (const auto &[coluna, texto] : titulos)
                    doc.ImpF(5, coluna, QLatin1String(texto), comp);
                linha = 6;
            }
            if (const QDate d = data("REC_DTA"); d.isValid())
                doc.ImpF(linha, 1, dataCurtaRecibo(d), comp);
            // The dataset may come without MOV_COD, so it is looked up with FindField and tested
            // for null; the other columns are used unconditionally and must exist.
            if (const TField *venda = ds.FindField(QStringLiteral("MOV_COD")); venda && venda->AsInteger() > 0)
                doc.ImpF(linha, 10, PreencherZeros(5, true, venda->AsInteger()), comp);
            doc.ImpF(linha, 16, PreencherZeros(3, true, ds.FieldByName(QStringLiteral("REC_COD"))->AsInteger()), comp);
            if (const QDate d = data("REC_DTV"); d.isValid())
                doc.ImpF(linha, 20, dataCurtaRecibo(d), comp);
            doc.ImpD(linha, 40, FormatFloat(numero, moeda("REC_VLR")), comp);
            doc.ImpD(linha, 52, FormatFloat(numero, moeda("REC_VTP")), comp);
            doc.ImpD(linha, 64, FormatFloat(numero, moeda("REC_SLD")), comp);
            doc.ImpD(linha, 74, FormatFloat(numero, moeda("MULTA")), comp);
            doc.ImpD(linha, 83, FormatFloat(numero, moeda("JURO")), comp);
            doc.ImpD(linha, 96, FormatFloat(numero, moeda("TOTALRECEBER")), comp);
        }
        if (pagina > 0) {
            doc.Imp(++linha, 1, QString(79, QLatin1Char('-')));
            ++linha;
            doc.Imp(linha, 1, QStringLiteral("Totais"));
            const QString total = QStringLiteral(",0.00");
            // These sums come ready from the caller in e.totais; nothing is added up during the
            // loop, so they agree with the rows only if both come from the same data.
            doc.ImpD(linha, 40, FormatFloat(total, e.totais.parcelas), comp);
            doc.ImpD(linha, 52, FormatFloat(total, e.totais.pago), comp);
            doc.ImpD(linha, 64, FormatFloat(total, e.totais.saldo), comp);
            doc.ImpD(linha, 74, FormatFloat(total, e.totais.multa), comp);
            doc.ImpD(linha, 83, FormatFloat(total, e.totais.juro), comp);
            doc.ImpD(linha, 96, FormatFloat(total, e.totais.totalReceber), comp);
        }
    } catch (...) {
        // The grid goes back to its first row and the half-written document is dropped.
        ds.First();
        doc.Descarta();
        // The error goes on to the caller, which keeps the false result for a refused Setup alone.
        throw;
    }
    ds.First();
    doc.Fechar();
    return true;
}
