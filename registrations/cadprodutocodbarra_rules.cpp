/*
 * Builds the barcode list query of one product, reads its used sizes, proposes a size for the next
 * barcode and checks a barcode before it is saved. The product given to the constructor limits the
 * list and the sizes, while the duplicate check looks through the barcodes of all products.
 * Tamanhos() supplies the pairs that TamanhoProposto() compares with the loaded rows.
 */
#include <registrations/cadprodutocodbarra_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>

#include <QtCore/QSet>

CadProdutoCodBarraRules::CadProdutoCodBarraRules(FbDatabase &conexao, int produto)
    : m_conexao(conexao), m_produto(produto)
{
}

QString CadProdutoCodBarraRules::SQL() const
{
    // Turns the stored size position into its label column: i = 3 adds " when 3 then PRO_G03".
    QString tam = QStringLiteral("case CBA_TAM");
    for (int i = 1; i <= 14; ++i)
        tam += QStringLiteral(" when %1 then PRO_G%2").arg(i).arg(i, 2, 10, QLatin1Char('0'));
    // The coalesce gives an empty TAM both for a null label and for a position outside 1..14, and
    // the left join keeps a barcode whose product row is not found.
    return QStringLiteral("select CODIGOBARRAS.*, cast(coalesce(") + tam
        + QStringLiteral(" end, '') as varchar(5)) as TAM from CODIGOBARRAS left join PRODUTO on PRO_COD = CBA_PRO "
                         "where CBA_PRO = %1")
              .arg(m_produto);
}

QList<QPair<QString, int>> CadProdutoCodBarraRules::Tamanhos()
{
    QStringList colunas;
    for (int i = 1; i <= 14; ++i)
        colunas << QStringLiteral("PRO_G%1").arg(i, 2, 10, QLatin1Char('0'));
    FbStatement st(m_conexao.readTransaction(), QStringLiteral("select PRO_GRD, ") + colunas.join(QStringLiteral(", "))
                                                    + QStringLiteral(" from PRODUTO where PRO_COD = ?"));
    st.setParam(0, m_produto);
    st.execute();
    QList<QPair<QString, int>> r;
    // A PRO_GRD of zero or null yields no sizes, whatever the label columns hold. Blank labels are
    // skipped but positions are kept: labels "P", "", "G" give (P,1) and (G,3).
    if (st.next() && st.value(0).toInt() > 0)
        for (int i = 1; i <= 14; ++i)
            if (const QString rotulo = st.value(i).toString().trimmed(); !rotulo.isEmpty())
                r.append({rotulo, i});
    st.close();
    return r;
}

int CadProdutoCodBarraRules::TamanhoProposto(const QList<QPair<QString, int>> &tamanhos, const TClientDataSet &codigos)
{
    if (tamanhos.isEmpty())
        return 0;
    // With sizes at positions 1, 2 and 3 and loaded rows for 1 and 2, the result is 3; once 3 has
    // a row too, it falls back to 1.
    QSet<int> comCodigo;
    if (codigos.Active())
        for (int i = 0; i < codigos.viewRowCount(); ++i)
            comCodigo << codigos.valueAt(i, codigos.fieldIndex(QStringLiteral("CBA_TAM"))).toInt();
    for (const auto &t : tamanhos)
        if (!comCodigo.contains(t.second))
            return t.second;
    return tamanhos.first().second;
}

QString CadProdutoCodBarraRules::Normaliza(const QString &codigo)
{
    return codigo.trimmed().toUpper();
}

Recusa CadProdutoCodBarraRules::VerificaGravacao(const QString &codigo, bool inserindo)
{
    const QString c = Normaliza(codigo);
    if (c.isEmpty())
        return RecusaCadastro(QStringLiteral("Favor informar o código de barras!"), false, QStringLiteral("DBECodigo"));
    // The lookup is for new rows only, since a row already stored would find its own barcode and
    // be refused.
    if (!inserindo)
        return std::nullopt;
    FbStatement st(m_conexao.readTransaction(), QStringLiteral("select PRO_CCP from CODIGOBARRAS left outer join PRODUTO on "
                                                               "PRO_COD = CBA_PRO where upper(CBA_COD) = ?"));
    st.setParam(0, c);
    st.execute();
    if (!st.next())
        return std::nullopt;
    const QString produto = st.value(0).toString().trimmed();
    st.close();
    return RecusaCadastro(QStringLiteral("Codigo de Barras já cadastrado para o Produto ") + produto + QStringLiteral("!"),
                          false, QStringLiteral("DBECodigo"));
}
