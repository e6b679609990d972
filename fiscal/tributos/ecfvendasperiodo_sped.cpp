/*
 * Builds the whole SPED file in memory, block by block in file order, and hands it back as bytes.
 * Gera resets the counters and runs the Registro_ methods, which read the database and the working
 * tables and send their fields through linha; that one place checks the line against the layout of
 * the period's month, counts it and appends it. The registers of block C also add their ICMS to
 * the debits and credits that block E settles, and block 9 reports the counts, so the order of the
 * blocks cannot change. Warnings gather in m_ocorrencias; an item that cannot be valued drops the
 * file.
 */
#include <fiscal/tributos/ecfvendasperiodo_sped.h>

#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/textutils.h>
#include <platform/pdverror.h>

#include <QtCore/QVariant>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// The zeros after the point set the decimals written: two for amounts and rates, three or five for
// quantities, four or six for unit amounts.
const QString kSpedValor = QStringLiteral("#############0.00;");
const QString kSpedAliquota = QStringLiteral("##0.00;");
const QString kSpedQtd3 = QStringLiteral("#############0.000;");
const QString kSpedQtd5 = QStringLiteral("#############0.00000;");
const QString kSpedUnit4 = QStringLiteral("#############0.0000;");
const QString kSpedUnit6 = QStringLiteral("#############0.000000;");

QString spedValor(Currency v)
{
    return FormatFloat(kSpedValor, v);
}
QString spedAliq(Currency v)
{
    return FormatFloat(kSpedAliquota, v);
}
// Day, month and year without separators: 5 March 2024 gives "05032024". An invalid or null date
// gives an empty field, which the layout check accepts for every type.
QString spedData(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString();
}
QString spedData(const QVariant &v)
{
    return v.isNull() ? QString() : spedData(v.toDate());
}
QString spedTexto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}
Currency spedMoeda(const QVariant &v)
{
    return Currency::fromVariant(v);
}

// The whole-number value of a text, 0 when it is not one.
qint64 spedInteiro(const QVariant &v)
{
    // "S/N" or "12A" gives 0, and callers use that to leave a field empty.
    bool ok = false;
    const qint64 n = spedTexto(v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Exact fixed-point products and quotients: raw values carry four decimals.
qint64 spedDivCorta(__int128 n, __int128 d)
{
    // Cuts toward zero. The 128-bit operands hold the product of two raw values without overflow,
    // which 64 bits would not.
    return qint64(n / d);
}
qint64 spedDivArredonda(__int128 n, __int128 d)
{
    // With the sign moved to the numerator, half the divisor can be added before the division.
    // Halves go away from zero: 5 / 2 gives 3 and -5 / 2 gives -3.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return qint64(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
}
Currency spedCentavos(qint64 centavos)
{
    // A raw value counts ten-thousandths, so 900 cents become 90000, which is 9.00.
    return Currency::fromRaw(centavos * 100);
}
// a × b / 100, cut or rounded to cents.
Currency spedPctCorta(Currency a, Currency b)
{
    // Two raw values multiplied carry eight decimals, and the percentage's division by 100 cancels
    // the step to cents, so the divisor is 10^8. For 50.00 at 18.00: 500000 × 180000 / 100000000 =
    // 900 cents, or 9.00.
    return spedCentavos(spedDivCorta(__int128(a.raw()) * b.raw(), 100000000));
}
Currency spedPctArredonda(Currency a, Currency b)
{
    return spedCentavos(spedDivArredonda(__int128(a.raw()) * b.raw(), 100000000));
}
// a × b rounded to cents.
Currency spedProdutoArredonda(Currency a, Currency b)
{
    // No percentage here, so the divisor is 10^6: 2.5000 × 3.3330 is 25000 × 33330 / 1000000 =
    // 833.25, rounded to 833 cents, or 8.33.
    return spedCentavos(spedDivArredonda(__int128(a.raw()) * b.raw(), 1000000));
}
// a / b cut to cents; b is not zero.
Currency spedDivideCorta(Currency a, Currency b)
{
    // The four decimals of both raw values cancel out, and the factor 100 leaves cents: 10.00 / 3
    // gives 333 cents, or 3.33. The caller must rule out a zero divisor first, as cupomC405 does.
    return spedCentavos(spedDivCorta(__int128(a.raw()) * 100, b.raw()));
}

// The ICMS of a summary line into the settlement: outgoing operations (CFOP 5, 6, 7) are debits,
// incoming ones (1, 2, 3) credits.
void spedApura(const QString &cfop, Currency icms, Currency &debitos, Currency &creditos)
{
    // A blank CFOP has no first character to read, so it becomes a null one; like a CFOP with
    // another first digit, it goes to neither side.
    const QChar c = cfop.trimmed().isEmpty() ? QChar() : cfop.trimmed().at(0);
    if (c == QLatin1Char('5') || c == QLatin1Char('6') || c == QLatin1Char('7'))
        debitos += icms;
    else if (c == QLatin1Char('1') || c == QLatin1Char('2') || c == QLatin1Char('3'))
        creditos += icms;
}

// A printer totalizer as C420 names it and as the day's items are summed under it: "01T1800"
// gives "T1800"; "F01", "F1" and "F01" followed by blanks all give "F1" (likewise I and N).
QString spedTotalizador(const QString &codigo)
{
    // Seven characters mean a two-character prefix before the totalizer, and the prefix is dropped
    // whatever letter follows.
    const QString c = codigo.trimmed();
    if (c.size() == 7)
        return c.mid(2, 5);
    // Going through a number drops leading zeros, so the printer's spelling and the item's meet
    // under one key. Text after the letter that is not a number throws EConvertError, and nothing
    // in this unit catches it. Other codes, such as "T1800", come back trimmed and otherwise
    // unchanged.
    if (c.startsWith(QLatin1Char('F')) || c.startsWith(QLatin1Char('I')) || c.startsWith(QLatin1Char('N'))) {
        bool ok = false;
        const int n = c.mid(1, 5).trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c.mid(1, 5).trimmed()));
        return c.left(1) + QString::number(n);
    }
    return c;
}

} // namespace

// The tables are shared with the caller, not owned. CDSProduto must be filled by GravaProdutos
// before Gera runs, since blocks 0 and H only read it; CDSItens and CDSResumo are emptied and
// refilled here for each note.
SpedEfd::SpedEfd(FbDatabase &conexao, const TClientDataSet &propriedade, VendasPeriodoTabelas &tabelas)
    : m_conexao(conexao), m_propriedade(propriedade), m_tabelas(tabelas)
{
}

// The table runs from the newest month to the oldest and the first entry not after `mes` wins, so
// a new entry must keep that order. Months compare as text, which works because they have six
// digits. "201208" stops at 201207 and gives "006"; "202403" stops at 202001 and gives 14 + 4,
// "018"; a month before 201101 gives "003".
QString SpedEfd::CodVer(const QString &mes)
{
    // The layout version of each year (2012 changed in July); from 2020 one more each January.
    static const std::pair<const char *, int> versoes[] = {
        {"202001", 14}, {"201901", 13}, {"201801", 12}, {"201701", 11}, {"201601", 10}, {"201501", 9},
        {"201401", 8},  {"201301", 7},  {"201207", 6},  {"201201", 5},  {"201101", 4}};
    for (const auto &[desde, versao] : versoes)
        if (mes >= QLatin1String(desde)) {
            const int anos = versao == 14 ? mes.left(4).toInt() - 2020 : 0;
            return QString::number(versao + anos).rightJustified(3, QLatin1Char('0'));
        }
    return QStringLiteral("003");
}

// One letter for each field after the register code: N digits, D an eight-digit date, M a
// six-digit month, V an amount with a decimal comma, C free text. The middle column is the first
// month a shape holds. When a register gains a field it needs a new row here and the same month
// test where the line is built; with just one of the two, linha reports a wrong field count.
const QList<SpedLeiaute> &SpedEfd::Leiaute()
{
    static const QList<SpedLeiaute> tabela = {
        {"0000", "000000", "NNDDCNNCCNCCCN"},
        {"0001", "000000", "N"},
        {"0005", "000000", "CNCCCCNNC"},
        {"0100", "000000", "CNCNNCCCCNNCN"},
        {"0150", "000000", "CCNNNCNCCCCC"},
        {"0190", "000000", "CC"},
        {"0200", "000000", "CCCCCNNCNCV"},
        {"0200", "201701", "CCCCCNNCNCVN"},
        {"0990", "000000", "N"},
        {"B001", "201901", "N"},
        {"B990", "201901", "N"},
        {"C001", "000000", "N"},
        {"C100", "000000", "NNCCNCNNDDVNVVVNVVVVVVVVVVVV"},
        {"C140", "000000", "NNCCNV"},
        {"C141", "000000", "NDV"},
        {"C170", "000000", "NCCVCVVNNNCVVVVVVNCCVVVNVVVVVNVVVVVC"},
        {"C170", "201901", "NCCVCVVNNNCVVVVVVNCCVVVNVVVVVNVVVVVCV"},
        {"C190", "000000", "NNVVVVVVVVC"},
        {"C300", "000000", "CCCNNDVVVC"},
        {"C310", "000000", "N"},
        {"C320", "000000", "NNVVVVVC"},
        {"C321", "000000", "CVCVVVVVV"},
        {"C400", "000000", "CCCN"},
        {"C405", "000000", "DNNNVV"},
        {"C420", "000000", "CVNC"},
        {"C425", "000000", "CVCVVV"},
        {"C460", "000000", "CNNDVVVNC"},
        {"C470", "000000", "CVVCVNNVVV"},
        {"C490", "000000", "NNVVVVC"},
        {"C990", "000000", "N"},
        {"D001", "000000", "N"},
        {"D990", "000000", "N"},
        {"E001", "000000", "N"},
        {"E100", "000000", "DD"},
        {"E110", "000000", "VVVVVVVVVVVVVV"},
        {"E116", "000000", "CVDCCCCCM"},
        {"E990", "000000", "N"},
        {"G001", "201101", "N"},
        {"G990", "201101", "N"},
        {"H001", "000000", "N"},
        {"H005", "000000", "DV"},
        {"H005", "201207", "DVN"},
        {"H010", "000000", "CCVVVNCCCV"},
        {"H990", "000000", "N"},
        {"K001", "201601", "N"},
        {"K990", "201601", "N"},
        {"1001", "000000", "N"},
        {"1010", "201101", "CCCCCCCCC"},
        {"1010", "201901", "CCCCCCCCCCCC"},
        {"1010", "202001", "CCCCCCCCCCCCC"},
        {"1990", "000000", "N"},
        {"9001", "000000", "N"},
        {"9900", "000000", "CN"},
        {"9990", "000000", "N"},
        {"9999", "000000", "N"},
    };
    return tabela;
}

