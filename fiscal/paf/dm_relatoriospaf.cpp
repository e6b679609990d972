// The PAF register writers R01 to R07 and A02.
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/relogio.h>

#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/pafcontrol.h>
#include <core/screenhelpers.h>
#include <core/sqlcomando.h>
#include <core/textutils.h>
#include <core/transactionguard.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>

namespace PafDigest {

// Money enters a digest through CurrToStr, so the text has no fixed count of decimals: 10.50 gives
// "10,5". Padding it to two places here would change the digests of the registers that carry
// money.
QString dinheiro(Currency valor)
{
    return CurrToStr(valor);
}

// Dates and times put together by hand, as the format parser would write them: every register
// row's digest has one, and the parser (and printf) were half of a digest's own work.
void doisDigitos(QString &texto, int n)
{
    // Takes n from 0 to 99. A larger value does not fail but yields a character that is no digit:
    // with 123, n / 10 is 12 and '0' + 12 is '<'. The callers below keep to that range by
    // splitting the year in two and checking it first.
    texto += QLatin1Char(char('0' + n / 10));
    texto += QLatin1Char(char('0' + n % 10));
}

// "dd/MM/yyyy" (diaPrimeiro) or "MM/dd/yyyy", for the years of four digits.
void poeData(QString &texto, const QDate &d, bool diaPrimeiro)
{
    doisDigitos(texto, diaPrimeiro ? d.day() : d.month());
    texto += QLatin1Char('/');
    doisDigitos(texto, diaPrimeiro ? d.month() : d.day());
    texto += QLatin1Char('/');
    // The year goes in as two pairs, 2024 as 20 and 24, which is why callers must first pass the
    // date through anoDeQuatroDigitos.
    doisDigitos(texto, d.year() / 100);
    doisDigitos(texto, d.year() % 100);
}

void poeHora(QString &texto, const QTime &h)
{
    doisDigitos(texto, h.hour());
    texto += QLatin1Char(':');
    doisDigitos(texto, h.minute());
    texto += QLatin1Char(':');
    doisDigitos(texto, h.second());
}

// Guards poeData. Outside 1000 to 9999 the two halves of the year no longer both fit in two
// digits, so the callers turn to a general formatter.
bool anoDeQuatroDigitos(const QDate &d) { return d.year() >= 1000 && d.year() <= 9999; }

QString data(const QDate &d)
{
    // An invalid date adds nothing to a digest, the same as a null field, instead of a placeholder
    // text.
    if (!d.isValid())
        return {};
    if (!anoDeQuatroDigitos(d))
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    QString texto;
    texto.reserve(10);
    poeData(texto, d, true);
    return texto;
}

QString hora(const QTime &h)
{
    if (!h.isValid())
        return {};
    // Milliseconds are left out of the text, so a time read back from a row kept to the second
    // gives the same digest as the one first written.
    QString texto;
    texto.reserve(8);
    poeHora(texto, h);
    return texto;
}

QString dataHora(const QDateTime &m)
{
    if (!m.isValid())
        return {};
    if (!anoDeQuatroDigitos(m.date()))
        return m.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    QString texto;
    // Nineteen characters is the whole text: ten for the date, one blank, eight for the time.
    texto.reserve(19);
    poeData(texto, m.date(), true);
    texto += QLatin1Char(' ');
    poeHora(texto, m.time());
    return texto;
}

// Picks the text form by the type held in the variant, so the caller's choice of type decides the
// digest. Dates and times are caught before the general toString, which would write them in ISO
// form instead of day first.
QString campo(const QVariant &v)
{
    if (v.isNull())
        return {};
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<QDate>())
        return data(v.toDate());
    if (t == QMetaType::fromType<QTime>())
        return hora(v.toTime());
    if (t == QMetaType::fromType<QDateTime>())
        return dataHora(v.toDateTime());
    if (t == QMetaType::fromType<Currency>())
        return dinheiro(v.value<Currency>());
    // A plain double is treated as money: 10.5 becomes "10,5", as the same amount held as Currency
    // would.
    if (t == QMetaType::fromType<double>())
        return dinheiro(Currency::fromDouble(v.toDouble()));
    // Integers and strings end here. A string goes in exactly as given, trailing blanks included,
    // so a padded totalizer code and its trimmed form give different digests.
    return v.toString();
}

// The fields are joined with no separator, so their order and their types are part of the
// register's format. A null adds nothing, while a zero adds "0"; replacing one with the other
// changes the result.
QString md5(const QVariantList &campos)
{
    QString texto;
    for (const QVariant &c : campos)
        texto += campo(c);
    return CalculaMD5(texto, true);
}

// Shared by the closing of a coupon in RelatorioR04. The amount is wrapped as Currency so that
// campo writes it in the money form; a total of 97.00 enters as "97".
QString R04(const QString &serie, int cro, int coo, int cde, Currency vtl, const QString &idc)
{
    return md5({serie, cro, coo, cde, QVariant::fromValue(vtl), idc});
}

// Both the insert in RelatorioR05 and the cancelling in MarcaR05Cancelado build the digest here,
// which keeps the two in the same field order. The item number is not among the fields, so two
// items of a coupon with the same product, quantity, price and code share a digest.
QString R05(const QString &serie, int cro, int coo, int ncd, int pro, Currency qtd, Currency pru,
            const QString &ctp, const QString &idc)
{
    return md5({serie, cro, coo, ncd, pro, QVariant::fromValue(qtd), QVariant::fromValue(pru), ctp, idc});
}

