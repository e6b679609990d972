/*
 * Prints the statement of one consignment shipment, by product and size. Sql joins three kinds of
 * row (shipped, settled or returned, balance) and sorts them so that each product's balance closes
 * its block. Imprime walks that result once, starting pages by a line counter and drawing a rule
 * after each balance row. Executa wraps it with the document's life cycle: options, opening,
 * printer dialog, pages, closing.
 */
#include <sale/extratoremessa.h>

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/textpage.h>

#include <QtCore/QDate>
#include <QtCore/QStringList>

namespace {

// Repeats a column pattern for sizes 01 to 14. Every %1 in the pattern takes the number, so
// "MOI.MOI_Q%1 ETE_Q%1" gives "MOI.MOI_Q03 ETE_Q03" for size 3, a column with its alias.
QString tamanhosExtrato(const QString &padrao)
{
    QStringList l;
    for (int i = 1; i <= 14; ++i)
        l << padrao.arg(i, 2, 10, QLatin1Char('0'));
    return l.join(QStringLiteral(", "));
}

const QString kRegraExtrato = QString(135, QLatin1Char('-'));
const QString kTitulosExtrato =
    QStringLiteral("PRODUTO                         DATA     SITUACAO  CODIGO   "
                   "                                                                     TOTAL");

// Five characters per size: size 1 starts at column 59 and size 14 at 124, ending at 128. Labels
// and quantities both use it, which keeps them aligned.
int colunaTamanhoExtrato(int tamanho)
{
    return 5 * tamanho + 54;
}

} // namespace