namespace {

// The shape of `registro` in force in month `mes`; null when the register is not in it.
const char *spedCamposDoMes(const QString &registro, const QString &mes)
{
    // Keeps the latest row that has already begun, so the order of a register's rows does not
    // matter. "0200" has 11 fields in 201612 and 12 from 201701 on; "B001" in 201812 finds no row
    // and gives null.
    const char *campos = nullptr;
    QLatin1String desde("");
    for (const SpedLeiaute &l : SpedEfd::Leiaute())
        if (registro == QLatin1String(l.registro) && mes >= QLatin1String(l.desde) && QLatin1String(l.desde) >= desde) {
            campos = l.campos;
            desde = QLatin1String(l.desde);
        }
    return campos;
}

bool spedSoDigitos(const QString &v)
{
    for (QChar c : v)
        if (!c.isDigit())
            return false;
    return true;
}

bool spedCampoConfere(QChar tipo, const QString &v)
{
    // An empty field passes for every type, so this check does not notice a missing value.
    if (v.isEmpty())
        return true;
    switch (tipo.unicode()) {
    case 'N': return spedSoDigitos(v);
    case 'D': return v.size() == 8 && spedSoDigitos(v);
    case 'M': return v.size() == 6 && spedSoDigitos(v);
    // An optional minus sign, digits, and at most one comma with digits on both sides. "-12,50"
    // and "12" pass; ",50", "12," and "12.50" do not.
    case 'V': {
        const QString n = v.startsWith(QLatin1Char('-')) ? v.mid(1) : v;
        const qsizetype virgula = n.indexOf(QLatin1Char(','));
        if (virgula == 0)
            return false;
        return virgula < 0
                   ? spedSoDigitos(n)
                   : spedSoDigitos(n.left(virgula)) && spedSoDigitos(n.mid(virgula + 1)) && virgula < n.size() - 1;
    }
    default: return true;
    }
}

// Returns the first disagreement with the layout, or an empty text when the line fits. The
// register code counts as field 1, so messages add one to the field counts, and campos.at(0) is
// reported as field 2.
QString spedConfere(const QString &registro, const QStringList &campos, const QString &mes)
{
    const char *forma = spedCamposDoMes(registro, mes);
    if (!forma)
        return QStringLiteral("registro %1 não existe no leiaute de %2").arg(registro, mes);
    const int esperado = int(qstrlen(forma));
    if (campos.size() != esperado)
        return QStringLiteral("registro %1 com %2 campos, o leiaute pede %3")
            .arg(registro)
            .arg(campos.size() + 1)
            .arg(esperado + 1);
    for (int i = 0; i < esperado; ++i)
        if (!spedCampoConfere(QLatin1Char(forma[i]), campos.at(i)))
            return QStringLiteral("registro %1, campo %2 \"%3\" fora do tipo %4")
                .arg(registro)
                .arg(i + 2)
                .arg(campos.at(i))
                .arg(QLatin1Char(forma[i]));
    return {};
}

} // namespace

// Checks a finished line without its line break: the text must end in a bar, so a trailing CR LF
// is refused. "|0990|25|" loses its outer bars, splits into "0990" and "25", and goes through the
// same check that linha applies.
QString SpedEfd::ConfereLinha(const QString &linha, const QString &mes)
{
    if (linha.size() < 3 || !linha.startsWith(QLatin1Char('|')) || !linha.endsWith(QLatin1Char('|')))
        return QStringLiteral("linha sem as barras das pontas: %1").arg(linha);
    QStringList campos = linha.mid(1, linha.size() - 2).split(QLatin1Char('|'));
    const QString registro = campos.takeFirst();
    return spedConfere(registro, campos, mes);
}

// Compares with the month in which the period ends, as text in the form yyyyMM. Gera sets m_mes
// before any register is written.
bool SpedEfd::aPartirDe(const char *mes) const
{
    return m_mes >= QLatin1String(mes);
}

// Each line of the file passes through here, which keeps the counts of blocks 9 true. The 9999
// line stands outside the blocks and is left out of m_regBloco, but it still counts in m_regTotal
// and m_conta.
void SpedEfd::linha(const QString &registro, const QStringList &campos)
{
    if (registro != QLatin1String("9999"))
        ++m_regBloco;
    ++m_regTotal;
    ++m_conta[registro];
    // A line the layout of the month refuses is our fault: the shop must see it before the
    // accountant's validator does.
    if (const QString erro = spedConfere(registro, campos, m_mes); !erro.isEmpty()) {
        qWarning("SPED: %s", qPrintable(erro));
        m_ocorrencias << QStringLiteral("Leiaute: ") + erro + QLatin1Char('.');
    }
    QString l = QLatin1Char('|') + registro + QLatin1Char('|');
    // Works on a copy of each value. The layout check above has already seen the original, so a
    // bar in a digits field is reported, while one in free text just turns into a space.
    for (QString c : campos) {
        // A bar, a line break or another control character inside a value would break the
        // file's layout.
        for (QChar &ch : c)
            if (ch == QLatin1Char('|') || ch.unicode() < 0x20 || ch.unicode() == 0x7f)
                ch = QLatin1Char(' ');
        l += c + QLatin1Char('|');
    }
    l += QStringLiteral("\r\n");
    // One byte for each character: text outside Latin-1 does not survive this conversion.
    m_dados += l.toLatin1();
}

// The layout month comes from the end of the period: one from 15 December 2018 to 14 January 2019
// is written with the rules of 201901. All the counters and totals are reset first, because the
// object may run more than once and a leftover count or debit would get into the new file.
Result<QByteArray> SpedEfd::Gera(const ParametrosSped &p)
{
    m_p = p;
    m_mes = p.fim.toString(QStringLiteral("yyyyMM"));
    m_dados.clear();
    m_conta.clear();
    m_ocorrencias.clear();
    m_tributos.clear();
    // Makes the next look-up read the products again, so that a new run sees changes made since
    // the last one.
    m_tributosLidos = false;
    m_regBloco = 0;
    m_regTotal = 0;
    m_debitos = Currency();
    m_creditos = Currency();
    bloco0();
    blocoB();
    inicioBloco();
    linha(QStringLiteral("C001"), {QStringLiteral("0")});
    Registro_C100();
    Registro_C300();
    // The message returned is the last occurrence, so whatever makes Registro_C400 return false
    // must add its reason to the list just before. The half-built data is dropped.
    if (!Registro_C400()) {
        m_dados.clear();
        return Failure(m_ocorrencias.last());
    }
    linha(QStringLiteral("C990"), {QString::number(m_regBloco + 1)});
    // Comes after block C because block E settles the debits and credits gathered there, and block
    // 9 counts the lines of all the blocks before it.
    blocosDaH9();
    return m_dados;
}

void SpedEfd::bloco0()
{
    inicioBloco();
    Registro_0000();
    linha(QStringLiteral("0001"), {QStringLiteral("0")});
    Registro_0005();
    Registro_0100();
    Registro_0150();
    Registro_0190();
    Registro_0200();
    // The closing line counts itself, hence the one added; the other closing lines do the same.
    linha(QStringLiteral("0990"), {QString::number(m_regBloco + 1)});
}

void SpedEfd::Registro_0000()
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select F.FIL_RAZ, F.FIL_INF, M.MUN_EST, F.FIL_INE, M.MUN_IBG, F.FIL_INM, F.FIL_ISF "
                                  "from FILIAL F left outer join MUNICIPIO M on M.MUN_COD = F.FIL_MUN "
                                  "where F.FIL_COD = ?"));
    st.setParam(0, Propriedades(m_propriedade).inteiro(QStringLiteral("PRS_COD")));
    st.execute();
    // With no branch row the line is still written, with the branch's fields empty and the CNPJ as
    // fourteen zeros. A CNPJ that lost its leading zero gets it back from the padding.
    const bool achou = st.next();
    const auto c = [&](int i) { return achou ? spedTexto(st.value(i)) : QString(); };
    // The digits of the CNPJ, however it was typed.
    const QString cnpj = SomenteNumeros(c(1));
    // The A or B written here must match the coupon detail below: profile A writes C460 and C470
    // for each coupon, profile B writes C425 by product.
    linha(QStringLiteral("0000"), {CodVer(m_mes), QStringLiteral("0"), spedData(m_p.inicio), spedData(m_p.fim), c(0),
                                   cnpj.rightJustified(14, QLatin1Char('0')), QString(), c(2), c(3), c(4), c(5), c(6),
                                   m_p.perfilA ? QStringLiteral("A") : QStringLiteral("B"), QStringLiteral("1")});
}

void SpedEfd::Registro_0005()
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select F.FIL_NMF, F.FIL_CEP, F.FIL_END, F.FIL_NRO, F.FIL_CPL, F.FIL_BAI, F.FIL_FON, "
                                  "F.FIL_DDD, F.FIL_DDF, F.FIL_FAX, F.FIL_EMA from FILIAL F where F.FIL_COD = ?"));
    st.setParam(0, Propriedades(m_propriedade).inteiro(QStringLiteral("PRS_COD")));
    st.execute();
    const bool achou = st.next();
    const auto c = [&](int i) { return achou ? spedTexto(st.value(i)) : QString(); };
    // The area code and the number are padded separately to two and eight digits. An empty number
    // gives an empty field, not a row of zeros after the area code.
    const auto fone = [&](int ddd, int numero) {
        if (c(numero).isEmpty())
            return QString();
        return PreencherZeros(2, true, spedInteiro(SomenteNumeros(c(ddd))))
               + PreencherZeros(8, true, spedInteiro(SomenteNumeros(c(numero))));
    };
    // A house number that does not read as a whole number above zero, such as "S/N", is left
    // empty.
    linha(QStringLiteral("0005"), {c(0), SomenteNumeros(c(1)), c(2), spedInteiro(c(3)) < 1 ? QString() : c(3).trimmed(),
                                   c(4), c(5), fone(7, 6), fone(8, 9), c(10)});
}

