#include <fiscal/ecf/ecfrelprodutos_rules.h>

#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/gridhelpers.h>

#include <QtCore/QDateTime>

#include <cmath>

namespace {

// Money truncated to cents.
Currency trunca(double v)
{
    return Currency::fromDouble(std::trunc(v * 100.0 + (v >= 0 ? 1e-7 : -1e-7)) / 100.0);
}

} // namespace

QStringList VendasPorEcf::Impressoras()
{
    QStringList lista;
    FbStatement st(m_conexao.readTransaction(), QStringLiteral("select R02_NFE from RELATORIOR02 group by R02_NFE"));
    st.execute();
    while (st.next())
        lista << st.value(0).toString();
    return lista;
}

void VendasPorEcf::RateiaCupom(QList<ItemCupomEcf> &itens, Currency subtotal, Currency desconto, Currency acrescimo)
{
    const double pDesc = subtotal.toDouble() > 0 ? desconto.toDouble() * 100.0 / subtotal.toDouble() : 0;
    const double pAcr = subtotal.toDouble() > 0 ? acrescimo.toDouble() * 100.0 / subtotal.toDouble() : 0;
    int maior = -1, menor = -1;
    Currency vMaior;
    Currency vMenor = Currency::fromDouble(999999999.99);
    Currency somaDesc, somaAcr;
    for (int i = 0; i < itens.size(); ++i) {
        ItemCupomEcf &it = itens[i];
        const Currency base = trunca(it.quantidade.toDouble() * it.unitario.toDouble());
        if (base > vMaior) {
            vMaior = base;
            maior = i;
        }
        if (base < vMenor) {
            vMenor = base;
            menor = i;
        }
        const Currency d = trunca(base.toDouble() * pDesc / 100.0);
        const Currency a = trunca(base.toDouble() * pAcr / 100.0);
        somaDesc += d;
        somaAcr += a;
        it.base = base - d + a;
    }
    if (maior >= 0 && desconto != somaDesc)
        itens[maior].base = itens[maior].base - (desconto - somaDesc);
    if (menor >= 0 && acrescimo != somaAcr)
        itens[menor].base = itens[menor].base + (acrescimo - somaAcr);
}

QList<LinhaVendaEcf> VendasPorEcf::MontaDiario(const QString &serie20, const QDate &inicio, const QDate &fim)
{
    const QString serie = serie20.left(20);
    FbTransaction &t = m_conexao.readTransaction();
    struct Reducao {
        QDate dtm;
        int cro;
        int cooInicial;
        int cooFinal;
    };
    QList<Reducao> reducoes;
    {
        // The day's first coupon by the date index, not the key walked from the printer's first.
        FbStatement st(
            t,
            QStringLiteral("select R02_DTM, R02_CRO, R02_COO, "
                           "(select A.R02_COO from RELATORIOR02 A where A.R02_NFE = R.R02_NFE and "
                           "A.R02_CRZ = R.R02_CRZ - 1), "
                           "(select min(R04_COO) from RELATORIOR04 where R04_NFE = R.R02_NFE and R04_DTE = R.R02_DTM "
                           "PLAN (RELATORIOR04 INDEX (IDX_R04_DTE))) "
                           "from RELATORIOR02 R where R02_NFE = ? and R02_DTM between ? and ? "
                           "order by R02_NFE, R02_DTM"));
        st.setParam(0, serie);
        st.setParam(1, inicio);
        st.setParam(2, fim);
        st.execute();
        while (st.next()) {
            const int inicial = st.isNull(3) ? st.value(4).toInt() : st.value(3).toInt() + 1;
            reducoes.append({st.value(0).toDate(), st.value(1).toInt(), inicial, st.value(2).toInt()});
        }
    }
    QList<LinhaVendaEcf> diario;
    auto lanca = [&](const QDate &dtm, const QList<ItemCupomEcf> &itens) {
        for (const ItemCupomEcf &it : itens) {
            bool achou = false;
            for (LinhaVendaEcf &l : diario) {
                if (l.situacao == it.situacao && l.produto == it.produto && l.data == dtm) {
                    l.quantidade += it.quantidade;
                    l.valor += it.base;
                    achou = true;
                    break;
                }
            }
            if (!achou)
                diario.append({dtm, it.situacao, it.produto, it.quantidade, it.base, it.terceiros, it.descricao});
        }
    };
    FbStatement st(t, QStringLiteral(
                          "select R05_COO, R05_CRO, R05_ITE, PRO_CCP, PRO_NOM, PRO_TER, R05_CTP, R05_QTD, R05_PRU, "
                          "R04_STD, R04_DST, R04_AST from RELATORIOR05 left join PRODUTO on PRO_COD = R05_PRO "
                          "left join RELATORIOR04 on R04_NFE = R05_NFE and R04_COO = R05_COO and R04_CRO = R05_CRO "
                          "where R05_NFE = ? and R05_COO between ? and ? and R05_CRO = ? and R04_NFE = ? and "
                          "R04_IDC = 'N' and R05_IDC = 'N' order by R05_COO, R05_ITE"));
    for (const Reducao &z : reducoes) {
        st.setParam(0, serie);
        st.setParam(1, z.cooInicial);
        st.setParam(2, z.cooFinal);
        st.setParam(3, z.cro);
        st.setParam(4, serie);
        st.execute();
        QList<ItemCupomEcf> itens;
        int coo = -1, cro = -1;
        Currency std_, dst, ast;
        auto fecha = [&] {
            if (itens.isEmpty())
                return;
            RateiaCupom(itens, std_, dst, ast);
            lanca(z.dtm, itens);
            itens.clear();
        };
        while (st.next()) {
            if (st.value(0).toInt() != coo || st.value(1).toInt() != cro) {
                fecha();
                coo = st.value(0).toInt();
                cro = st.value(1).toInt();
                std_ = st.value(9).value<Currency>();
                dst = st.value(10).value<Currency>();
                ast = st.value(11).value<Currency>();
            }
            ItemCupomEcf it;
            it.item = st.value(2).toInt();
            it.produto = st.value(3).toString();
            it.descricao = st.value(4).toString();
            it.terceiros = st.value(5).toString();
            const QString ctp = st.value(6).toString().trimmed();
            it.situacao = ctp.size() == 7 ? ctp.mid(2, 5) : st.value(6).toString();
            it.quantidade = st.value(7).value<Currency>();
            it.unitario = st.value(8).value<Currency>();
            itens.append(it);
        }
        fecha();
    }
    return diario;
}