// Does the work of md5 without building a list, with rules of its own: the date has the month
// first, and a double is not turned into money.
QString produto(const QVariant &ccp, const QVariant &ces, const QVariant &cfi, const QVariant &nom,
                const QVariant &tri, const QVariant &icm, const QVariant &vlr, const QVariant &qtd,
                const QDateTime &dem)
{
    // One text grown in place: a sale digests every product it moves, twice at a note's close.
    QString texto;
    texto.reserve(160);
    // The order of this list is the order of the digest. Pointers are used so that the eight
    // variants are not copied into the list.
    for (const QVariant *v : {&ccp, &ces, &cfi, &nom, &tri, &icm, &vlr, &qtd}) {
        if (v->isNull())
            continue;
        // Currency gets the decimal comma here. A double would fall to toString and keep a decimal
        // point, so "10,5" and "10.5" would give different digests for the same price.
        if (v->userType() == qMetaTypeId<Currency>())
            texto += CurrToStr(v->value<Currency>());
        else if (v->userType() == QMetaType::QString)
            texto += *static_cast<const QString *>(v->constData());
        else
            texto += v->toString();
    }
    // "MM/dd/yyyy hh:mm:ss" put together by hand.
    if (dem.isValid()) {
        const QDate d = dem.date();
        const QTime h = dem.time();
        // The hand-built form covers years of four digits. Any other goes through printf, which
        // pads a short year with zeros: 999 is written "0999".
        if (anoDeQuatroDigitos(d)) {
            poeData(texto, d, false);
            texto += QLatin1Char(' ');
            poeHora(texto, h);
        } else {
            char b[40];
            std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d:%02d", d.month(), d.day(), d.year(), h.hour(),
                          h.minute(), h.second());
            texto += QString::fromLatin1(b);
        }
    }
    return CalculaMD5(texto, true);
}

} // namespace PafDigest