// The accountant's data comes from the parameters; the database gives just the municipality's
// code. When no municipality is found the field stays empty and the line is still written.
void SpedEfd::Registro_0100()
{
    QString codMun;
    {
        FbStatement st(m_conexao.readTransaction(), QStringLiteral("select MUN_IBG from MUNICIPIO where MUN_COD = ?"));
        st.setParam(0, spedInteiro(m_p.municipio));
        st.execute();
        if (st.next())
            codMun = spedTexto(st.value(0));
    }
    linha(QStringLiteral("0100"), {m_p.contador, m_p.cpf, m_p.crc, QString(), QString(), QString(), QString(),
                                   QString(), QString(), QString(), QString(), m_p.email, codMun});
}

// Each customer of the period's notes once, whatever number of notes name him: the grouping takes
// the place of a duplicate check. Cancelled notes are left out, and C100 writes those with an
// empty participant. A customer without a country takes the one registered under code 1.
void SpedEfd::Registro_0150()
{
    m_conta[QStringLiteral("0150")] = 0;
    FbStatement st(
        m_conexao.readTransaction(),
        QStringLiteral(
            "select C.CLI_TIP, C.CLI_INF, C.CLI_RAZ, P.PAI_IBG, C.CLI_INE, M.MUN_IBG, C.CLI_ISF, M.MUN_EST, C.CLI_END, "
            "C.CLI_BAI, C.CLI_NRO, C.CLI_ICM from NOTAFISCAL N "
            "left join DOCUMENTOFISCAL D on D.DOF_COD = N.NFS_DOF "
            "left join CLIENTE C on C.CLI_TIP = N.NFS_TPC and C.CLI_INF = N.NFS_INC "
            "left join MUNICIPIO M on M.MUN_COD = C.CLI_MUN "
            "left join PAIS P on P.PAI_COD = coalesce(C.CLI_PAS, 1) "
            "where (N.NFS_SEN in ('S', 'T', 'R', 'V') or (N.NFS_SEN = 'E' and N.NFS_DOP = 'S')) and N.NFS_SIT = 'A' "
            "and N.NFS_DOF is not null and "
            "(D.DOF_MOD in ('01', '1B', '04') or (D.DOF_MOD = '55' and N.NFS_STS = '3')) and "
            "N.NFS_DTE between ? and ? "
            "group by C.CLI_TIP, C.CLI_INF, C.CLI_RAZ, P.PAI_IBG, C.CLI_INE, M.MUN_IBG, C.CLI_ISF, M.MUN_EST, "
            "C.CLI_END, C.CLI_BAI, C.CLI_NRO, C.CLI_ICM"));
    st.setParam(0, m_p.inicio);
    st.setParam(1, m_p.fim);
    st.execute();
    while (st.next()) {
        const auto c = [&](int i) { return spedTexto(st.value(i)); };
        const QString tipo = c(0).trimmed();
        const QString paisIbge = c(3);
        // The first field, type plus number, is the key by which C100 names the participant, so a
        // change to its form here needs the same change there. CNPJ and CPF fill separate fields,
        // and the state registration goes out just for customers whose CLI_ICM is 'S'.
        linha(QStringLiteral("0150"),
              {tipo + c(1).trimmed(), c(2).trimmed(), PreencherZeros(5, true, spedInteiro(paisIbge)),
               tipo == QLatin1String("CNPJ") ? SomenteNumeros(c(1)) : QString(),
               tipo == QLatin1String("CPF") ? SomenteNumeros(c(1)) : QString(),
               c(11) == QLatin1String("S") ? SomenteNumeros(c(4)).trimmed() : QString(),
               c(7) == QLatin1String("EX") ? QStringLiteral("9999999") : c(5), c(6), c(8).trimmed(),
               spedInteiro(c(10)) > 0 ? c(10) : QString(), QString(), c(9).trimmed()});
        if (c(8).trimmed().isEmpty())
            m_ocorrencias << c(2) + QStringLiteral(" - endereço não informado.");
        // A customer in state EX already got 9999999 in the line, so the check looks at the
        // registered municipality and is limited to country code 1058.
        if (spedInteiro(paisIbge) == 1058 && c(5).isEmpty())
            m_ocorrencias << c(2) + QStringLiteral(" - código do município não informado.");
    }
}

void SpedEfd::Registro_0190()
{
    m_conta[QStringLiteral("0190")] = 0;
    QStringList unidades;
    for (const VendasPeriodoProduto &pr : m_tabelas.CDSProduto)
        unidades << pr.PRO_UND;
    // std::unique drops only neighbours that are equal, so the sort has to come first. UN, KG, UN
    // becomes KG, UN.
    std::sort(unidades.begin(), unidades.end());
    unidades.erase(std::unique(unidades.begin(), unidades.end()), unidades.end());
    for (const QString &u : unidades)
        linha(QStringLiteral("0190"), {u, u.trimmed() + QLatin1Char('.')});
}

void SpedEfd::Registro_0200()
{
    m_conta[QStringLiteral("0200")] = 0;
    QList<VendasPeriodoProduto> lista = m_tabelas.CDSProduto;
    // The table comes in the database's order, which may differ from the order of QString's
    // comparison. The sort is done on a copy, and products with equal codes keep their order.
    std::stable_sort(lista.begin(), lista.end(), [](const VendasPeriodoProduto &a, const VendasPeriodoProduto &b) {
        return a.PRO_CCP < b.PRO_CCP;
    });
    for (const VendasPeriodoProduto &pr : lista) {
        // NCM and CEST by their digits, however they were typed; a code of another length is left out.
        const QString ncm = SomenteNumeros(pr.PRO_CFI);
        const QString cest = SomenteNumeros(pr.PRO_CES);
        QStringList campos = {pr.PRO_CCP,
                              pr.PRO_NOM.trimmed(),
                              QString(),
                              QString(),
                              pr.PRO_UND.trimmed(),
                              pr.PRO_TER == QLatin1String("S") ? QStringLiteral("00") : QStringLiteral("04"),
                              ncm.size() == 8 ? ncm : QString(),
                              QString(),
                              ncm.left(2),
                              QString(),
                              spedAliq(pr.PRO_ICM)};
        // The CEST field exists from 201701 on, the month of the longer "0200" row in Leiaute;
        // adding it earlier would make the line one field too long. A CEST without exactly seven
        // digits goes out empty.
        if (aPartirDe("201701"))
            campos << (cest.size() == 7 ? cest : QString());
        linha(QStringLiteral("0200"), campos);
    }
}

void SpedEfd::blocoB()
{
    // The ISS block of the Federal District's taxpayers; any other shop opens and closes it empty.
    if (!aPartirDe("201901"))
        return;
    inicioBloco();
    linha(QStringLiteral("B001"), {QStringLiteral("1")});
    linha(QStringLiteral("B990"), {QString::number(m_regBloco + 1)});
}

namespace {

// One note's header, used for C100 and for C300, which fills fewer fields. `situacao` holds a
// single digit; C100 puts a zero before it.
struct SpedNota {
    QString modelo, serie, subSerie, numero, situacao, chave, participante, formaPagto, tipoFrete;
    bool entrada = false; // the shop's own entry note (a return's)
    qint64 codigo = 0;
    QDate emissao, entradaSaida;
    Currency total, baseIcms, valorIcms, baseSt, valorSt, valorIpi;
};

} // namespace

