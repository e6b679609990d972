/*
 * Works out interest, percentages and the ICMS rate, and builds the payment-condition line of
 * receipts. Money arrives as raw ten-thousandths; products are formed in 128-bit integers and
 * rounded once, to cents, with compound interest as the exception that goes through double. The
 * two functions that take a database read through its read transaction: one supplies the state
 * rate that GetAliquotaICMS asks for, the other fills a CondicaoPagamento and hands it to the
 * overload that writes the text.
 */
#include "calculations.h"

#include <core/fbdatabase.h>

#include <QtCore/QStringList>

#include <cmath>

namespace {

using Wide = __int128;

// num / den in whole units, half away from zero (den > 0).
qint64 roundedDiv(Wide num, Wide den)
{
    // Rounds the magnitude and puts the sign back, so both signs round alike: num -25 over den 10
    // gives (25 + 5) / 10 = 3, then -3.
    const bool negative = num < 0;
    const Wide magnitude = negative ? -num : num;
    const Wide q = (magnitude + den / 2) / den;
    return qint64(negative ? -q : q);
}

Currency cents(qint64 c)
{
    return Currency::fromRaw(c * 100);
}

} // namespace

Currency CalculaJuros(const QString &tipo, Currency valor, Currency taxa, int dias)
{
    if (tipo == QLatin1String("C")) {
        const double factor = std::pow(1.0 + taxa.toDouble() / 100.0, double(dias) / 30.0);
        return (Currency::fromDouble(valor.toDouble() * factor) - valor).roundTo(2);
    }
    // Daily rate in hundred-thousandths of a percent: taxa/30 truncated to five decimals.
    const Wide daily = Wide(taxa.raw()) * 10 / 30;
    // valor(raw/1e4) x dias x daily/1e5 / 100, in cents (1e-2).
    return cents(roundedDiv(Wide(valor.raw()) * dias * daily, Wide(1000000000)));
}

// 10.05 at 5 percent: 100500 * 50000 / 1e8 is 50.25, rounded to 50 cents.
Currency CalculaPercentual(Currency valor, Currency percentual)
{
    // raw x raw / 1e8 / 100 in units, i.e. / 1e8 in cents.
    return cents(roundedDiv(Wide(valor.raw()) * percentual.raw(), Wide(100000000)));
}

AliquotaEstadoLookup aliquotaEstadoDoBanco(FbDatabase &db)
{
    // The closure holds the connection by reference, so the connection must outlive the look-up.
    // Each call runs the query again.
    return [&db](const QString &uf) {
        FbTransaction &tr = db.readTransaction();
        FbStatement st(tr, QStringLiteral("select  EST_ICM  as ICMS from ESTADO where EST_SIG = :EST_SIG"));
        st.setParam(QStringLiteral("EST_SIG"), uf);
        st.execute();
        Currency rate;
        if (st.next() && !st.isNull(0)) {
            const QVariant v = st.value(0);
            rate = v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>()
                                                                    : Currency::fromDouble(v.toDouble());
        }
        st.close();
        return rate;
    };
}

Currency GetAliquotaICMS(const QString &ufOrigem, const QString &ufDestino, const QString &origemCST,
                         const QString &naoUsado, const QString &importado,
                         const AliquotaEstadoLookup &aliquotaEstado)
{
    Q_UNUSED(naoUsado);
    if (ufOrigem == QLatin1String("EX") || ufDestino == QLatin1String("EX"))
        return Currency(0);
    if (ufOrigem != ufDestino) {
        static const QString importedOrigins = QStringLiteral("1238");
        static const QStringList importedCst = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
                                                QStringLiteral("70"), QStringLiteral("90")};
        // The first character is the origin and the next two the CST: "100" reads as origin 1 with
        // CST 00. The empty test comes first because at(0) needs a character.
        if (!origemCST.isEmpty() && importedOrigins.contains(origemCST.at(0))
            && importedCst.contains(origemCST.mid(1, 2)) && importado == QLatin1String("S"))
            return Currency(4);
        static const QStringList southAndSoutheast = {QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("PR"),
                                                      QStringLiteral("SP"), QStringLiteral("RJ"), QStringLiteral("MG")};
        // SP to BA gives 7, while SP to RJ and BA to SP both fall through to 12.
        if (southAndSoutheast.contains(ufOrigem) && !southAndSoutheast.contains(ufDestino))
            return Currency(7);
        return Currency(12);
    }
    return aliquotaEstado ? aliquotaEstado(ufOrigem) : Currency(0);
}

QString TextoCondicaoPagamento(const CondicaoPagamento &condicao)
{
    int n = condicao.parcelas;
    if (condicao.tipo == QLatin1String("F")) {
        n = 0;
        // Days 30, 60 and zeros count as two instalments, whatever parcelas says.
        for (int d : condicao.dias) {
            if (d > 0)
                ++n;
        }
    }
    if (n == 0)
        return QString();
    return QStringLiteral("\rVenda em ") + QString::number(n) + QStringLiteral(" vez")
        + (n >= 2 ? QStringLiteral("es") : QString()) + QLatin1Char('\n');
}

QString TextoCondicaoPagamento(FbDatabase &db, int codigo)
{
    FbTransaction &tr = db.readTransaction();
    FbStatement st(tr, QStringLiteral("select * from CONDICAOPAGTO where CDP_COD = :CDP_COD"));
    st.setParam(QStringLiteral("CDP_COD"), codigo);
    st.execute();
    if (!st.next())
        return QString();
    CondicaoPagamento c;
    c.tipo = st.value(QStringLiteral("CDP_TIP")).toString();
    c.parcelas = st.value(QStringLiteral("CDP_NRP")).toInt();
    for (int i = 0; i < 12; ++i) {
        const int column = st.columnIndex(QStringLiteral("CDP_C%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        c.dias[i] = column >= 0 ? st.value(column).toInt() : 0;
    }
    st.close();
    return TextoCondicaoPagamento(c);
}