namespace {

// Turns the printer's text counters into integers: " 000123 " gives 123. Empty text, or text with
// anything but a number in it, gives 0, which callers such as GravaUltimaReducaoZ take as no
// number.
int numero(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Pads to at least two digits and does not cut: 3 gives "03" and 100 stays "100". Unlike its
// namesake in PafDigest it returns a new text and has no upper range.
QString doisDigitos(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// Wrapping the amount keeps its type inside the variant, and campo relies on that type to choose
// the money text.
QVariant money(Currency v)
{
    return QVariant::fromValue(v);
}

QVariant money(double v)
{
    return QVariant::fromValue(Currency::fromDouble(v));
}

// The writers' one way out on failure: input released, the write transaction rolled
// back (by the guard), the error passed on.
template <typename Work>
void grava(FbTransaction &transacao, Work work)
{
    try {
        // The guard lives inside the try block, so it is already destroyed when the catch block
        // runs. The work receives the guard's transaction, and a plain return from the work still
        // reaches the commit below.
        TransactionGuard guard(transacao);
        work(guard.transaction());
        guard.commit();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        // Covers a transaction that is still open after the guard is gone. Whatever the caller had
        // written on it before this writer is undone too, so the caller must not carry on as if
        // its earlier rows were there.
        if (transacao.isActive())
            transacao.rollback();
        throw;
    }
}

// A statement's values by position, in the order its placeholders come.
void ligaPosicoes(FbStatement &st, std::initializer_list<QVariant> valores)
{
    // Positions start at 0, and the values must match the question marks of the statement in
    // number and order. The database cannot tell two swapped integers apart.
    int i = 0;
    for (const QVariant &v : valores)
        st.setParam(i++, v);
}

} // namespace

// Keeps references to the transaction and the printer, which must both outlive this object. The
// serial is cut to 20 characters once, and that cut form is the key written and searched by the
// member writers.
PafRegisters::PafRegisters(FbTransaction &transacao, TPdvECF &ecf, const QString &serie20)
    : m_transacao(transacao), m_ecf(ecf), m_serie(serie20.left(20))
{
}

QDateTime PafRegisters::agora() const
{
    QDateTime m = Relogio::agora();
    // Rows keep whole seconds, so their digest can be taken again from what is stored.
    m.setTime(QTime(m.time().hour(), m.time().minute(), m.time().second()));
    return m;
}

int PafRegisters::gerador(const char *nome)
{
    return int(m_transacao.generatorValue(QLatin1String(nome)));
}

// The result has at most four characters: 18 gives "01800" and then "1800", and 2.5 gives "0250".
// Rounding rather than truncating keeps a rate held as 17.999999 from becoming "1799".
QString PafRegisters::TextoAliquota(double aliquota)
{
    const QString t = QStringLiteral("0") + QString::number(qint64(std::llround(aliquota * 100)));
    return t.right(4);
}

// Brings the rate indexes of the printer models to the totalizer code stored in R03 and R05.
// RelatorioR03 and CodigoItem both call it, so an item's code matches the code of its total as
// long as they use the same model index.
QString PafRegisters::CodigoTotalizador(int modelo, const QString &indice, double aliquota)
{
    const QString taxa = TextoAliquota(aliquota);
    QString codigo;
    // Models 10 and 6 keep the printer's index as it is. Model 13 skips the first character and
    // reads the next two as a number, so "T01" at 18 percent gives "01T1800". The others read the
    // whole index as a number, so "1" gives "01T1800".
    if (modelo == 10)
        codigo = indice + QStringLiteral("T") + taxa;
    else if (modelo == 6)
        codigo = indice + taxa;
    else if (modelo == 13)
        codigo = doisDigitos(numero(indice.mid(1, 2))) + QStringLiteral("T") + taxa;
    else
        codigo = doisDigitos(numero(indice)) + QStringLiteral("T") + taxa;
    // Handles a code of the form T, one digit, rate. With model 6, index "T1" and 18 percent the
    // code so far is "T11800", six characters; the digit after the T is padded and the result is
    // "01T1800".
    if (codigo.startsWith(QLatin1Char('T')) && codigo.size() == 6)
        codigo = doisDigitos(numero(indice.mid(1, 1))) + QStringLiteral("T") + taxa;
    return codigo;
}

// Makes sure the day has its R01 row for this serial. It can be called again and again: the first
// check uses the read transaction, and the write is attempted when that finds nothing.
void PafRegisters::RelatorioR01(int)
{
    // The day is taken once, so both checks and the insert agree even if midnight passes in
    // between.
    const QDate hoje = agora().date();
    const QString procura = QStringLiteral("select 1 from RELATORIOR01 where R01_NFE = :NFE and R01_DTI = :DTI");
    {
        // Every item asks for the day's row; once it is stored no write transaction is started
        // (and committed empty) for it.
        FbStatement st(m_transacao.database().readTransaction(), procura);
        st.setParam(QStringLiteral("NFE"), m_serie);
        st.setParam(QStringLiteral("DTI"), hoje);
        st.execute();
        if (st.next())
            return;
    }
    grava(m_transacao, [&](FbTransaction &t) {
        {
            // Asked again inside the write transaction, since that one can hold a row the read
            // transaction did not see. Without this a second row for the same day could be
            // inserted. The return leaves the lambda, and grava then commits with nothing added.
            FbStatement st(t, procura);
            st.setParam(QStringLiteral("NFE"), m_serie);
            st.setParam(QStringLiteral("DTI"), hoje);
            st.execute();
            if (st.next())
                return;
        }
        // A date fixed for the branch wins over the printer's, and in that case the printer is not
        // asked for its own.
        const QDateTime sb = m_sbFixo.isValid() ? m_sbFixo : m_ecf.DataHoraSB();
        const QString inf = SomenteNumeros(m_ecf.CNPJ());
        FbStatement ins(t, QStringLiteral(
                               "insert into RELATORIOR01 (R01_NFE, R01_DTI, R01_DSB, R01_HSB, R01_NSE, R01_VEP, "
                               "R01_INF, R01_INE, R01_MD5) values (:NFE, :DTI, :DSB, :HSB, :NSE, '0206', :INF, "
                               ":INE, :MD5)"));
        ins.setParam(QStringLiteral("NFE"), m_serie);
        ins.setParam(QStringLiteral("DTI"), hoje);
        ins.setParam(QStringLiteral("DSB"), sb.date());
        ins.setParam(QStringLiteral("HSB"), QTime(sb.time().hour(), sb.time().minute(), sb.time().second()));
        ins.setParam(QStringLiteral("NSE"), numero(m_ecf.NumECF()));
        ins.setParam(QStringLiteral("INF"), inf);
        ins.setParam(QStringLiteral("INE"), SomenteNumeros(m_ecf.IE()));
        // The digest covers the serial without outer blanks and the digits of INF. The period's
        // dates are not in it, which is why GravaUltimaReducaoZ can fill R01_DTF later without
        // renewing it.
        ins.setParam(QStringLiteral("MD5"), PafDigest::md5({m_serie.trimmed(), inf}));
        ins.execute();
        GravaControlePAF(t, QStringLiteral("R01"), 1);
    });
}

// Runs in the transaction it is given and neither commits nor rolls back. The existence test has
// to come before the statement, because afterwards the row exists in either case and the count
// could not tell new from rewritten.
bool PafRegisters::GravaR02(FbTransaction &t, const QString &serie, const LinhaR02 &r)
{
    // A reduction written again replaces its row: only a new row counts.
    const bool novo =
        !Sql::existe(t, QStringLiteral("select 1 from RELATORIOR02 where R02_NFE = ? and R02_CRZ = ?"), {serie, r.crz});
    FbStatement st(t, QStringLiteral(
                          "update or insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, "
                          "R02_DTE, R02_HRE, R02_VBD, R02_VGT, R02_UAT, R02_MD5) values (:NFE, :CRZ, :COO, "
                          ":CRO, :DTM, :DTE, :HRE, :VBD, :VGT, :UAT, :MD5) matching (R02_NFE, R02_CRZ)"));
    st.setParam(QStringLiteral("NFE"), serie);
    st.setParam(QStringLiteral("CRZ"), r.crz);
    st.setParam(QStringLiteral("COO"), r.coo);
    st.setParam(QStringLiteral("CRO"), r.cro);
    st.setParam(QStringLiteral("DTM"), r.dtm);
    st.setParam(QStringLiteral("DTE"), r.dte);
    st.setParam(QStringLiteral("HRE"), r.hre);
    st.setParam(QStringLiteral("VBD"), money(r.vbd));
    st.setParam(QStringLiteral("VGT"), money(r.vgt));
    // A fresh number is drawn on a rewrite as well, so a replaced row gets a new R02_UAT. The
    // value stays out of the digest.
    st.setParam(QStringLiteral("UAT"), int(t.generatorValue(QStringLiteral("GEN_R02_UAT"))));
    // The digest order is CRO, COO, CRZ, unlike the column order of the insert. R02_VGT is stored
    // but not digested.
    st.setParam(QStringLiteral("MD5"), PafDigest::md5({serie, r.cro, r.coo, r.crz, r.dtm, r.dte, r.hre, money(r.vbd)}));
    st.execute();
    GravaControlePAF(t, QStringLiteral("R02"), novo ? 1 : 0);
    return novo;
}

// Writes the row for the reduction that follows the printer's present counters. With the printer
// at CRZ 99 and COO 500 it stores 100 and 501, while CRO is taken unchanged, so it must run before
// the counters move.
void PafRegisters::RelatorioR02()
{
    grava(m_transacao, [&](FbTransaction &t) {
        const int crz = numero(m_ecf.NumCRZ()) + 1;
        const int coo = numero(m_ecf.NumCupom()) + 1;
        const int cro = numero(m_ecf.NumCRO());
        const QDateTime momento = agora();
        // The movement date comes from the printer when it has one, and can differ from the
        // emission date for a day closed after midnight. Without one, both are the station's date.
        const QDate dtm = m_ecf.DataMovimento().isValid() ? m_ecf.DataMovimento() : momento.date();
        const Currency vbd = Currency::fromDouble(m_ecf.VendaBruta());
        const Currency vgt = Currency::fromDouble(m_ecf.GrandeTotal());
        GravaR02(t, m_serie, {crz, coo, cro, dtm, momento.date(), momento.time(), vbd, vgt});
    });
}

// Writes one row for each code of a reduction. The result counts the statements run, while the
// control count advances by new rows alone: rewriting a reduction of ten totals returns 10 and
// adds 0.
int PafRegisters::gravaR03(FbTransaction &t, int crz, int cro, const QList<QPair<QString, double>> &codigos)
{
    FbStatement st(t, QStringLiteral(
                          "update or insert into RELATORIOR03 (R03_NFE, R03_CRZ, R03_CRO, R03_CTP, R03_VAT, "
                          "R03_MD5) values (:NFE, :CRZ, :CRO, :CTP, :VAT, :MD5) "
                          "matching (R03_NFE, R03_CRZ, R03_CTP)"));
    int novos = 0;
    int escritos = 0;
    for (const auto &c : codigos) {
        // Tested before each write and in the same transaction. A code that comes twice in the
        // list counts as new once, and its second value replaces the first.
        if (!Sql::existe(t,
                         QStringLiteral("select 1 from RELATORIOR03 where R03_NFE = ? and R03_CRZ = ? and R03_CTP = ?"),
                         {m_serie, crz, c.first}))
            ++novos;
        st.setParam(QStringLiteral("NFE"), m_serie);
        st.setParam(QStringLiteral("CRZ"), crz);
        st.setParam(QStringLiteral("CRO"), cro);
        st.setParam(QStringLiteral("CTP"), c.first);
        st.setParam(QStringLiteral("VAT"), money(c.second));
        // R03_CRO is stored but is neither in the digest nor in the matching key, so a rewrite
        // under another CRO changes the row in place.
        st.setParam(QStringLiteral("MD5"), PafDigest::md5({m_serie, crz, c.first, money(c.second)}));
        st.execute();
        ++escritos;
    }
    GravaControlePAF(t, QStringLiteral("R03"), novos);
    return escritos;
}

// Gathers the totals from the printer's current state and files them under the next CRZ, the same
// number RelatorioR02 uses. Both must therefore run against the same printer counters.
int PafRegisters::RelatorioR03()
{
    int escritos = 0;
    grava(m_transacao, [&](FbTransaction &t) {
        // The printer is asked to read its rate totals before Aliquotas() is walked, so the list
        // is built after that reading.
        m_ecf.LerTotaisAliquota();
        QList<QPair<QString, double>> codigos;
        for (const TPdvECFAliquota &a : m_ecf.Aliquotas())
            codigos.append({CodigoTotalizador(m_modelo, a.Indice, a.Aliquota), a.Total});
        // The fixed codes follow the rates and are written even when their total is zero.
        // GravaUltimaReducaoZ uses the same seven codes, so either road fills the same rows.
        codigos.append({QStringLiteral("F01"), m_ecf.TotalSubstituicaoTributaria()});
        codigos.append({QStringLiteral("I01"), m_ecf.TotalIsencao()});
        codigos.append({QStringLiteral("N01"), m_ecf.TotalNaoTributado()});
        codigos.append({QStringLiteral("OPNF"), m_ecf.TotalNaoFiscal()});
        codigos.append({QStringLiteral("DT"), m_ecf.TotalDescontos()});
        codigos.append({QStringLiteral("AT"), m_ecf.TotalAcrescimos()});
        codigos.append({QStringLiteral("Can-T"), m_ecf.TotalCancelamentos()});
        escritos = gravaR03(t, numero(m_ecf.NumCRZ()) + 1, numero(m_ecf.NumCRO()), codigos);
    });
    return escritos;
}

// Here the reduction is already in the printer, so its counters are used as they are, without the
// added 1 of RelatorioR02. If that call stored CRZ 100 beforehand and the printer now reads 100
// with the same CRO, the row is found and nothing is written.
bool PafRegisters::GravaUltimaReducaoZ()
{
    const int crz = numero(m_ecf.NumCRZ());
    const int cro = numero(m_ecf.NumCRO());
    if (crz <= 0)
        return false;
    {
        // When a write transaction is open the search runs on it, so a row the caller wrote but
        // has not committed yet is seen. Otherwise the read transaction is enough and no write is
        // started.
        FbTransaction &leitura = m_transacao.isActive() ? m_transacao : m_transacao.database().readTransaction();
        if (Sql::existe(leitura,
                        QStringLiteral("select 1 from RELATORIOR02 where R02_NFE = ? and R02_CRZ = ? and R02_CRO = ?"),
                        {m_serie, crz, cro}))
            return false;
    }
    // Loads the last reduction into the printer object; the structure read on the next line
    // depends on it. This happens before grava, so an error here does not pass through its
    // rollback.
    m_ecf.DadosUltimaReducaoZ();
    const TPdvECFDadosReducaoZ d = m_ecf.DadosReducaoZClass();
    if (d.CRZ <= 0)
        return false;
    grava(m_transacao, [&](FbTransaction &t) {
        // Each date stands in for the other when it is missing: no movement date takes the
        // emission's, and no emission date takes the movement's. A missing time becomes midnight.
        const QDate dtm = d.DataDoMovimento.isValid() ? d.DataDoMovimento : d.DataHoraEmissao.date();
        const QDate dte = d.DataHoraEmissao.isValid() ? d.DataHoraEmissao.date() : dtm;
        const QTime tm = d.DataHoraEmissao.time();
        const QTime hre = tm.isValid() ? QTime(tm.hour(), tm.minute(), tm.second()) : QTime(0, 0);
        // The period that reduction closed.
        {
            // Closes the open rows that began on or before the reduction's day. With a movement
            // date of 10 March, a row begun on the 11th stays open. The date is bound twice, as
            // the closing value and as the limit.
            FbStatement st(t, QStringLiteral("update RELATORIOR01 set R01_DTF = ? where R01_NFE = ? and "
                                             "R01_DTF is null and R01_DTI <= ?"));
            st.setParam(0, dtm);
            st.setParam(1, m_serie);
            st.setParam(2, dtm);
            st.execute();
        }
        const Currency vbd = Currency::fromDouble(d.ValorVendaBruta);
        const Currency vgt = Currency::fromDouble(d.ValorGrandeTotal);
        // R01, R02 and R03 share one transaction, so a failure in any leaves the reduction
        // unrecorded as a whole, and a later call still finds it lacking.
        GravaR02(t, m_serie, {d.CRZ, d.COO, d.CRO, dtm, dte, hre, vbd, vgt});
        QList<QPair<QString, double>> codigos;
        for (const TPdvECFAliquota &a : d.TodasAliquotas)
            codigos.append({CodigoTotalizador(m_modelo, a.Indice, a.Aliquota), a.Total});
        codigos.append({QStringLiteral("F01"), d.SubstituicaoTributariaICMS});
        codigos.append({QStringLiteral("I01"), d.IsentoICMS});
        codigos.append({QStringLiteral("N01"), d.NaoTributadoICMS});
        codigos.append({QStringLiteral("OPNF"), d.TotalOperacaoNaoFiscal});
        codigos.append({QStringLiteral("DT"), d.DescontoICMS});
        codigos.append({QStringLiteral("AT"), d.AcrescimoICMS});
        codigos.append({QStringLiteral("Can-T"), d.CancelamentoICMS});
        gravaR03(t, d.CRZ, d.CRO, codigos);
    });
    return true;
}

// Corrects rate totals already stored by RelatorioR03 with those of the reduction the printer has
// issued. The caller gives the CRZ and CRO under which those rows were filed.
void PafRegisters::RelatorioR03UpdateAliquota(int NumCRZ, int NumCRO)
{
    // Every other printer model leaves here before the printer is asked for anything.
    if (m_modelo != 13 || !m_ecf.SubModeloECF().toUpper().startsWith(QStringLiteral("MP-4200")))
        return;
    try {
        grava(m_transacao, [&](FbTransaction &t) {
            m_ecf.DadosUltimaReducaoZ();
            const QList<TPdvECFAliquota> taxas = m_ecf.DadosReducaoZClass().TodasAliquotas;
            FbStatement st(t, QStringLiteral(
                                  "update RELATORIOR03 set R03_VAT = :R03_VAT,R03_MD5 = :R03_MD5  "
                                  "where R03_NFE = :R03_NFE  and R03_CRZ = :R03_CRZ  and R03_CRO = :R03_CRO  "
                                  "and R03_CTP = :R03_CTP "));
            for (const TPdvECFAliquota &a : taxas) {
                // The code is put together from the digits of the index, the type and the rate:
                // "01", T and 18 percent give "01T1800". It must equal the stored R03_CTP, because
                // an update with no matching row changes nothing and raises no error.
                const QString codigo = SomenteNumeros(a.Indice) + QString(a.Tipo) + TextoAliquota(a.Aliquota);
                st.setParam(QStringLiteral("R03_VAT"), money(a.Total));
                // Same fields in the same order as in gravaR03. The value is part of the digest,
                // so both have to change in one statement.
                st.setParam(QStringLiteral("R03_MD5"), PafDigest::md5({m_serie, NumCRZ, codigo, money(a.Total)}));
                st.setParam(QStringLiteral("R03_NFE"), m_serie);
                st.setParam(QStringLiteral("R03_CRZ"), NumCRZ);
                st.setParam(QStringLiteral("R03_CRO"), NumCRO);
                st.setParam(QStringLiteral("R03_CTP"), codigo);
                st.execute();
            }
            // The totals are corrected in place: no row is added.
            GravaControlePAF(t, QStringLiteral("R03"), 0);
        });
    } catch (...) {
        Messages::caughtError(QStringLiteral("Erro ao atualizar a redução Z, informe o erro para suporte: "));
        throw;
    }
}

// Works in two steps: Tipo 0 inserts the row when the coupon opens, and any other value completes
// that row with amounts, customer and digest. The amounts and the customer are ignored in the
// first step.
void PafRegisters::RelatorioR04(int Tipo, Currency Desconto, Currency Acrescimo, const QString &NomeCliente,
                                const QString &IncCliente, int MOV_COD, Currency SubTotal, int NumCCF, int NumCOO,
                                int NumCRO)
{
    grava(m_transacao, [&](FbTransaction &t) {
        if (Tipo == 0) {
            // The clock is read once, so the fallback date and the time belong to the same moment.
            const QDateTime relogio = m_ecf.DataHora();
            const QDate movimento = m_ecf.DataMovimento().isValid() ? m_ecf.DataMovimento() : relogio.date();
            FbStatement st(t, QStringLiteral(
                                  "insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_CDE, R04_DTE, R04_HRA, "
                                  "R04_MOV) values (:NFE, :COO, :CRO, :CDE, :DTE, :HRA, :MOV)"));
            st.setParam(QStringLiteral("NFE"), m_serie);
            st.setParam(QStringLiteral("COO"), NumCOO);
            st.setParam(QStringLiteral("CRO"), NumCRO);
            st.setParam(QStringLiteral("CDE"), NumCCF);
            st.setParam(QStringLiteral("DTE"), movimento);
            st.setParam(QStringLiteral("HRA"),
                        QTime(relogio.time().hour(), relogio.time().minute(), relogio.time().second()));
            st.setParam(QStringLiteral("MOV"), MOV_COD);
            // The row goes in without a digest, since the total is not known until the closing.
            st.execute();
            GravaControlePAF(t, QStringLiteral("R04"), 1);
            return;
        }
        // A subtotal of 100.00 with 5.00 off and 2.00 added gives 97.00.
        const Currency total = SubTotal - Desconto + Acrescimo;
        // By position: the completed fields, the key, and in the first form the CCF.
        static const QString porChave = QStringLiteral("update RELATORIOR04 set R04_DST = ?, R04_AST = ?, R04_NOM = ?, "
                                                       "R04_INC = ?, R04_STD = ?, R04_VTL = ?, R04_MD5 = ? "
                                                       "where R04_NFE = ? and R04_CRO = ? and R04_COO = ?");
        static const QString porChaveECcf = porChave + QStringLiteral(" and R04_CDE = ?");
        // Returns whether a row was hit, which is what decides if the stored CCF has to be looked
        // up. The values follow the question marks: seven fields to set, then the three parts of
        // the key.
        const auto completa = [&](int cde, bool comCcf) {
            FbStatement st(t, comCcf ? porChaveECcf : porChave);
            ligaPosicoes(st, {money(Desconto), money(Acrescimo), NomeCliente.left(40), IncCliente, money(SubTotal),
                              money(total),
                              PafDigest::R04(m_serie, NumCRO, NumCOO, cde, total.roundTo(2), QStringLiteral("N")),
                              m_serie, NumCRO, NumCOO});
            // Positions 0 to 9 are filled by the list above, so the CCF of the longer statement is
            // position 10.
            if (comCcf)
                st.setParam(10, cde);
            st.execute();
            return st.rowsAffected() > 0;
        };
        // The digest carries the row's CCF. The opening stored this coupon's, so the row is
        // completed in one statement where it holds it; any other row has its own CCF read first.
        if (!completa(NumCCF, true)) {
            FbStatement st(t, QStringLiteral("select R04_CDE from RELATORIOR04 where R04_NFE = ? and R04_CRO = ? and "
                                             "R04_COO = ?"));
            ligaPosicoes(st, {m_serie, NumCRO, NumCOO});
            st.execute();
            if (st.next()) {
                const int cde = st.value(0).toInt();
                // The value is copied out first, then the cursor is closed before the same row is
                // updated.
                st.close();
                completa(cde, false);
            }
        }
        // The row was counted when the coupon opened, so the closing adds 0.
        GravaControlePAF(t, QStringLiteral("R04"), 0);
    });
}

// Finds the code under which the item's total is kept. "FF" gives "F01" and four blanks, seven
// characters like "01T1800"; a percentage is looked up among the printer's rates.
QString PafRegisters::CodigoItem(const QString &Tributacao)
{
    const QString trib = Tributacao.trimmed().toUpper();
    if (trib == QStringLiteral("FF") || trib == QStringLiteral("II") || trib == QStringLiteral("NN"))
        return (trib.left(1) + QStringLiteral("01")).leftJustified(7, QLatin1Char(' '));
    // With no rates loaded the answer is empty and the text is not checked at all, so the
    // conversion error below needs a printer with rates.
    const QList<TPdvECFAliquota> taxas = m_ecf.Aliquotas();
    if (taxas.isEmpty())
        return {};
    bool ok = false;
    const double percentual = QString(Tributacao).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Tributacao));
    QString codigo;
    // Rates are compared as whole hundredths, 18.00 as 1800, to avoid testing doubles for
    // equality. The loop runs to the end, so the last of several equal rates is the one kept.
    for (const TPdvECFAliquota &a : taxas)
        if (std::llround(a.Aliquota * 100) == std::llround(percentual * 100))
            codigo = CodigoTotalizador(m_modelo, a.Indice, a.Aliquota);
    return codigo;
}