void SpedEfd::Registro_C100()
{
    for (const char *r : {"C100", "C140", "C141", "C170", "C190"})
        m_conta[QLatin1String(r)] = 0;
    QList<SpedNota> notas;
    {
        // For model 55 the statuses 1, 2 and 6 are left out, and so is a null status, because SQL
        // does not count null as outside the list. The case expression works out the payment form:
        // no instalment gives 2, a single one with NFS_CEN 'S' gives 0, and the rest give 1, the
        // value that later asks for C140.
        FbStatement st(
            m_conexao.readTransaction(),
            QStringLiteral(
                "select D.DOF_MOD, D.DOF_SER, D.DOF_SUB, N.NFS_NRO, N.NFS_COD, N.NFS_SIT, N.NFS_STS, N.NFS_FIN, "
                "N.NFS_CHA, N.NFS_DTE, N.NFS_DTS, N.NFS_TPC, N.NFS_INC, "
                "case when N.NFS_NRP = 0 then '2' when N.NFS_NRP = 1 and N.NFS_CEN = 'S' then '0' else '1' end, "
                "N.NFS_FPC, N.NFS_TON, N.NFS_BAS, N.NFS_ICM, N.NFS_SBA, N.NFS_SIC, N.NFS_VIP, N.NFS_SEN "
                "from NOTAFISCAL N left join DOCUMENTOFISCAL D on D.DOF_COD = N.NFS_DOF "
                // The exits, and the entry notes the shop issues itself (a return's), whose ICMS
                // is a credit of the period: the validator expects every document of the shop.
                "where (N.NFS_SEN in ('S', 'T', 'R', 'V') or (N.NFS_SEN = 'E' and N.NFS_DOP = 'S')) "
                "and N.NFS_DTE between ? and ? and N.NFS_DOF is not null "
                "and (D.DOF_MOD in ('01', '1B', '04') or (D.DOF_MOD = '55' and N.NFS_STS not in ('1', '2', '6'))) "
                "order by N.NFS_COD"));
        st.setParam(0, m_p.inicio);
        st.setParam(1, m_p.fim);
        st.execute();
        while (st.next()) {
            const auto c = [&](int i) { return spedTexto(st.value(i)); };
            SpedNota n;
            n.modelo = c(0);
            n.serie = c(1);
            n.subSerie = c(2);
            n.numero = c(3);
            n.codigo = st.value(4).toLongLong();
            if (n.modelo != QLatin1String("55")) {
                n.situacao = c(5) == QLatin1String("A") ? QStringLiteral("0") : QStringLiteral("2");
            } else {
                // Model 55 goes by its status, not by NFS_SIT: 7 becomes 04, 4 becomes 02, 5 stays
                // 05. Status 3 with NFS_FIN other than 1 or 4 becomes 06, and what remains is 00.
                // Other models know just 00 and 02.
                const QString sts = c(6);
                n.situacao = sts == QLatin1String("7")                                   ? QStringLiteral("4")
                             : sts == QLatin1String("4")                                 ? QStringLiteral("2")
                             : sts == QLatin1String("5")                                 ? QStringLiteral("5")
                             // A complementary or adjusting note; a return (4) is a regular document.
                             : (sts == QLatin1String("3") && c(7) != QLatin1String("1") && c(7) != QLatin1String("4"))
                                 ? QStringLiteral("6")
                                                                                         : QStringLiteral("0");
            }
            n.chave = c(8);
            n.emissao = st.value(9).toDate();
            n.entradaSaida = st.value(10).toDate();
            n.participante = c(11) + c(12);
            n.formaPagto = c(13);
            n.tipoFrete = c(14);
            n.total = spedMoeda(st.value(15));
            n.baseIcms = spedMoeda(st.value(16));
            n.valorIcms = spedMoeda(st.value(17));
            n.baseSt = spedMoeda(st.value(18));
            n.valorSt = spedMoeda(st.value(19));
            n.valorIpi = spedMoeda(st.value(20));
            n.entrada = c(21).trimmed() == QLatin1String("E");
            notas << n;
        }
    }
    using T = VendasPeriodoTabelas::Total;
    // Soma has no value for a note without items; the line then carries a zero amount.
    const auto total = [this](T t) { return spedValor(m_tabelas.Soma(t).value_or(Currency())); };
    for (const SpedNota &n : notas) {
        // Emptied for each note, so that the totals and the C170 and C190 lines below cover this
        // note alone.
        m_tabelas.Esvazia();
        m_tabelas.GravaItens(n.codigo);
        const bool cancelada = n.situacao == QLatin1String("2") || n.situacao == QLatin1String("3")
                               || n.situacao == QLatin1String("4") || n.situacao == QLatin1String("5");
        QStringList campos = {n.entrada ? QStringLiteral("0") : QStringLiteral("1"),
                              QStringLiteral("0"),
                              n.participante,
                              n.modelo,
                              QLatin1Char('0') + n.situacao,
                              n.serie,
                              n.numero,
                              n.chave};
        // A cancelled note keeps its model, series, number and key; the participant and the fields
        // from 10 to 29 go out empty. The loop adds 20 blanks to the 8 fields above, the 28 that
        // the layout asks for.
        if (cancelada) {
            campos[2].clear();
            for (int i = 10; i <= 29; ++i)
                campos << QString();
        } else {
            const QString frete = n.tipoFrete == QLatin1String("1")   ? QStringLiteral("0")
                                  : n.tipoFrete == QLatin1String("2") ? QStringLiteral("1")
                                  : n.tipoFrete == QLatin1String("3") ? QStringLiteral("2")
                                                                      : QStringLiteral("9");
            // The exit date of a regular note is left out when it falls after the period: issued
            // on 31 January and shipped on 2 February, a January file shows the issue date alone.
            const bool saidaDepois =
                n.situacao == QLatin1String("0") && n.entradaSaida.isValid() && n.entradaSaida > m_p.fim;
            campos << spedData(n.emissao) << (saidaDepois ? QString() : spedData(n.entradaSaida)) << spedValor(n.total)
                   << n.formaPagto << total(T::Desconto) << spedValor(Currency()) << total(T::Mercadorias) << frete
                   << total(T::Frete) << total(T::Seguro) << total(T::Despesa) << spedValor(n.baseIcms)
                   << spedValor(n.valorIcms) << spedValor(n.baseSt) << spedValor(n.valorSt) << spedValor(n.valorIpi)
                   << total(T::Pis) << total(T::Cofins) << total(T::PisST) << total(T::CofinsST);
        }
        linha(QStringLiteral("C100"), campos);
        if (cancelada)
            continue;
        const bool nfe = n.modelo == QLatin1String("55");
        if (nfe && n.chave.trimmed().isEmpty())
            m_ocorrencias << QStringLiteral("NFE ") + n.numero + QStringLiteral(" - chave não informada.");
        // Instalments are written for model 01 with payment form 1. Model 55 gets no C170 item
        // lines, but each note that is not cancelled gets its C190 summary, which also feeds the
        // settlement.
        if (n.modelo == QLatin1String("01") && n.formaPagto == QLatin1String("1"))
            Registro_C140(n.codigo);
        if (!nfe) {
            if (m_tabelas.CDSItens.isEmpty())
                m_ocorrencias << QStringLiteral("NF ") + n.numero + QStringLiteral(" - itens não cadastrados.");
            Registro_C170();
        }
        // The letter tells an entry note from an exit with the same number in the warnings; the
        // C190 lines do not carry it.
        Registro_C190(n.numero + (n.entrada ? QStringLiteral(" E") : QStringLiteral(" S")), n.baseIcms, n.valorIcms);
    }
}

void SpedEfd::Registro_C140(qint64 codigo)
{
    FbStatement st(
        m_conexao.readTransaction(),
        QStringLiteral("select N.NFS_NRO, N.NFS_TON, P.NFP_NRO, P.NFP_DTV, P.NFP_VLR from NOTAFISCALPARCELAS P "
                       "left join NOTAFISCAL N on N.NFS_COD = P.NFP_NFS where P.NFP_NFS = ? "
                       "order by P.NFP_NRO"));
    st.setParam(0, codigo);
    st.execute();
    // Gathered first because C140 states their count and must stand before the C141 lines. A note
    // without instalments gets neither register.
    QList<QStringList> parcelas;
    QString numero;
    Currency total;
    while (st.next()) {
        numero = spedTexto(st.value(0));
        total = spedMoeda(st.value(1));
        parcelas << QStringList{spedTexto(st.value(2)), spedData(st.value(3)), spedValor(spedMoeda(st.value(4)))};
    }
    if (parcelas.isEmpty())
        return;
    linha(QStringLiteral("C140"), {QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("  "), numero,
                                   QString::number(parcelas.size()), spedValor(total)});
    for (const QStringList &p : parcelas)
        linha(QStringLiteral("C141"), p);
}

void SpedEfd::Registro_C170()
{
    int n = 0;
    for (const VendasPeriodoItem &i : m_tabelas.CDSItens) {
        // Numbered from 1 in table order. The field count has to follow the "C170" rows in
        // Leiaute: 36 here and one more from 201901 on. PIS and COFINS add the normal and the ST
        // value, of which GravaItens fills just one, so the sum is the item's value.
        QStringList campos = {QString::number(++n),
                              i.COD_ITEM,
                              QString(),
                              FormatFloat(kSpedQtd5, i.QTD),
                              i.UNID,
                              spedValor(i.VL_ITEM),
                              spedValor(i.VL_DESC),
                              i.IND_MOV == QLatin1String("S") ? QStringLiteral("0") : QStringLiteral("1"),
                              i.CST_ICMS,
                              i.CFOP,
                              QString(),
                              spedValor(i.VL_BC_ICMS),
                              spedAliq(i.ALIQ_ICMS),
                              spedValor(i.VL_ICMS),
                              spedValor(i.VL_BC_ICMS_ST),
                              spedAliq(i.ALIQ_ST),
                              spedValor(i.VL_ICMS_ST),
                              i.IND_APUR,
                              i.CST_IPI,
                              QString(),
                              spedValor(i.VL_BC_IPI),
                              spedAliq(i.ALIQ_IPI),
                              spedValor(i.VL_IPI),
                              i.CST_PIS,
                              spedValor(i.VL_BC_PIS),
                              spedAliq(i.ALIQ_PIS),
                              FormatFloat(kSpedQtd3, i.QUANT_BC_PIS),
                              FormatFloat(kSpedUnit4, i.ALIQ_PIS_RS),
                              spedValor(i.VL_PIS + i.VL_PIS_ST),
                              i.CST_COFINS,
                              spedValor(i.VL_BC_COFINS),
                              spedAliq(i.ALIQ_COFINS),
                              FormatFloat(kSpedQtd3, i.QUANT_BC_COFINS),
                              FormatFloat(kSpedUnit4, i.ALIQ_COFINS_RS),
                              spedValor(i.VL_COFINS + i.VL_COFINS_ST),
                              QString()};
        if (aPartirDe("201901"))
            campos << spedValor(Currency());
        linha(QStringLiteral("C170"), campos);
    }
}

void SpedEfd::Registro_C190(const QString &nota, Currency baseIcms, Currency valorIcms)
{
    Currency somaBase, somaIcms;
    for (const VendasPeriodoResumo &r : m_tabelas.CDSResumo) {
        somaBase += r.VL_BC_ICMS;
        somaIcms += r.VL_ICMS;
        const QString cst = r.CST_ICMS.right(2);
        // Codes ending in 20 or 70 are expected to carry a base reduction; without one the user is
        // warned and the line goes out as it is.
        if (r.VL_RED_BC <= Currency() && (cst == QLatin1String("20") || cst == QLatin1String("70")))
            m_ocorrencias << QStringLiteral("Nota ") + nota + QStringLiteral(" Para CST ") + cst
                                 + QStringLiteral(" informar a redução da base de cálculo.");
        const bool tributado = r.ALIQ_ICMS > Currency();
        // Worked out again from the summed base, not added up from the items: two items of 10.03
        // at 18.00 rounded one by one give 1.81 + 1.81 = 3.62, while 20.06 gives 3.61. The same
        // value goes to the line and to the settlement, so E110 agrees with the C190 lines.
        const Currency icms = spedPctArredonda(r.VL_BC_ICMS, r.ALIQ_ICMS);
        spedApura(r.CFOP, icms, m_debitos, m_creditos);
        linha(QStringLiteral("C190"),
              {r.CST_ICMS, r.CFOP, spedAliq(r.ALIQ_ICMS), spedValor(r.VL_OPR),
               spedValor(tributado ? r.VL_BC_ICMS : Currency()), spedValor(icms), spedValor(r.VL_BC_ICMS_ST),
               spedValor(r.VL_ICMS_ST), spedValor(r.VL_RED_BC > Currency() ? r.VL_RED_BC : Currency()),
               spedValor(r.VL_IPI), QString()});
    }
    // Compares the stored item values, not the ICMS worked out again above, with the note's own
    // header. A difference of one cent is enough for the warning.
    if (somaBase != baseIcms || somaIcms != valorIcms)
        m_ocorrencias << QStringLiteral("Nota ") + nota
                             + QStringLiteral(" Base/Valor do Icms dos itens difere dos totalizadores da nota.");
}

