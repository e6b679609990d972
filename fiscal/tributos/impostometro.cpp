/*
 * Builds the approximate-tax text in three steps: the branch's state is read first, then the
 * coupon's items are loaded into a list, then the table of that state gives the rates of each NCM.
 * Both queries share the connection's read transaction. Federal and state amounts are rounded item
 * by item before they are summed, and the sums are set into the text.
 */
#include "impostometro.h"

#include "ibpt.h"

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/textutils.h>
#include <platform/pdverror.h>

QString Impostometro(FbDatabase &conexao, const TClientDataSet &propriedade, TLibIBPT *tabelas,
                     const QString &NumSerie, const QString &CRO, const QString &COO, Currency, Currency)
{
    FbTransaction &tr = conexao.readTransaction();
    QString uf;
    {
        FbStatement st(tr, QStringLiteral("select MUN_EST from FILIAL left outer join MUNICIPIO on MUN_COD = FIL_MUN "
                                          "where FIL_COD = ?"));
        st.setParam(0, Propriedades(propriedade).inteiro(QStringLiteral("PRS_COD")));
        st.execute();
        if (st.next())
            uf = st.value(0).toString().trimmed();
    }
    struct Item {
        Currency total;
        QString ncm, origem;
    };
    QList<Item> itens;
    {
        FbStatement st(tr, QStringLiteral("select (R05_QTD * R05_PRU) as TOTAL, PRO_CFI, PRO_ORI from RELATORIOR05 "
                                          "left outer join PRODUTO PRO on PRO_COD = R05_PRO where R05_NFE = ? "
                                          "and R05_CRO = ? and R05_COO = ? and R05_IDC = 'N'"));
        st.setParam(0, NumSerie.left(20));
        st.setParam(1, CRO);
        st.setParam(2, COO);
        st.execute();
        while (st.next())
            itens.append({Currency::fromVariant(st.value(0)), st.value(1).toString(), st.value(2).toString().trimmed()});
    }
    // Checked before the first use of the pointer; the queries above do not need it.
    if (!tabelas)
        throw PdvError(QStringLiteral("Tabela de itens ainda não foi aberta!"));
    TPdvIBPTax &tabela = tabelas->GetTable(uf);
    Currency federal, estadual;
    for (const Item &i : std::as_const(itens)) {
        QString ex, descricao, tipo;
        double fedNac = 0, fedImp = 0, est = 0, mun = 0;
        // An NCM that the table lacks adds nothing to either sum.
        if (!tabela.Procurar(i.ncm, ex, descricao, tipo, fedNac, fedImp, est, mun, false))
            continue;
        static const QStringList nacionais = {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("4"),
                                              QStringLiteral("5")};
        // An item with no product, and so an empty origin, takes the imported rate.
        const double fed = nacionais.contains(i.origem) ? fedNac : fedImp;
        // For 9.99 at 13.45 the exact share is 1.343655, which enters the sum as 1.34.
        federal += (i.total * Currency::fromDouble(fed) / 100).roundTo(2);
        estadual += (i.total * Currency::fromDouble(est) / 100).roundTo(2);
    }
    const QString mascara = QStringLiteral("###,##0.00");
    const QString primeira = QStringLiteral("Trib aprox R$: ") + FormatFloat(mascara, federal)
                             + QStringLiteral(" Federal e ") + FormatFloat(mascara, estadual)
                             + QStringLiteral(" Estadual ");
    // A first part of 44 characters gets 4 spaces, so "Fonte: " opens the second row of 48.
    const int espaco = primeira.size() >= 50 ? 97 - int(primeira.size()) : 48 - int(primeira.size());
    return primeira + Espacos(espaco) + QStringLiteral("Fonte: ") + tabela.Fonte.leftJustified(34, QLatin1Char(' '), true)
           + tabela.ChaveArquivo();
}