// Inserts the row of one sold item. MarcaR05Cancelado later finds it by serial, COO, CRO and item
// number, so these four must be the ones used when cancelling.
void PafRegisters::RelatorioR05(int Item, int PRO_COD, Currency PRO_QTD, Currency PRO_PRU, const QString &Tributacao,
                                int NumCOO, int NumCCF, int NumCRO)
{
    try {
        grava(m_transacao, [&](FbTransaction &t) {
            const QString codigo = CodigoItem(Tributacao);
            // Rounded once, before both the insert and the digest. MarcaR05Cancelado rebuilds the
            // digest from the stored columns, so the stored and the digested amounts have to be
            // the same.
            const Currency qtd = PRO_QTD.roundTo(2);
            const Currency pru = PRO_PRU.roundTo(2);
            FbStatement st(t, QStringLiteral(
                                  "insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, "
                                  "R05_QTD, R05_PRU, R05_CTP, R05_MD5) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            ligaPosicoes(st, {m_serie, NumCOO, NumCRO, Item, NumCCF, PRO_COD, money(qtd), money(pru), codigo,
                              PafDigest::R05(m_serie, NumCRO, NumCOO, NumCCF, PRO_COD, qtd, pru, codigo,
                                             QStringLiteral("N"))});
            st.execute();
            GravaControlePAF(t, QStringLiteral("R05"), 1);
        });
    } catch (const std::exception &e) {
        // Another till's write is no failure to show: the item road writes the whole item again.
        if (isConflictError(e))
            throw;
        Messages::information(QStringLiteral("Erro ao Gravar RelatorioR05.\rCOO: %1\rCRO: %2\rItem:%3\r%4")
                                  .arg(NumCOO)
                                  .arg(NumCRO)
                                  .arg(Item)
                                  .arg(errorText()));
        throw;
    }
}