// The notes of model 02. Each gets a line of its own, so the first and last number of the range
// are the same. The items are loaded before the line because its PIS and COFINS come from their
// sums.
void SpedEfd::Registro_C300()
{
    for (const char *r : {"C300", "C310", "C320", "C321"})
        m_conta[QLatin1String(r)] = 0;
    QList<SpedNota> notas;
    {
        FbStatement st(m_conexao.readTransaction(),
                       QStringLiteral("select D.DOF_MOD, D.DOF_SER, D.DOF_SUB, N.NFS_NRO, N.NFS_COD, N.NFS_SIT, "
                                      "N.NFS_DTE, N.NFS_TON, N.NFS_BAS, N.NFS_ICM from NOTAFISCAL N "
                                      "left join DOCUMENTOFISCAL D on D.DOF_COD = N.NFS_DOF "
                                      "where N.NFS_DTE between ? and ? and N.NFS_DOF is not null and D.DOF_MOD = '02' "
                                      "order by D.DOF_MOD, D.DOF_SER, D.DOF_SUB, N.NFS_NRO, N.NFS_COD"));
        st.setParam(0, m_p.inicio);
        st.setParam(1, m_p.fim);
        st.execute();
        while (st.next()) {
            SpedNota n;
            n.modelo = spedTexto(st.value(0));
            n.serie = spedTexto(st.value(1));
            n.subSerie = spedTexto(st.value(2));
            n.numero = spedTexto(st.value(3));
            n.codigo = st.value(4).toLongLong();
            n.situacao = spedTexto(st.value(5)) == QLatin1String("A") ? QStringLiteral("0") : QStringLiteral("2");
            n.emissao = st.value(6).toDate();
            n.total = spedMoeda(st.value(7));
            notas << n;
        }
    }
    using T = VendasPeriodoTabelas::Total;
    for (const SpedNota &n : notas) {
        m_tabelas.Esvazia();
        m_tabelas.GravaItens(n.codigo);
        linha(QStringLiteral("C300"), {n.modelo, n.serie, n.subSerie, n.numero, n.numero, spedData(n.emissao),
                                       spedValor(n.total), spedValor(m_tabelas.Soma(T::Pis).value_or(Currency())),
                                       spedValor(m_tabelas.Soma(T::Cofins).value_or(Currency())), QString()});
        // The number is written without leading zeros: "000123" gives "123".
        if (n.situacao == QLatin1String("2"))
            linha(QStringLiteral("C310"), {QString::number(spedInteiro(n.numero))});
        Registro_C320();
    }
}

void SpedEfd::Registro_C320()
{
    for (const VendasPeriodoResumo &r : m_tabelas.CDSResumo) {
        // Unlike C190, the ICMS is the sum of the items' stored values; the line and the
        // settlement get the same amount.
        spedApura(r.CFOP, r.VL_ICMS, m_debitos, m_creditos);
        // The next to last field is the part of the operation outside the base: 100.00 with a base
        // of 60.00 gives 40.00. A base equal to or above the operation gives zero, never a
        // negative amount.
        linha(QStringLiteral("C320"),
              {r.CST_ICMS, r.CFOP, spedAliq(r.ALIQ_ICMS), spedValor(r.VL_OPR), spedValor(r.VL_BC_ICMS),
               spedValor(r.VL_ICMS), spedValor(r.VL_BC_ICMS < r.VL_OPR ? r.VL_OPR - r.VL_BC_ICMS : Currency()),
               QString()});
        // The test uses the three fields by which GravaItens grouped the summary, so each item is
        // listed under exactly one C320 line. A change to that grouping must be repeated here.
        for (const VendasPeriodoItem &i : m_tabelas.CDSItens)
            if (i.CST_ICMS == r.CST_ICMS && i.CFOP == r.CFOP && i.ALIQ_ICMS == r.ALIQ_ICMS)
                linha(QStringLiteral("C321"),
                      {i.COD_ITEM, FormatFloat(kSpedQtd3, i.QTD), i.UNID, spedValor(i.VL_ITEM - i.VL_DESC),
                       spedValor(i.VL_DESC), spedValor(i.VL_BC_ICMS), spedValor(i.VL_ICMS), spedValor(i.VL_PIS),
                       spedValor(i.VL_COFINS)});
    }
}

// `base` is the item's total after its share of the coupon's discount and surcharge; vlItem and
// vlIcms are derived from it and must be worked out again when it changes. `aliquota` is a
// percentage, 18.00 and not 0.18.
struct SpedEfd::SpedItemCupom {
    QString produto, situacao, terceiros, origem, serie, ctp, unidade;
    int item = 0;
    Currency qtd, preco, base, aliquota, vlItem, vlIcms;
};

// Opened by cupomC405 and filled by acumulaItemC405, which adds to the totals item by item.
struct SpedEfd::SpedCupom {
    QString codSit, cpfCnpj, nome;
    int coo = 0;
    QDate data;
    Currency vlDoc, vlPis, vlCofins;
};

// `coo` ties the item to its coupon when C460 lists the day.
struct SpedEfd::SpedItemC470 {
    int coo = 0;
    QString produto, unidade, cst, cfop;
    Currency qtd, vlItem, aliquota, vlPis, vlCofins;
};

// One product's quantity and value in a day under one totalizer, the source of a C425 line.
struct SpedEfd::SpedDiario {
    QString totalizador, produto, unidade;
    Currency quantidade, valor;
};

// A coupon item of the reduction, read with its coupon's header.
struct SpedEfd::LinhaC405 {
    SpedItemCupom item;
    int coo = 0, cro = 0;
    QString idcItem, idcCupom, cpfCnpj, nome;
    Currency desconto, acrescimo, subtotal;
    QDate data;
};

// What a reduction's coupons add up to, for the registers written after them.
struct SpedEfd::DiaC405 {
    QList<SpedCupom> cupons;
    QList<SpedItemC470> itensCupom;
    QList<SpedDiario> diario;
    QHash<QString, int> diarioPorChave;
    QList<VendasPeriodoResumo> resumo;
};

bool SpedEfd::Registro_C400()
{
    for (const char *r : {"C400", "C405", "C420", "C425", "C460", "C470", "C490"})
        m_conta[QLatin1String(r)] = 0;
    FbTransaction &t = m_conexao.readTransaction();
    QList<Reducao> reducoes;
    {
        // The day's first coupon by the date index: the engine would rather walk the key in
        // coupon order from the printer's first coupon, for every Z.
        FbStatement st(t, QStringLiteral("select A.R02_NFE, A.R02_DTM, A.R02_CRZ, A.R02_CRO, A.R02_VBD, A.R02_VGT, "
                                         "A.R02_COO, (select B.R02_COO from RELATORIOR02 B where B.R02_NFE = A.R02_NFE "
                                         "and B.R02_CRZ = A.R02_CRZ - 1), (select min(C.R04_COO) from RELATORIOR04 C "
                                         "where C.R04_NFE = A.R02_NFE and C.R04_DTE = A.R02_DTM "
                                         "PLAN (C INDEX (IDX_R04_DTE))) "
                                         "from RELATORIOR02 A where A.R02_NFE = ? and A.R02_DTM between ? and ? "
                                         "order by A.R02_NFE, A.R02_DTM, A.R02_CRZ"));
        st.setParam(0, m_p.serieEcf);
        st.setParam(1, m_p.inicio);
        st.setParam(2, m_p.fim);
        st.execute();
        while (st.next()) {
            Reducao r;
            r.serie = spedTexto(st.value(0)).left(20);
            r.data = st.value(1).toDate();
            r.crz = st.value(2).toInt();
            r.cro = st.value(3).toInt();
            r.vendaBruta = spedMoeda(st.value(4));
            r.grandeTotal = spedMoeda(st.value(5));
            r.cooFinal = st.value(6).toInt();
            // With the previous reduction closed at coupon 500, this one starts at 501. The day's
            // first coupon is used when that reduction is not recorded, as for a printer's first
            // one.
            r.cooInicial = st.value(7).isNull() ? st.value(8).toInt() : st.value(7).toInt() + 1;
            reducoes << r;
        }
    }
    QString serieAtual;
    for (const Reducao &z : reducoes) {
        // The printer's line is written when the serial changes, so it stands once above its
        // reductions; the query's order by serial is what makes this work.
        if (z.serie != serieAtual) {
            serieAtual = z.serie;
            const QString p2 = z.serie.left(2);
            const QString modelo = p2 == QLatin1String("BE")   ? QStringLiteral("BEMATECH")
                                   : p2 == QLatin1String("UR") ? QStringLiteral("URANO")
                                   : p2 == QLatin1String("EL") ? QStringLiteral("ELGIN")
                                   : p2 == QLatin1String("DA") ? QStringLiteral("DARUMA")
                                                               : QStringLiteral("MODELO");
            linha(QStringLiteral("C400"), {QStringLiteral("2D"), modelo, z.serie, QStringLiteral("1")});
        }
        // Stops at the first reduction that fails. The lines already written are of no concern
        // here, since Gera then throws the data away.
        if (!Registro_C405(z))
            return false;
    }
    return true;
}