void VendasPorEcf::Imprime(TextReportPrinter &doc, const QList<LinhaVendaEcf> &linhas, const QString &loja,
                           const QString &serie, const QDate &inicio, const QDate &fim, const QString &mascaraProduto)
{
    const QString regua(79, QLatin1Char('-'));
    int linha = 66;
    int pagina = 1;
    bool impresso = false;
    QDate atual;
    Currency qtdDia, vlrDia;
    auto cabecalho = [&] {
        if (impresso)
            doc.Novapagina();
        impresso = true;
        ImprimeCabecalhoRDprint(doc, loja, 1, 79, pagina, QStringLiteral("Vendas por ECF"));
        ++pagina;
        doc.Imp(3, 1, QStringLiteral("ECF: ") + serie);
        doc.ImpD(3, 79,
                 QStringLiteral("Periodo.: ") + inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
                     fim.toString(QStringLiteral("dd/MM/yyyy")));
        doc.Imp(4, 1, regua);
        linha = 4;
    };
    auto totalDia = [&] {
        doc.Imp(++linha, 1, regua);
        ++linha;
        doc.Imp(linha, 1, QStringLiteral("Total do Dia"));
        doc.ImpD(linha, 68, FormatFloat(QStringLiteral(",0"), qtdDia));
        doc.ImpD(linha, 80, FormatFloat(QStringLiteral(",0.00"), vlrDia));
        ++linha;
    };
    for (const LinhaVendaEcf &l : linhas) {
        if (linha > 62)
            cabecalho();
        if (l.data != atual) {
            if (atual.isValid())
                totalDia();
            if (linha > 62)
                cabecalho();
            qtdDia = Currency();
            vlrDia = Currency();
            atual = l.data;
            doc.Imp(++linha, 1, QStringLiteral("Movimento: ") + l.data.toString(QStringLiteral("dd/MM/yyyy")));
            doc.Imp(++linha, 1,
                    QStringLiteral("Codigo        Descricao                           Prod.  Quantidade       Total"));
        }
        ++linha;
        doc.Imp(linha, 1, mascaraProduto.isEmpty() ? l.produto : MaskApply(mascaraProduto, l.produto, QLatin1Char(' ')));
        doc.Imp(linha, 15, l.descricao);
        doc.Imp(linha, 51, l.terceiros == QLatin1String("S") ? QStringLiteral("T") : QStringLiteral("P"));
        doc.ImpD(linha, 68, FormatFloat(QStringLiteral("0.##"), l.quantidade));
        doc.ImpD(linha, 80, FormatFloat(QStringLiteral(",0.00"), l.valor));
        qtdDia += Currency::fromDouble(std::round(l.quantidade.toDouble()));
        vlrDia += l.valor;
    }
    if (impresso && atual.isValid())
        totalDia();
}