// DEN decides which columns the statement has: "RG" adds R06_GRG, "CC" adds R06_CDC, and any other
// value has neither.
void PafRegisters::RelatorioR06(int NumCOO, int NumGNF, int NumGRG, int NumCDC, int NumCRO, const QString &DEN,
                                const QDate &mDataBase, int mPer, int mCod, bool Transacao,
                                const std::function<void(const QDateTime &dataHoraECF)> &montaEstoqueDiario)
{
    // With Transacao and no work of the caller open, the row commits on its own; inside the
    // caller's transaction it belongs to the caller's work, all or nothing.
    Q_UNUSED(Transacao);
    try {
        grava(m_transacao, [&](FbTransaction &t) {
            // The column list ends in an open comma, and each branch below completes it together
            // with its values. A new column must be added to every branch, and its parameter
            // bound.
            QString sql = QStringLiteral("insert into RELATORIOR06 (R06_NFE, R06_CRO, R06_COO, R06_DHE, R06_MD5, "
                                         "R06_DEN, R06_MCD, R06_MCP, R06_MCC, ");
            // The digest has a CDC field for every kind of document; outside "CC" it is 0 whatever
            // the caller passed, so the text holds a "0" there.
            const int cdc = DEN == QStringLiteral("CC") ? NumCDC : 0;
            if (DEN == QStringLiteral("RG"))
                sql += QStringLiteral(" R06_GNF,  R06_GRG) values (:NFE, :CRO, :COO, :DHE, :MD5, :DEN, :MCD, "
                                      ":MCP, :MCC, :GNF, :GRG)");
            else if (DEN == QStringLiteral("CC"))
                sql += QStringLiteral(" R06_GNF,  R06_CDC) values (:NFE, :CRO, :COO, :DHE, :MD5, :DEN, :MCD, "
                                      ":MCP, :MCC, :GNF, :CDC)");
            else
                sql += QStringLiteral(" R06_GNF) values (:NFE, :CRO, :COO, :DHE, :MD5, :DEN, :MCD, :MCP, :MCC, :GNF)");
            // Taken once and used for both the column and the digest. It is the station's clock
            // cut to whole seconds, not the printer's.
            const QDateTime dhe = agora();
            FbStatement st(t, sql);
            st.setParam(QStringLiteral("NFE"), m_serie);
            st.setParam(QStringLiteral("CRO"), NumCRO);
            st.setParam(QStringLiteral("COO"), NumCOO);
            st.setParam(QStringLiteral("DHE"), dhe);
            st.setParam(QStringLiteral("MD5"), PafDigest::md5({m_serie, NumCRO, NumCOO, NumGNF, cdc, DEN, dhe}));
            st.setParam(QStringLiteral("DEN"), DEN);
            // The column gets the zero date instead of null when the document has no cash
            // movement.
            st.setParam(QStringLiteral("MCD"), mDataBase.isValid() ? mDataBase : QDate(1899, 12, 30));
            st.setParam(QStringLiteral("MCP"), mPer);
            st.setParam(QStringLiteral("MCC"), mCod);
            st.setParam(QStringLiteral("GNF"), NumGNF);
            if (DEN == QStringLiteral("RG"))
                st.setParam(QStringLiteral("GRG"), NumGRG);
            else if (DEN == QStringLiteral("CC"))
                st.setParam(QStringLiteral("CDC"), NumCDC);
            st.execute();
            // Runs before the commit, so a failure in the stock check undoes the R06 row too. The
            // function must not be empty: calling an empty std::function throws, with the same
            // effect.
            montaEstoqueDiario(m_ecf.DataHora());
            GravaControlePAF(t, QStringLiteral("R06"), 1);
        });
    } catch (...) {
        Messages::caughtError(QStringLiteral("Erro ao Gravar relatorio R6.\r"));
        throw;
    }
}