void SpedEfd::leProdutos()
{
    // Every product read in one statement at the first look-up of the run: a month's coupons
    // name thousands of products, and a join would look each one up again for every item.
    if (m_tributosLidos)
        return;
    // A flag and not a test for empty maps, so a shop without products is also read just once.
    m_tributosLidos = true;
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select P.PRO_CCP, T.TPC_PIS, T.TPC_CFS, P.PRO_COD, P.PRO_ORI, P.PRO_TER, P.PRO_UND "
                                  "from PRODUTO P left join TRIBUTACAO T on T.TPC_COD = P.PRO_TPC"));
    st.execute();
    while (st.next()) {
        const QString ccp = spedTexto(st.value(0));
        // When two products share a code, the rates of the first one read stay. The map below goes
        // by PRO_COD, the key that coupon items store.
        if (!m_tributos.contains(ccp))
            m_tributos.insert(ccp, std::make_pair(spedMoeda(st.value(1)), spedMoeda(st.value(2))));
        m_produtosCupom.insert(st.value(3).toLongLong(), {ccp, spedTexto(st.value(4)), spedTexto(st.value(5)),
                                                           spedTexto(st.value(6))});
    }
}

// No value when the code is not among the products; C425 then writes zero PIS and COFINS.
std::optional<std::pair<Currency, Currency>> SpedEfd::tributo(const QString &codigo)
{
    leProdutos();
    const auto it = m_tributos.constFind(codigo);
    return it == m_tributos.constEnd() ? std::nullopt : *it;
}

bool SpedEfd::Registro_C405(const Reducao &z)
{
    FbTransaction &t = m_conexao.readTransaction();
    // With PRS_CFNF 'S', acumulaItemC405 may turn the default 5101 into 5102 for products marked
    // as third-party.
    const bool cfnf = Propriedades(m_propriedade).texto(QStringLiteral("PRS_CFNF")).trimmed() == QLatin1String("S");
    const QString serieTela = m_p.serieEcf.left(20);
    // The printer's own grand total only; a missing one is reported, never made up.
    if (z.grandeTotal == Currency())
        m_ocorrencias << QStringLiteral("ECF ") + z.serie + QStringLiteral(" CRZ ") + QString::number(z.crz)
                             + QStringLiteral(" - grande total não informado.");
    linha(QStringLiteral("C405"), {spedData(z.data), QString::number(z.cro), QString::number(z.crz),
                                   QString::number(z.cooFinal), spedValor(z.grandeTotal), spedValor(z.vendaBruta)});

    // Gathers this reduction alone. Its totals are used up by the three calls at the end, so one
    // day never runs into the next.
    DiaC405 dia;
    const QList<LinhaC405> linhas = linhasC405(t, z, serieTela);
    // Cuts the list into coupons, from `inicio` up to but not including `fim`. It relies on the
    // query's order: coupons 10, 10, 11 give the ranges 0 to 2 and 2 to 3, while unsorted lines
    // would split a coupon into several.
    for (int inicio = 0; inicio < linhas.size();) {
        int fim = inicio;
        while (fim < linhas.size() && linhas.at(fim).coo == linhas.at(inicio).coo
               && linhas.at(fim).cro == linhas.at(inicio).cro)
            ++fim;
        if (!cupomC405(linhas, inicio, fim, cfnf, dia))
            return false;
        inicio = fim;
    }
    // Runs after the last coupon, because the lines by product and the summary need the whole day,
    // and in this order, the one in which the registers stand under C405.
    Registro_C420(t, z, dia.diario);
    Registro_C460(dia);
    Registro_C490(dia.resumo);
    return true;
}

QList<SpedEfd::LinhaC405> SpedEfd::linhasC405(FbTransaction &t, const Reducao &z, const QString &serieTela)
{
    QList<LinhaC405> linhas;
    // Fills m_produtosCupom, which the loop below reads directly and not through tributo.
    leProdutos();
    // The day's coupons by the key, each with its items, sorted: walked in item order through
    // the items' key, every item would fetch its coupon again.
    FbStatement st(t,
                   QStringLiteral("select I.R05_QTD, I.R05_PRU, I.R05_CTP, I.R05_COO, I.R05_CRO, I.R05_ITE, I.R05_PRO, "
                                  "I.R05_IDC, C.R04_IDC, C.R04_DST, C.R04_AST, C.R04_STD, C.R04_DTE, C.R04_INC, "
                                  "C.R04_NOM, I.R05_NFE from RELATORIOR04 C join RELATORIOR05 I on "
                                  "I.R05_NFE = C.R04_NFE and I.R05_COO = C.R04_COO and I.R05_CRO = C.R04_CRO "
                                  "where I.R05_NFE = ? and C.R04_COO between ? and ? and C.R04_CRO = ? and "
                                  "C.R04_NFE = ? PLAN SORT (JOIN (C INDEX (PK_R04_COO), I INDEX (FK_R05_R04))) "
                                  "order by I.R05_COO, I.R05_ITE"));
    st.setParam(0, z.serie);
    st.setParam(1, z.cooInicial);
    st.setParam(2, z.cooFinal);
    st.setParam(3, z.cro);
    st.setParam(4, serieTela);
    st.execute();
    // Stands in for an item whose product is no longer registered: the code is empty and the unit
    // becomes UN. Declared outside the loop because `produto` may refer to it.
    const ProdutoCupom semProduto;
    while (st.next()) {
        const auto p = m_produtosCupom.constFind(st.value(6).toLongLong());
        const ProdutoCupom &produto = p == m_produtosCupom.constEnd() ? semProduto : *p;
        LinhaC405 l;
        l.item.qtd = spedMoeda(st.value(0));
        l.item.preco = spedMoeda(st.value(1));
        l.item.ctp = spedTexto(st.value(2));
        l.coo = st.value(3).toInt();
        l.cro = st.value(4).toInt();
        l.item.item = st.value(5).toInt();
        l.item.produto = produto.ccp;
        l.item.origem = produto.origem.trimmed();
        l.item.terceiros = produto.terceiros;
        l.idcItem = spedTexto(st.value(7));
        l.idcCupom = spedTexto(st.value(8));
        l.desconto = spedMoeda(st.value(9));
        l.acrescimo = spedMoeda(st.value(10));
        l.subtotal = spedMoeda(st.value(11));
        l.data = st.value(12).toDate();
        l.cpfCnpj = spedTexto(st.value(13));
        l.nome = spedTexto(st.value(14));
        l.item.serie = spedTexto(st.value(15));
        // The unit as block 0 lists it, so the item's unit is one of its 0190 lines.
        l.item.unidade = produto.unidade.left(3);
        if (l.item.unidade.isEmpty())
            l.item.unidade = QStringLiteral("UN");
        linhas << l;
    }
    return linhas;
}

// One coupon's items valued, its discount and surcharge shared among them; false when an item
// cannot be valued.
bool SpedEfd::cupomC405(const QList<LinhaC405> &linhas, int inicio, int fim, bool cfnf, DiaC405 &dia)
{
    QList<SpedCupom> &cupons = dia.cupons;
    const LinhaC405 &cab = linhas.at(inicio);
    // Pushed before any item is looked at, so a cancelled coupon is listed too, with status 02,
    // although its items are skipped below. acumulaItemC405 relies on this coupon being the last
    // in the list.
    if (m_p.perfilA) {
        SpedCupom c;
        c.codSit = cab.idcCupom == QLatin1String("S") ? QStringLiteral("02") : QStringLiteral("00");
        c.coo = cab.coo;
        c.data = cab.data;
        c.cpfCnpj = cab.cpfCnpj;
        c.nome = cab.nome;
        cupons << c;
    }
    // The coupon's discount and surcharge as percentages of its subtotal: 10.00 on 200.00 gives 5.
    // Without a subtotal both stay zero, and the corrections after the loop put the whole amount
    // on one item.
    double pctDesconto = 0, pctAcrescimo = 0;
    if (cab.subtotal > Currency()) {
        pctDesconto = cab.desconto.toDouble() * 100 / cab.subtotal.toDouble();
        if (pctDesconto > 99.99)
            pctDesconto = 100;
        pctAcrescimo = cab.acrescimo.toDouble() * 100 / cab.subtotal.toDouble();
    }
    QList<SpedItemCupom> itens;
    Currency somaDesconto, somaAcrescimo;
    // The search for the smallest starts above ordinary values, the search for the largest at
    // zero. When no base is above zero `maior` stays -1, and the test before the correction keeps
    // it from being used as an index.
    Currency maiorBase, menorBase = Currency::fromString(QStringLiteral("999999999.99"));
    int maior = -1, menor = -1;
    // Derives the unit value and the ICMS from the current base, and has to run again after a
    // change to it: a base of 10.00, quantity 3 and rate 18.00 give 3.33 and 1.80. A zero quantity
    // would divide by zero, so it adds the message that Gera returns and gives false.
    const auto valoriza = [&](SpedItemCupom &i) {
        if (i.qtd == Currency()) {
            m_ocorrencias << QStringLiteral("Cupom ") + QString::number(cab.coo) + QStringLiteral(" item ")
                                 + QString::number(i.item) + QStringLiteral(" - quantidade zero.");
            return false;
        }
        i.vlItem = spedDivideCorta(i.base, i.qtd);
        i.vlIcms = spedPctCorta(i.base, i.aliquota);
        return true;
    };
    for (int k = inicio; k < fim; ++k) {
        const LinhaC405 &l = linhas.at(k);
        // Cancelled coupons and cancelled items take no part in the sums.
        if (l.idcCupom != QLatin1String("N") || l.idcItem != QLatin1String("N"))
            continue;
        SpedItemCupom i = l.item;
        i.base = (i.qtd * i.preco).truncTo(2);
        const QString ctp = i.ctp.trimmed();
        // "01T1800" gives "T1800"; shorter codes are used as they are. The first letter later
        // chooses CST and CFOP.
        i.situacao = ctp.size() == 7 ? ctp.mid(2, 5) : ctp;
        if (i.situacao.startsWith(QLatin1Char('T'))) {
            // The rate is four digits with two implied decimals: "T1800" gives 1800, and divided
            // by 100, 18.00. On serials that start with EP a six-character code has its digits one
            // place further on. Text that is not a number gives a zero rate.
            const int pos = (i.serie.startsWith(QLatin1String("EP")) && ctp.size() == 6) ? 2 : 1;
            Currency aliq;
            if (!TryStrToCurr(i.situacao.mid(pos, 4), &aliq))
                aliq = Currency();
            i.aliquota = aliq / 100;
        }
        // The list's size is the position this item will take when it is appended below. Bases are
        // compared before discount and surcharge, and among equal ones the first is kept.
        if (i.base > maiorBase) {
            maiorBase = i.base;
            maior = int(itens.size());
        }
        if (i.base < menorBase) {
            menorBase = i.base;
            menor = int(itens.size());
        }
        // Cut to cents, so the shares may fall short of the coupon's amount but do not run over by
        // rounding.
        const Currency desconto = Currency::fromDouble(i.base.toDouble() * pctDesconto / 100).truncTo(2);
        const Currency acrescimo = Currency::fromDouble(i.base.toDouble() * pctAcrescimo / 100).truncTo(2);
        somaDesconto += desconto;
        somaAcrescimo += acrescimo;
        i.base = i.base - desconto + acrescimo;
        // An item that cannot be valued stops the file before anything is written.
        if (!valoriza(i))
            return false;
        itens << i;
    }
    if (!itens.isEmpty()) {
        // The cents lost by cutting go to the item with the largest base. With items of 3.33, 3.33
        // and 3.34 and a discount of 1.00 on 10.00, each share is 0.33; the missing 0.01 comes off
        // the third, which goes from 3.01 to 3.00, and the coupon adds up to 9.00.
        if (somaDesconto.roundTo(2) != cab.desconto.roundTo(2) && maior >= 0) {
            itens[maior].base -= cab.desconto - somaDesconto;
            valoriza(itens[maior]);
        }
        // The surcharge's missing cents go to the item with the smallest base. The result of
        // valoriza needs no test here, since the items in the list have already passed its
        // quantity check.
        if (somaAcrescimo.roundTo(2) != cab.acrescimo.roundTo(2) && menor >= 0) {
            itens[menor].base += cab.acrescimo - somaAcrescimo;
            valoriza(itens[menor]);
        }
    }
    // Summed only now, because the corrections above may still change an item's base.
    for (const SpedItemCupom &i : std::as_const(itens))
        acumulaItemC405(cab, i, cfnf, dia);
    return true;
}