namespace ExtratoRemessa {

// The branches of the union must list the same columns in the same order, and the result takes its
// names from the first, so the aliases stand only there. The sort goes by position: product code,
// ORDEM, name, date, movement. Reordering the columns would therefore change the sort as well.
QString Sql()
{
    const QString grade = tamanhosExtrato(QStringLiteral("GRD.GRD_G%1"));
    // Only what was sold or given back against a piece counts: a cancelled sale's item gave its
    // pieces back to the balance.
    return QStringLiteral("select 1 ORDEM, cast('REMESSA  ' as varchar(9)) SITUACAO, PRO.PRO_CCP, PRO.PRO_NOM, "
                          "MOI.MOI_DTE DATA, MOI.MOI_MOV MOVIMENTO, MOI.MOI_QTD QUANTIDADE, ")
           + grade + QStringLiteral(", ") + tamanhosExtrato(QStringLiteral("MOI.MOI_Q%1 ETE_Q%1"))
           + QStringLiteral(" from MOVIMENTOITENS MOI "
                            "join ESTOQUETERCEIROS ETE on ETE.ETE_MOI = MOI.MOI_COD "
                            "left join PRODUTO PRO on PRO.PRO_COD = MOI.MOI_PRO "
                            "left join GRADE GRD on GRD.GRD_COD = ETE.ETE_GRD "
                            "where MOI.MOI_MOV = :MOV "
                            "union all "
                            "select 2, case when BX.MOI_SIT = 'V' then 'ACERTO   ' else 'DEVOLUCAO' end, PRO.PRO_CCP, "
                            "PRO.PRO_NOM, BX.MOI_DTE, BX.MOI_MOV, BX.MOI_QTD, ")
           + grade + QStringLiteral(", ") + tamanhosExtrato(QStringLiteral("BX.MOI_Q%1"))
           + QStringLiteral(" from MOVIMENTOITENS BX "
                            "join ESTOQUETERCEIROS ETE on ETE.ETE_COD = BX.MOI_ETE "
                            "join MOVIMENTOITENS MOI on MOI.MOI_COD = ETE.ETE_MOI "
                            "left join PRODUTO PRO on PRO.PRO_COD = BX.MOI_PRO "
                            "left join GRADE GRD on GRD.GRD_COD = ETE.ETE_GRD "
                            "where MOI.MOI_MOV = :MOV and BX.MOI_SIT in ('V', 'D') "
                            "union all "
                            "select 3, 'SALDO    ', PRO.PRO_CCP, PRO.PRO_NOM, ETE.ETE_DTE, MOI.MOI_MOV, ETE.ETE_QTD, ")
           + grade + QStringLiteral(", ") + tamanhosExtrato(QStringLiteral("ETE.ETE_Q%1"))
           + QStringLiteral(" from ESTOQUETERCEIROS ETE "
                            "join MOVIMENTOITENS MOI on MOI.MOI_COD = ETE.ETE_MOI "
                            "left join PRODUTO PRO on PRO.PRO_COD = ETE.ETE_PRO "
                            "left join GRADE GRD on GRD.GRD_COD = ETE.ETE_GRD "
                            "where MOI.MOI_MOV = :MOV "
                            "order by 3, 1, 4, 5, 6");
}

void Imprime(TextReportPrinter &doc, FbDatabase &conexao, int remessa, const QString &filial)
{
    FbStatement st(conexao.readTransaction(), Sql());
    st.setParam(QStringLiteral("MOV"), remessa);
    st.execute();
    int pagina = 0;
    // Starts beyond the limit of 59 so that the first row opens page 1 through the same path as
    // later breaks. A shipment without rows prints no page at all.
    int linha = 64;
    // Only the first column of each group of fourteen is looked up; the others follow it in the
    // select, so size t is at the start plus t - 1.
    const int colGrade = st.columnIndex(QStringLiteral("GRD_G01"));
    const int colQtd = st.columnIndex(QStringLiteral("ETE_Q01"));
    while (st.next()) {
        ++linha;
        if (linha > 59) {
            ++pagina;
            if (pagina > 1)
                doc.Novapagina();
            ImprimeCabecalhoRDprint(doc, filial, 1, 135, pagina, QStringLiteral("EXTRATO DA REMESSA"));
            doc.Imp(3, 1, kRegraExtrato);
            doc.Imp(4, 1, kTitulosExtrato);
            for (int t = 1; t <= 14; ++t) {
                // The labels are those of the row that opens the page. A missing grid reads as
                // null and leaves the headings blank, and a label longer than five characters
                // keeps its last five.
                const QString rotulo = st.value(colGrade + t - 1).toString().trimmed();
                if (!rotulo.isEmpty())
                    doc.Imp(4, colunaTamanhoExtrato(t), rotulo.right(5).rightJustified(5));
            }
            linha = 5;
        }
        // The situation is padded to nine characters in the select, so comparisons need the
        // trimmed text.
        const QString situacao = st.value(QStringLiteral("SITUACAO")).toString();
        const QString sit = situacao.trimmed();
        const QDate data = st.value(QStringLiteral("DATA")).toDate();
        if (sit == QLatin1String("REMESSA")) {
            doc.Imp(linha, 1, st.value(QStringLiteral("PRO_CCP")).toString().trimmed().left(11));
            doc.Imp(linha, 13, st.value(QStringLiteral("PRO_NOM")).toString().trimmed().left(18));
        }
        // A balance row shows neither date nor movement, and only the shipment row names the
        // product, so a block reads as one entry.
        if (sit != QLatin1String("SALDO")) {
            doc.Imp(linha, 33, data.isValid() ? data.toString(QStringLiteral("dd/MM/yy")) : QString());
            doc.Imp(linha, 52, st.value(QStringLiteral("MOVIMENTO")).toString());
        }
        doc.Imp(linha, 42, situacao.left(9));
        for (int t = 1; t <= 14; ++t) {
            const Currency q = Currency::fromVariant(st.value(colQtd + t - 1));
            // Zero prints as five blanks, leaving only the sizes that have pieces visible.
            doc.Imp(linha, colunaTamanhoExtrato(t),
                    q == Currency() ? QString(5, QLatin1Char(' ')) : q.toPlainString().rightJustified(5));
        }
        doc.ImpD(linha, 137,
                 FormatFloat(QStringLiteral(",0.##"), Currency::fromVariant(st.value(QStringLiteral("QUANTIDADE")))));
        if (sit == QLatin1String("SALDO")) {
            ++linha;
            doc.Imp(linha, 1, kRegraExtrato);
        }
    }
    st.close();
}

bool Executa(TTextPageDocument &doc, FbDatabase &conexao, int remessa, const QString &filial)
{
    TextPageOptions &o = doc.Opcoes();
    o.fontePadrao = TextFontSize::S17cpp;
    o.linhas = 66;
    o.colunas = 136;
    o.preview = true;
    o.previewZoom = -1;
    o.captionSetup = QStringLiteral("Consulta Extrato da Remessa");
    o.captionPreview = QStringLiteral("Consulta Extrato da Remessa");
    doc.Abrir();
    // Once the document is open, each way out must either close or discard it. Leaving the dialog
    // discards it and returns false; an exception discards it and goes on to the caller.
    try {
        if (!doc.Setup()) {
            doc.Descarta();
            return false;
        }
        Imprime(doc, conexao, remessa, filial);
        doc.Fechar();
    } catch (...) {
        doc.Descarta();
        throw;
    }
    return true;
}

} // namespace ExtratoRemessa