// Inserts the row without touching the control count. The caller must add it, one by one as
// RelatorioR07 does or summed as RelatoriosPagamento does.
void PafRegisters::insereR07(FbTransaction &t, int MOV_FPA, int MOV_COD, int NumCOO, int NumCCF, int NumGNF, int NumCRO,
                             Currency MOV_VLR)
{
    FbStatement st(t, QStringLiteral("insert into RELATORIOR07 (R07_NFE, R07_CRO, R07_COO, R07_FPA, R07_MOV, "
                                     "R07_CCF, R07_GNF, R07_VLR, R07_MD5) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // A MOV_COD of 0 is stored as null. The digest is made of the serial and the four printer
    // counters; the payment form and the value are not part of it.
    ligaPosicoes(st, {m_serie, NumCRO, NumCOO, MOV_FPA, MOV_COD == 0 ? QVariant() : QVariant(MOV_COD), NumCCF, NumGNF,
                      money(MOV_VLR), PafDigest::md5({m_serie, NumCRO, NumCOO, NumCCF, NumGNF})});
    st.execute();
}

void PafRegisters::RelatorioR07(int MOV_FPA, int MOV_COD, int NumCOO, int NumCCF, int NumGNF, int NumCRO,
                                Currency MOV_VLR)
{
    grava(m_transacao, [&](FbTransaction &t) {
        insereR07(t, MOV_FPA, MOV_COD, NumCOO, NumCCF, NumGNF, NumCRO, MOV_VLR);
        GravaControlePAF(t, QStringLiteral("R07"), 1);
    });
}

void PafRegisters::RelatorioA02(const QDate &MOV_DTE, int MOV_FPA, int MOV_TIP, Currency MOV_VLR)
{
    grava(m_transacao, [&](FbTransaction &t) { GravaA02(t, MOV_DTE, MOV_FPA, MOV_TIP, MOV_VLR); });
}

// A coupon paid in three ways, two of them with a02 above 0, gives three R07 rows and two A02
// rows, and the counts advance by 3 and 2. If any insert fails, none of them remains. An empty
// list writes no rows and no counts.
void PafRegisters::RelatoriosPagamento(int MOV_COD, int NumCOO, int NumCCF, int NumGNF, int NumCRO,
                                       const QDate &MOV_DTE, const QList<PagamentoCupom> &pagamentos)
{
    grava(m_transacao, [&](FbTransaction &t) {
        int r07 = 0, a02 = 0;
        for (const PagamentoCupom &p : pagamentos) {
            insereR07(t, p.r07, MOV_COD, NumCOO, NumCCF, NumGNF, NumCRO, p.valor);
            ++r07;
            if (p.a02 > 0) {
                insereA02(t, MOV_DTE, p.a02, 1, p.valor);
                ++a02;
            }
        }
        // One count row per register for the whole coupon: the same sum as one per row, in
        // fewer statements.
        if (r07 > 0)
            GravaControlePAF(t, QStringLiteral("R07"), r07);
        if (a02 > 0)
            GravaControlePAF(t, QStringLiteral("A02"), a02);
    });
}

// Leaves the control count to the caller, like insereR07. It is static and needs no printer, so
// GravaA02 can use it from outside an object.
void PafRegisters::insereA02(FbTransaction &t, const QDate &MOV_DTE, int MOV_FPA, int MOV_TIP, Currency MOV_VLR)
{
    const Currency valor = MOV_VLR.roundTo(2);
    // The code is drawn by the insert itself: the digest does not carry it.
    FbStatement st(t, QStringLiteral("insert into RELATORIOA02 (A02_COD, A02_DTE, A02_FPA, A02_TIP, A02_VLR, "
                                     "A02_MD5) values (gen_id(GEN_A02_COD, 1), ?, ?, ?, ?, ?)"));
    // The two codes are stored as text but digested as integers; both give the same decimal
    // characters. The rounded amount serves the column and the digest alike.
    ligaPosicoes(st, {MOV_DTE, QString::number(MOV_FPA), QString::number(MOV_TIP), money(valor),
                      PafDigest::md5({MOV_DTE, MOV_FPA, MOV_TIP, money(valor)})});
    st.execute();
}

// Row and count go into the caller's transaction, and this method neither commits nor rolls back.
// RelatorioA02 is the same work wrapped in grava.
void PafRegisters::GravaA02(FbTransaction &t, const QDate &MOV_DTE, int MOV_FPA, int MOV_TIP, Currency MOV_VLR)
{
    insereA02(t, MOV_DTE, MOV_FPA, MOV_TIP, MOV_VLR);
    GravaControlePAF(t, QStringLiteral("A02"), 1);
}

// Static and outside grava, so errors go straight to the caller, who owns the transaction. The
// serial is used as given: it must already be in the 20-character form stored by the constructor's
// cut.
bool PafRegisters::MarcaR05Cancelado(FbTransaction &transacao, const QString &serie20, int NumCOO, int NumCRO, int Item)
{
    FbStatement st(transacao, QStringLiteral("select R05_NCD, R05_PRO, R05_QTD, R05_PRU, R05_CTP from RELATORIOR05 "
                                             "where R05_NFE = ? and R05_COO = ? and R05_CRO = ? and R05_ITE = ?"));
    st.setParam(0, serie20);
    st.setParam(1, NumCOO);
    st.setParam(2, NumCRO);
    st.setParam(3, Item);
    st.execute();
    if (!st.next())
        return false;
    // Rebuilt from the stored values with "S" as the last field in place of the "N" of the insert.
    // The amounts are brought back to Currency so they take the same text as before, 2.50 as
    // "2,5". Marking a row twice gives the same digest.
    const QString md5 = PafDigest::R05(serie20, NumCRO, NumCOO, st.value(0).toInt(), st.value(1).toInt(),
                                       Currency::fromVariant(st.value(2)), Currency::fromVariant(st.value(3)), st.value(4).toString(),
                                       QStringLiteral("S"));
    st.close();
    // The mark and the digest change in one statement, so no reader finds a marked row that still
    // has its old digest.
    FbStatement up(transacao, QStringLiteral("update RELATORIOR05 set R05_IDC = 'S', R05_MD5 = ? where R05_NFE = ? "
                                             "and R05_COO = ? and R05_CRO = ? and R05_ITE = ?"));
    up.setParam(0, md5);
    up.setParam(1, serie20);
    up.setParam(2, NumCOO);
    up.setParam(3, NumCRO);
    up.setParam(4, Item);
    up.execute();
    return true;
}