// An item's line in the day by product, in its coupon's C470 and in the summary by tax.
void SpedEfd::acumulaItemC405(const LinhaC405 &cab, const SpedItemCupom &i, bool cfnf, DiaC405 &dia)
{
    QList<SpedCupom> &cupons = dia.cupons;
    QList<SpedItemC470> &itensCupom = dia.itensCupom;
    QList<SpedDiario> &diario = dia.diario;
    QHash<QString, int> &diarioPorChave = dia.diarioPorChave;
    QList<VendasPeriodoResumo> &resumo = dia.resumo;
    if (!m_p.perfilA) {
        // The same function names the totalizer in C420, which is how the day's products find
        // their line there.
        const QString totalizador = spedTotalizador(i.ctp);
        // The day's line of the product under its totalizer, found by its key.
        const QString chave = totalizador + QLatin1Char('\n') + i.produto;
        const auto d = diarioPorChave.constFind(chave);
        if (d == diarioPorChave.constEnd()) {
            diarioPorChave.insert(chave, int(diario.size()));
            diario << SpedDiario{totalizador, i.produto, i.unidade, i.qtd, i.base};
        } else {
            diario[*d].quantidade += i.qtd;
            diario[*d].valor += i.base;
        }
    }
    QString cst = QStringLiteral("00");
    QString cfop = m_p.cfopPadrao;
    // Only the default 5101 gives way to 5102; another default stays as it was set.
    if (cfnf && m_p.cfopPadrao == QLatin1String("5101") && i.terceiros == QLatin1String("S"))
        cfop = QStringLiteral("5102");
    switch (i.situacao.isEmpty() ? QChar().unicode() : i.situacao.at(0).unicode()) {
    case 'F':
        cst = QStringLiteral("60");
        cfop = QStringLiteral("5405");
        break;
    case 'I': cst = QStringLiteral("40"); break;
    case 'N': cst = QStringLiteral("41"); break;
    case 'S':
        cst = QStringLiteral("41");
        cfop = QStringLiteral("5949");
        break;
    default: break;
    }
    // The origin digit goes before the two-digit code, with 0 when the product has none: "0" and
    // "60" give "060".
    const QString cstIcms = (i.origem.isEmpty() ? QStringLiteral("0") : i.origem) + cst;
    // Regular coupons of profile A get item lines; the item's total after discount and surcharge
    // goes in, not its unit value.
    if (m_p.perfilA && cupons.last().codSit == QLatin1String("00")) {
        SpedItemC470 c{cab.coo, i.produto, i.unidade, cstIcms, cfop, i.qtd, i.base, i.aliquota, {}, {}};
        if (const auto tr = tributo(i.produto)) {
            c.vlPis = spedPctArredonda(tr->first, i.base);
            c.vlCofins = spedPctArredonda(tr->second, i.base);
            cupons.last().vlDoc += c.vlItem;
            cupons.last().vlPis += c.vlPis;
            cupons.last().vlCofins += c.vlCofins;
        }
        itensCupom << c;
    }
    // Found by the same three fields that group a note's summary, but new lines go to the end;
    // Registro_C490 sorts them.
    auto r = std::find_if(resumo.begin(), resumo.end(), [&](const VendasPeriodoResumo &x) {
        return x.CST_ICMS == cstIcms && x.CFOP == cfop && x.ALIQ_ICMS == i.aliquota;
    });
    if (r == resumo.end()) {
        VendasPeriodoResumo n;
        n.CST_ICMS = cstIcms;
        n.CFOP = cfop;
        n.ALIQ_ICMS = i.aliquota;
        n.VL_OPR = i.base;
        n.VL_BC_ICMS = i.base;
        n.VL_ICMS = i.vlIcms;
        resumo << n;
    } else {
        r->VL_OPR += i.base;
        r->VL_BC_ICMS += i.base;
        r->VL_ICMS += i.vlIcms;
    }
}

void SpedEfd::Registro_C420(FbTransaction &t, const Reducao &z, const QList<SpedDiario> &diario)
{
    FbStatement st(t, QStringLiteral("select R03_CTP, R03_VAT from RELATORIOR03 where R03_NFE = ? and "
                                     "R03_CRZ = ? and R03_CRO = ? and R03_VAT > 0 and R03_CTP <> 'AT'"));
    st.setParam(0, z.serie);
    st.setParam(1, z.crz);
    st.setParam(2, z.cro);
    st.execute();
    QList<std::pair<QString, Currency>> parciais;
    while (st.next())
        parciais << std::make_pair(spedTexto(st.value(0)), spedMoeda(st.value(1)));
    // The printer's partial totals come from its own records, not from the sum of the items. A
    // seven-character code also fills the third field with 1.
    for (const auto &[codigo, valor] : parciais) {
        if (valor <= Currency())
            continue;
        const QString c = codigo.trimmed();
        const QString cod = spedTotalizador(codigo);
        linha(QStringLiteral("C420"),
              {cod, spedValor(valor), c.size() == 7 ? QStringLiteral("1") : QString(), QString()});
        if (m_p.perfilA)
            continue;
        // For T1800 this lists the products sold that day under "T1800", matched by the normalized
        // name and not by the code as stored. Profile A has its detail in C470 and skips this
        // part.
        for (const SpedDiario &d : std::as_const(diario)) {
            if (d.totalizador != cod)
                continue;
            const auto tr = tributo(d.produto);
            linha(QStringLiteral("C425"),
                  {d.produto, FormatFloat(kSpedQtd3, d.quantidade), d.unidade, spedValor(d.valor),
                   spedValor(tr ? spedPctArredonda(d.valor, tr->first) : Currency()),
                   spedValor(tr ? spedPctArredonda(d.valor, tr->second) : Currency())});
        }
    }
}

void SpedEfd::Registro_C460(const DiaC405 &dia)
{
    const QList<SpedItemC470> &itensCupom = dia.itensCupom;
    for (const SpedCupom &c : std::as_const(dia.cupons)) {
        const QString numero = PreencherZeros(9, true, c.coo);
        // A cancelled coupon shows its number and status, with the other fields empty and no items
        // below it.
        if (c.codSit != QLatin1String("00")) {
            linha(QStringLiteral("C460"), {QStringLiteral("2D"), c.codSit, numero, QString(), QString(), QString(),
                                           QString(), QString(), QString()});
            continue;
        }
        linha(QStringLiteral("C460"),
              {QStringLiteral("2D"), c.codSit, numero, spedData(c.data), spedValor(c.vlDoc), spedValor(c.vlPis),
               spedValor(c.vlCofins), SomenteNumeros(c.cpfCnpj), c.nome.trimmed()});
        // The coupon number alone is enough as a key, since the lines of a reduction were read for
        // a single printer and CRO.
        for (const SpedItemC470 &i : std::as_const(itensCupom))
            if (i.coo == c.coo)
                linha(QStringLiteral("C470"),
                      {i.produto, FormatFloat(kSpedQtd3, i.qtd), FormatFloat(kSpedQtd3, Currency()), i.unidade,
                       spedValor(i.vlItem), i.cst, i.cfop, spedAliq(i.aliquota), spedValor(i.vlPis),
                       spedValor(i.vlCofins)});
    }
}

void SpedEfd::Registro_C490(QList<VendasPeriodoResumo> &resumo)
{
    // Sorted in place; the day's summary is not used after this register.
    std::sort(resumo.begin(), resumo.end(), [](const VendasPeriodoResumo &a, const VendasPeriodoResumo &b) {
        return std::tie(a.CST_ICMS, a.CFOP, a.ALIQ_ICMS) < std::tie(b.CST_ICMS, b.CFOP, b.ALIQ_ICMS);
    });
    for (const VendasPeriodoResumo &r : std::as_const(resumo)) {
        // Worked out from the summed base and not from the items' cut values: two items of 10.03
        // at 18.00 were cut to 1.80 each, 3.60 together, while 20.06 gives 3.61. The settlement
        // receives the value written.
        const Currency icms = spedPctArredonda(r.VL_BC_ICMS, r.ALIQ_ICMS);
        spedApura(r.CFOP, icms, m_debitos, m_creditos);
        linha(QStringLiteral("C490"), {r.CST_ICMS, r.CFOP, spedAliq(r.ALIQ_ICMS), spedValor(r.VL_OPR),
                                       spedValor(r.VL_BC_ICMS), spedValor(icms), QString()});
    }
}

void SpedEfd::blocosDaH9()
{
    // The order of this list is the order in the file. The months in which G and K begin must
    // agree with Leiaute and with the list in Registro_9900; a block opened too early would be
    // refused by the layout check. D, G and K are opened with 1, as having no data, and closed at
    // once.
    for (const char *b : {"D", "E", "G", "H", "K", "1"}) {
        const QString bloco = QLatin1String(b);
        if (bloco == QLatin1String("G") && !aPartirDe("201101"))
            continue;
        if (bloco == QLatin1String("K") && !aPartirDe("201601"))
            continue;
        if (bloco == QLatin1String("E")) {
            blocoE();
            continue;
        }
        inicioBloco();
        if (bloco == QLatin1String("H"))
            Registro_H001();
        else if (bloco == QLatin1String("1"))
            Registro_1001();
        else
            linha(bloco + QStringLiteral("001"), {QStringLiteral("1")});
        linha(bloco + QStringLiteral("990"), {QString::number(m_regBloco + 1)});
    }
    inicioBloco();
    linha(QStringLiteral("9001"), {QStringLiteral("0")});
    Registro_9900();
    // One for this line and one for the 9999 line, which belongs to the count but which linha
    // leaves out of m_regBloco.
    linha(QStringLiteral("9990"), {QString::number(m_regBloco + 1 + 1)});
    // Worked out before linha counts the line, so the last line adds itself.
    linha(QStringLiteral("9999"), {QString::number(m_regTotal + 1)});
}

void SpedEfd::blocoE()
{
    // The period's own ICMS settlement from the debits and credits of the lines above: no
    // adjustment, deduction or balance brought from the month before is known to the till.
    inicioBloco();
    linha(QStringLiteral("E001"), {QStringLiteral("0")});
    linha(QStringLiteral("E100"), {spedData(m_p.inicio), spedData(m_p.fim)});
    const Currency zero;
    // At most one of the two is above zero. Debits of 500.00 and credits of 120.00 give 380.00 to
    // pay; the other way round, 380.00 is a credit balance and no E116 is written.
    const Currency apurado = m_debitos > m_creditos ? m_debitos - m_creditos : zero;
    const Currency credor = m_creditos > m_debitos ? m_creditos - m_debitos : zero;
    linha(QStringLiteral("E110"),
          {spedValor(m_debitos), spedValor(zero), spedValor(zero), spedValor(zero), spedValor(m_creditos),
           spedValor(zero), spedValor(zero), spedValor(zero), spedValor(zero), spedValor(apurado), spedValor(zero),
           spedValor(apurado), spedValor(credor), spedValor(zero)});
    if (apurado > zero) {
        const QDate mesSeguinte = m_p.fim.addMonths(1);
        // Keeps the due day inside the month after the period: day 31 for a January period becomes
        // 28 or 29 February, and an unset day of 0 becomes the 1st.
        const int dia = qBound(1, m_p.diaVencimento, mesSeguinte.daysInMonth());
        const QString receita = m_p.codigoReceita.trimmed();
        // The line is still written with the revenue code empty; the occurrence tells the user to
        // fill it in and run again.
        if (receita.isEmpty())
            m_ocorrencias << QStringLiteral("ICMS a recolher sem o código da receita: informe-o e gere de novo.");
        linha(QStringLiteral("E116"),
              {QStringLiteral("000"), spedValor(apurado), spedData(QDate(mesSeguinte.year(), mesSeguinte.month(), dia)),
               receita, QString(), QString(), QString(), QString(), m_p.fim.toString(QStringLiteral("MMyyyy"))});
    }
    linha(QStringLiteral("E990"), {QString::number(m_regBloco + 1)});
}

void SpedEfd::Registro_H001()
{
    m_conta[QStringLiteral("H005")] = 0;
    m_conta[QStringLiteral("H010")] = 0;
    QList<VendasPeriodoProduto> lista;
    // Without an inventory date the list stays empty and the block is opened as having no data.
    // CDSProduto also holds products that are there just because they were sold, so stock and
    // price are tested here again.
    if (m_p.inventario.isValid())
        for (const VendasPeriodoProduto &pr : m_tabelas.CDSProduto)
            if (pr.PRO_QTD > Currency() && pr.PRO_PRC > Currency())
                lista << pr;
    std::stable_sort(lista.begin(), lista.end(), [](const VendasPeriodoProduto &a, const VendasPeriodoProduto &b) {
        return a.PRO_CCP < b.PRO_CCP;
    });
    if (lista.isEmpty()) {
        linha(QStringLiteral("H001"), {QStringLiteral("1")});
        return;
    }
    linha(QStringLiteral("H001"), {QStringLiteral("0")});
    // Adds the rounded value of each product, the same one its H010 line shows, so the total in
    // H005 is the sum of the lines below it. A price of 0.3333 and a stock of 1.500 count as 0.50.
    Currency inventario;
    for (const VendasPeriodoProduto &pr : std::as_const(lista))
        inventario += spedProdutoArredonda(pr.PRO_PRC, pr.PRO_QTD);
    QStringList h005 = {spedData(m_p.inventario), spedValor(inventario)};
    // The third field exists from 201207 on, in step with the longer "H005" row in Leiaute.
    if (aPartirDe("201207"))
        h005 << QStringLiteral("01");
    linha(QStringLiteral("H005"), h005);
    for (const VendasPeriodoProduto &pr : std::as_const(lista))
        linha(QStringLiteral("H010"),
              {pr.PRO_CCP, pr.PRO_UND, FormatFloat(kSpedQtd3, pr.PRO_QTD), FormatFloat(kSpedUnit6, pr.PRO_PRC),
               spedValor(spedProdutoArredonda(pr.PRO_PRC, pr.PRO_QTD)), QStringLiteral("0"), QString(), QString(),
               QStringLiteral("0"), QString()});
}

void SpedEfd::Registro_1001()
{
    if (!aPartirDe("201101")) {
        linha(QStringLiteral("1001"), {QStringLiteral("1")});
        return;
    }
    linha(QStringLiteral("1001"), {QStringLiteral("0")});
    // One answer, N, for each field of 1010; the numbers must equal the lengths of its rows in
    // Leiaute for the same months.
    const int respostas = aPartirDe("202001") ? 13 : aPartirDe("201901") ? 12 : 9;
    linha(QStringLiteral("1010"), QStringList(respostas, QStringLiteral("N")));
}

// Must run after the other blocks and the 9001 line, since their counts have to be final. The
// month tests repeat those used when the blocks are written.
void SpedEfd::Registro_9900()
{
    // Every type the file can hold, written or not; 0015, 0400, C500, C590 and 1600 never are,
    // E116 only when there is ICMS to pay.
    QStringList tipos = {QStringLiteral("0000"), QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("0015"),
                         QStringLiteral("0100"), QStringLiteral("0150"), QStringLiteral("0190"), QStringLiteral("0200"),
                         QStringLiteral("0400"), QStringLiteral("0990")};
    if (aPartirDe("201901"))
        tipos << QStringLiteral("B001") << QStringLiteral("B990");
    tipos << QStringList{QStringLiteral("C001"), QStringLiteral("C100"), QStringLiteral("C140"), QStringLiteral("C141"),
                         QStringLiteral("C170"), QStringLiteral("C190"), QStringLiteral("C300"), QStringLiteral("C310"),
                         QStringLiteral("C320"), QStringLiteral("C321"), QStringLiteral("C400"), QStringLiteral("C405"),
                         QStringLiteral("C420"), QStringLiteral("C425"), QStringLiteral("C460"), QStringLiteral("C470"),
                         QStringLiteral("C490"), QStringLiteral("C500"), QStringLiteral("C590"), QStringLiteral("C990"),
                         QStringLiteral("D001"), QStringLiteral("D990"), QStringLiteral("E001"), QStringLiteral("E100"),
                         QStringLiteral("E110"), QStringLiteral("E116"), QStringLiteral("E990")};
    if (aPartirDe("201101"))
        tipos << QStringLiteral("G001") << QStringLiteral("G990");
    tipos << QStringLiteral("H001") << QStringLiteral("H005") << QStringLiteral("H010") << QStringLiteral("H990");
    if (aPartirDe("201601"))
        tipos << QStringLiteral("K001") << QStringLiteral("K990");
    tipos << QStringLiteral("1001");
    if (aPartirDe("201101"))
        tipos << QStringLiteral("1010") << QStringLiteral("1600");
    tipos << QStringLiteral("1990") << QStringLiteral("9001");
    // One 9900 line for each type in the list, plus the three below for 9900, 9990 and 9999. It is
    // fixed beforehand because the 9900 line states a count that includes itself and the two after
    // it. From 202001 on the list has 52 types, which gives 55.
    const int linhas9900 = int(tipos.size()) + 3;
    for (const QString &tipo : std::as_const(tipos))
        linha(QStringLiteral("9900"), {tipo, QString::number(conta(tipo))});
    linha(QStringLiteral("9900"), {QStringLiteral("9900"), QString::number(linhas9900)});
    // These two registers are written after this method returns, so their count of one is stated
    // and not looked up.
    linha(QStringLiteral("9900"), {QStringLiteral("9990"), QStringLiteral("1")});
    linha(QStringLiteral("9900"), {QStringLiteral("9999"), QStringLiteral("1")});
}
