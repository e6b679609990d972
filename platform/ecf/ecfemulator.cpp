// Fiscal printer emulator: memory file, state rules, documents and readings.
#include <platform/ecf/ecfemulator.h>
#include <platform/relogio.h>
#include <platform/pontoteste.h>
#include <platform/roots.h>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtCore/QThread>
#include <QtCore/QtDebug>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

// Named, not anonymous: the memory's documents keep it, and the memory is a class with linkage.
namespace EcfEmulatorDocKind {
// The number of each kind is written to the memory file under "tipo" and cast back when it is
// read, so the order here is part of the file format: a new kind goes at the end.
enum class DocKind { None, Coupon, NonFiscal, Managerial, Linked };
}

namespace {

// Columns of the simulated paper. twoSides() fills up to it and centred() measures against it, but
// a text longer than this is printed whole, not cut.
constexpr int TapeWidth = 48;
const QString MemoryFileName = QStringLiteral("memoria.json");
const QString TapeFileName = QStringLiteral("fita.txt");
const QString JournalFileName = QStringLiteral("memoria.jrn");
// Commands appended to the journal before the memory is written whole again.
constexpr int JournalLimit = 1000;

using EcfEmulatorDocKind::DocKind;

// Money is kept in cents, quantities and unit prices in thousandths, as the device does.
qint64 toCents(double v)
{
    // Rounded to the nearest cent, not cut: 1.15 * 100 gives 114.99999999999999 in binary floating
    // point, and a plain conversion would make it 114 instead of 115.
    return qint64(std::llround(v * 100.0));
}

double fromCents(qint64 c)
{
    return double(c) / 100.0;
}

// Ten to the power n, with 1 for zero or less. The result would overflow above n = 18;
// toThousandths() passes 0 to 3.
qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// The driver sends quantity and price with its configured decimals; the device keeps thousandths.
qint64 toThousandths(double v, int decimals)
{
    decimals = std::clamp(decimals, 0, 3);
    // The value is rounded at the configured decimals and then scaled up: 1.2345 with 2 decimals
    // becomes 123 and then 1230 thousandths. A setting outside 0 to 3 was moved to the nearest of
    // these above.
    return qint64(std::llround(v * double(pow10(decimals)))) * pow10(3 - decimals);
}

// The tape's numbers are written digit by digit: a command prints several, and QString::arg
// cost each more than the line it goes in.
// Digits of v written backwards before `o`, at least `width` of them, a mark between each three.
char *backwards(char *o, quint64 v, int width = 1, char mark = 0)
{
    // The caller passes the end of its buffer and gets back the first character written, so calls
    // can be chained from right to left. The loop runs at least once, which makes zero come out as
    // "0". With the mark '.', 1234567 gives 1.234.567.
    int n = 0;
    do {
        if (mark && n && n % 3 == 0)
            *--o = mark;
        *--o = char('0' + v % 10);
        v /= 10;
        ++n;
    } while (v || n < width);
    return o;
}

QString money(qint64 cents)
{
    const bool negative = cents < 0;
    // The magnitude is taken in unsigned arithmetic so that the lowest qint64, which has no
    // positive counterpart, does not overflow. -123456 cents become "-1.234,56": the two digits
    // after the comma are written first, then the rest with marks, then the sign.
    const quint64 a = negative ? 0 - quint64(cents) : quint64(cents);
    char buf[40];
    char *const end = buf + sizeof buf;
    char *o = backwards(end, a % 100, 2);
    *--o = ',';
    o = backwards(o, a / 100, 1, '.');
    if (negative)
        *--o = '-';
    return QString::fromLatin1(o, end - o);
}

QString thousandths(qint64 v)
{
    if (v < 0)
        return QStringLiteral("%1,%2").arg(v / 1000).arg(v % 1000, 3, 10, QLatin1Char('0'));
    char buf[32];
    char *const end = buf + sizeof buf;
    // Three digits after the comma, then the whole part without marks between thousands: 1500
    // becomes "1,500".
    char *o = backwards(end, quint64(v % 1000), 3);
    *--o = ',';
    o = backwards(o, quint64(v / 1000));
    return QString::fromLatin1(o, end - o);
}

QString padded(qint64 n, int width)
{
    // A number is not shortened to fit: width 6 turns 42 into 000042 and leaves 1234567 whole.
    // Negative numbers, and widths the buffer might not hold, go through QString::arg.
    if (n < 0 || width > 20)
        return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    char buf[24];
    char *const end = buf + sizeof buf;
    char *o = backwards(end, quint64(n), width);
    return QString::fromLatin1(o, end - o);
}

QString twoSides(const QString &left, const QString &right)
{
    // The gap is at least one blank, so a pair too long for the line runs past 48 columns rather
    // than touching or losing text. Ten characters on the left and six on the right get 32 blanks
    // between them.
    const int gap = std::max(1, TapeWidth - int(left.size()) - int(right.size()));
    QString line;
    line.reserve(left.size() + gap + right.size());
    line += left;
    line.resize(left.size() + gap, u' ');
    line += right;
    return line;
}

// A tape line's pieces in one string, sized once.
QString joined(std::initializer_list<QStringView> pieces)
{
    qsizetype size = 0;
    for (const QStringView p : pieces)
        size += p.size();
    QString line;
    line.reserve(size);
    for (const QStringView p : pieces)
        line += p;
    return line;
}

// A moment as the tape prints it ("dd/MM/yyyy hh:mm:ss"), without QDateTime reading the format.
QString tapeClock(const QDateTime &t)
{
    const QDate d = t.date();
    int y = 0, mo = 0, dd = 0;
    d.getDate(&y, &mo, &dd);
    // The digit pairs below can hold years 1 to 9999. Other moments are left to Qt, which gives an
    // empty text for an invalid one.
    if (!t.isValid() || y < 1 || y > 9999)
        return t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const int s = t.time().msecsSinceStartOfDay() / 1000;
    char buf[19];
    char *o = buf;
    const auto two = [&o](int v) {
        *o++ = char('0' + v / 10);
        *o++ = char('0' + v % 10);
    };
    two(dd);
    *o++ = '/';
    two(mo);
    *o++ = '/';
    two(y / 100);
    two(y % 100);
    *o++ = ' ';
    two(s / 3600);
    *o++ = ':';
    two(s / 60 % 60);
    *o++ = ':';
    two(s % 60);
    return QString::fromLatin1(buf, o - buf);
}

QString centred(const QString &text)
{
    // The left side alone is padded and an odd remainder is rounded down, so 11 characters get 18
    // blanks. A text wider than the paper gets none.
    const int pad = std::max(0, (TapeWidth - int(text.size())) / 2);
    return QString(pad, u' ') + text;
}

QString dashes()
{
    return QString(TapeWidth, u'-');
}

// The number a table index names: plain digits read here, anything else as QString::toInt
// reads it (a look-up compares every entry of a table, and toInt cost more than the compare).
int indexNumber(QStringView s, bool *ok)
{
    // Any nine digits fit an int; longer texts go to toInt, which reports an overflow through ok.
    // The test for ASCII keeps out the digits of other scripts, which isDigit also accepts and the
    // loop below could not read.
    if (s.isEmpty() || s.size() > 9
        || !std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; }))
        return s.toInt(ok);
    int n = 0;
    for (const QChar c : s)
        n = n * 10 + (c.unicode() - u'0');
    *ok = true;
    return n;
}

// "01", "1" and " 01 " name the same table entry.
bool sameIndex(const QString &a, const QString &b)
{
    // Compared as numbers when both are numbers, otherwise as text without regard to case. Two
    // blank texts are equal, so a caller that cannot accept a blank index, such as doPayment(),
    // has to refuse it on its own.
    const QStringView ta = QStringView(a).trimmed(), tb = QStringView(b).trimmed();
    bool okA = false, okB = false;
    const int na = indexNumber(ta, &okA);
    const int nb = indexNumber(tb, &okB);
    if (okA && okB)
        return na == nb;
    return ta.compare(tb, Qt::CaseInsensitive) == 0;
}

QString nextIndex(const QStringList &used, const QString &posicao)
{
    // A position given by the caller is used as it is, without zeros added. Otherwise the answer
    // is one above the highest in use, not the first gap: 01, 02 and 05 give 06. Entries that are
    // not numbers count as 0.
    if (!posicao.trimmed().isEmpty())
        return posicao.trimmed();
    int highest = 0;
    for (const QString &u : used)
        highest = std::max(highest, u.toInt());
    return padded(highest + 1, 2);
}

QStringList splitLines(const QString &text)
{
    // "\r\n" is replaced before the lone '\r', or one Windows line end would turn into two breaks.
    // An empty text gives one empty line.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return t.split(u'\n');
}

// Refusals leave through here as an EPdvECFError. Thrown inside the body of a change() it also
// undoes the command. Being noreturn, it lets a function end in it without a return value.
[[noreturn]] void fail(const QString &text)
{
    throw EPdvECFError(text);
}

} // namespace

// The state that outlives the program: identity, counters, totals, tables, documents and clock.
// change() copies it whole before a command, which stays cheap because Qt's lists and strings
// share their data until one side is written. A new field must be added to memoryFrom() and
// writeMemory(), or it is lost at the next load.
struct EcfEmulator::Memory {
    // indice is also the totalizer key that sold items carry. A pct of 1800 means 18,00%. The
    // comparison declared here and in the structs below is what decides whether a table goes into
    // the journal line.
    struct Rate {
        QString indice;
        int pct = 0; // hundredths of a percent
        QChar tipo = u'T';
        qint64 total = 0;
        bool operator==(const Rate &) const = default;
    };
    // vinculado tells whether doOpenLinked() may print a linked receipt for this form. total is in
    // cents and can go below zero, since withdrawals are taken from it.
    struct Form {
        QString indice, descricao;
        bool vinculado = false;
        qint64 total = 0;
        bool operator==(const Form &) const = default;
    };
    // total moves when a receipt is closed, in doCloseNonFiscal(), and back again when a closed
    // receipt is cancelled.
    struct Cnf {
        QString indice, descricao;
        qint64 total = 0;
        bool operator==(const Cnf &) const = default;
    };
    struct Rg {
        QString indice, descricao;
        // Openings of this one report; the count over all reports is grg.
        int contador = 0;
        bool operator==(const Rg &) const = default;
    };
    // qtd and unitario are in thousandths; bruto, desconto and acrescimo are in cents, the
    // discount as a positive number. A cancelled item stays in its list, so numero is the position
    // plus one. In a non-fiscal receipt totalizador holds the index of the receipt type instead of
    // a tax code.
    struct Item {
        int numero = 0;
        QString codigo, descricao, unidade, totalizador;
        qint64 qtd = 0, unitario = 0, bruto = 0, desconto = 0, acrescimo = 0;
        bool cancelado = false;
        qint64 net() const { return bruto - desconto + acrescimo; }
        bool operator==(const Item &) const = default;
    };
    // Serves two lists: what a document was paid with, and what linked receipts have already taken
    // of those payments.
    struct Payment {
        QString indice;
        qint64 valor = 0;
        bool operator==(const Payment &) const = default;
    };
    // One document from opening to closing. Items are added until subtotalled is set, payments
    // after that. A new field must also go into sameHeader(), writeDocument() and documentInto(),
    // or a command that changes that field alone leaves no trace of it in the journal.
    struct Document {
        DocKind kind = DocKind::None;
        int coo = 0;
        int ccf = 0;
        bool subtotalled = false;
        qint64 adjust = 0; // whole-document discount (negative) or surcharge
        QList<Item> items;
        QList<Payment> payments;
        QList<Payment> linkedUsed; // amounts already printed on linked receipts, per form
        QString consDoc, consNome, consEnd;
        QString indice; // managerial report index, or payment form of a linked receipt
        int linkedCoo = 0;
        bool cancelled = false;

        // Cancelled items stay in the list and are skipped here, so a coupon whose items are all
        // cancelled totals zero and cannot be subtotalled.
        qint64 itemsTotal() const
        {
            qint64 t = 0;
            for (const Item &i : items)
                if (!i.cancelado)
                    t += i.net();
            return t;
        }
        qint64 total() const { return itemsTotal() + adjust; }
        qint64 paid() const
        {
            qint64 t = 0;
            for (const Payment &p : payments)
                t += p.valor;
            return t;
        }
        // Zero while the payments have not passed the total. With 90,00 to pay and 100,00 paid it
        // is 10,00.
        qint64 change() const { return std::max<qint64>(0, paid() - total()); }
    };
    // Counters and totals as they stood at one Z, rates included. It has to be a copy, because the
    // live totals are zeroed right after.
    struct Z {
        int crz = 0, coo = 0, cro = 0, ccf = 0, gnf = 0;
        QDate movimento;
        QDateTime emissao;
        qint64 vb = 0, gt = 0, ff = 0, ii = 0, nn = 0, opnf = 0, dt = 0, at = 0, can = 0;
        QList<Rate> rates;
        bool operator==(const Z &) const = default;
    };

    QString numSerie, cnpj, ie, im, subModelo, numVersao;
    int numEcf = 1;
    QStringList cliche;
    QDateTime dataHoraSB;

    // A Z leaves these running, as it does gt. coo numbers documents of whatever kind, while the
    // others count one sort of event: a linked receipt raises coo, gnf and cdc.
    int coo = 0, cro = 1, ccf = 0, gnf = 0, crz = 0, grg = 0, cdc = 0;
    qint64 gt = 0;
    // The fiscal day: opened by the first document after a Z, closed by the next Z.
    QDate dataMovimento;
    QDate blockedDate; // the day whose own Z was issued: no documents until midnight
    // Chooses between rounding and cutting to the cent in itemTotal() and share().
    bool rounds = false;
    bool requiresX = false;
    // Set by a Z when requiresX is on and cleared by the next X reading. Until then state() asks
    // for that reading.
    bool xPending = false;

    // Totals of the fiscal day in cents, zeroed by doReducaoZ(). They are compared and saved as
    // one group through dayTotals(), so a new one belongs there too.
    qint64 vb = 0, can = 0, dt = 0, at = 0, ff = 0, ii = 0, nn = 0, opnf = 0, troco = 0;
    QList<Rate> rates;
    QList<Form> forms;
    QList<Cnf> cnfs;
    QList<Rg> rgs;

    // Its kind is None while no document is open. Closing a coupon or receipt copies it to last
    // and resets it; closing a report just resets it.
    Document open;
    Document last; // last closed coupon or non-fiscal receipt
    bool lastStillLast = false; // nothing but its linked receipts printed since
    QList<Z> zs;

    // A valid frozenClock wins over this offset. Both are saved, so a clock set by a test survives
    // a restart.
    qint64 clockOffsetMs = 0;
    QDateTime frozenClock;

    // The three totals that do not live in the table of rates. A null answer tells the caller to
    // look for the key among the rates.
    qint64 *fixedTotal(const QString &key)
    {
        if (key == u"F1")
            return &ff;
        if (key == u"I1")
            return &ii;
        if (key == u"N1")
            return &nn;
        return nullptr;
    }
    // A key that matches no rate changes nothing and raises no error, so it has to be one that
    // totalizerFor() returned. Rates are compared by exact text here, not through sameIndex().
    void addToTotalizer(const QString &key, qint64 value)
    {
        if (qint64 *t = fixedTotal(key)) {
            *t += value;
            return;
        }
        for (Rate &r : rates)
            if (r.indice == key)
                r.total += value;
    }
    // The pointer leads into the list and lasts until the list is resized or replaced. Looping
    // over the non-const list first detaches it from the copy that change() keeps, so writing
    // through the pointer leaves that copy untouched.
    Form *form(const QString &indice)
    {
        for (Form &f : forms)
            if (sameIndex(f.indice, indice))
                return &f;
        return nullptr;
    }
    Cnf *cnf(const QString &indice)
    {
        for (Cnf &c : cnfs)
            if (sameIndex(c.indice, indice))
                return &c;
        return nullptr;
    }
};

namespace {

using Memory = EcfEmulator::Memory;

Memory::Rate rateFrom(const QJsonObject &o)
{
    Memory::Rate r;
    r.indice = o["indice"].toString();
    r.pct = o["pct"].toInt();
    const QString tipo = o["tipo"].toString();
    // An entry without a type counts as T.
    r.tipo = tipo.isEmpty() ? QChar(u'T') : tipo.at(0);
    // JSON numbers are read as double, which holds whole cents exactly up to 2 to the 53rd.
    r.total = qint64(o["total"].toDouble());
    return r;
}

QList<Memory::Rate> ratesFrom(const QJsonArray &a)
{
    QList<Memory::Rate> rates;
    for (const QJsonValue &v : a)
        rates.append(rateFrom(v.toObject()));
    return rates;
}

QList<Memory::Payment> paymentsFrom(const QJsonArray &a)
{
    QList<Memory::Payment> ps;
    for (const QJsonValue &v : a)
        ps.append({v["indice"].toString(), qint64(v["valor"].toDouble())});
    return ps;
}

void itemsFrom(const QJsonArray &a, QList<Memory::Item> &items)
{
    // Appends without clearing, because applyList() keeps the beginning of a list and adds these
    // entries after it. Whoever wants a fresh list clears it first.
    for (const QJsonValue &v : a) {
        Memory::Item i;
        i.numero = v["numero"].toInt();
        i.codigo = v["codigo"].toString();
        i.descricao = v["descricao"].toString();
        i.unidade = v["unidade"].toString();
        i.totalizador = v["totalizador"].toString();
        i.qtd = qint64(v["qtd"].toDouble());
        i.unitario = qint64(v["unitario"].toDouble());
        i.bruto = qint64(v["bruto"].toDouble());
        i.desconto = qint64(v["desconto"].toDouble());
        i.acrescimo = qint64(v["acrescimo"].toDouble());
        i.cancelado = v["cancelado"].toBool();
        items.append(i);
    }
}

// Sets the fields the object holds and leaves the others: a journal line names only those its
// command changed, the memory file all of them.
void documentInto(const QJsonObject &o, Memory::Document &d)
{
    const auto get = [&o](const char *key, auto &&set) {
        const auto it = o.constFind(QLatin1String(key));
        if (it != o.constEnd())
            set(*it);
    };
    get("tipo", [&](const QJsonValue &v) { d.kind = DocKind(v.toInt()); });
    get("coo", [&](const QJsonValue &v) { d.coo = v.toInt(); });
    get("ccf", [&](const QJsonValue &v) { d.ccf = v.toInt(); });
    get("subtotalizado", [&](const QJsonValue &v) { d.subtotalled = v.toBool(); });
    get("ajuste", [&](const QJsonValue &v) { d.adjust = qint64(v.toDouble()); });
    get("itens", [&](const QJsonValue &v) {
        // The list given here replaces the old one. A journal line brings its items by another
        // path, through applyList().
        d.items.clear();
        itemsFrom(v.toArray(), d.items);
    });
    get("pagamentos", [&](const QJsonValue &v) { d.payments = paymentsFrom(v.toArray()); });
    get("vinculados", [&](const QJsonValue &v) { d.linkedUsed = paymentsFrom(v.toArray()); });
    get("consumidorDoc", [&](const QJsonValue &v) { d.consDoc = v.toString(); });
    get("consumidorNome", [&](const QJsonValue &v) { d.consNome = v.toString(); });
    get("consumidorEndereco", [&](const QJsonValue &v) { d.consEnd = v.toString(); });
    get("indice", [&](const QJsonValue &v) { d.indice = v.toString(); });
    get("cooVinculado", [&](const QJsonValue &v) { d.linkedCoo = v.toInt(); });
    get("cancelado", [&](const QJsonValue &v) { d.cancelled = v.toBool(); });
}

Memory::Z zFrom(const QJsonValue &v)
{
    Memory::Z z;
    z.crz = v["crz"].toInt();
    z.coo = v["coo"].toInt();
    z.cro = v["cro"].toInt();
    z.ccf = v["ccf"].toInt();
    z.gnf = v["gnf"].toInt();
    // An empty or malformed text gives an invalid QDate, which is also how a missing date is kept.
    z.movimento = QDate::fromString(v["movimento"].toString(), Qt::ISODate);
    z.emissao = QDateTime::fromString(v["emissao"].toString(), Qt::ISODate);
    z.vb = qint64(v["vb"].toDouble());
    z.gt = qint64(v["gt"].toDouble());
    z.ff = qint64(v["ff"].toDouble());
    z.ii = qint64(v["ii"].toDouble());
    z.nn = qint64(v["nn"].toDouble());
    z.opnf = qint64(v["opnf"].toDouble());
    z.dt = qint64(v["dt"].toDouble());
    z.at = qint64(v["at"].toDouble());
    z.can = qint64(v["can"].toDouble());
    z.rates = ratesFrom(v["aliquotas"].toArray());
    return z;
}

// The document's own fields, all but its items.
bool sameHeader(const Memory::Document &a, const Memory::Document &b)
{
    // Items are compared apart and by position, since a sale adds to them while the rest of the
    // document stays the same.
    return a.kind == b.kind && a.coo == b.coo && a.ccf == b.ccf && a.subtotalled == b.subtotalled
           && a.adjust == b.adjust && a.payments == b.payments && a.linkedUsed == b.linkedUsed
           && a.consDoc == b.consDoc && a.consNome == b.consNome && a.consEnd == b.consEnd && a.indice == b.indice
           && a.linkedCoo == b.linkedCoo && a.cancelled == b.cancelled;
}

auto dayTotals(const Memory &m)
{
    // A tuple of references, so two memories are compared on all nine totals without copying any.
    // When one differs, writeMemory() writes the nine together.
    return std::tie(m.vb, m.can, m.dt, m.at, m.ff, m.ii, m.nn, m.opnf, m.troco);
}

// Sets what the object holds and leaves the rest: a journal line names only what its
// command changed, the memory file everything.
void memoryFrom(const QJsonObject &o, Memory &m)
{
    const auto get = [&o](const char *key, auto &&set) {
        const auto it = o.constFind(QLatin1String(key));
        if (it != o.constEnd())
            set(*it);
    };
    const auto text = [&](const char *key, QString &f) { get(key, [&](const QJsonValue &v) { f = v.toString(); }); };
    const auto number = [&](const char *key, int &f) { get(key, [&](const QJsonValue &v) { f = v.toInt(); }); };
    const auto amount = [&](const char *key, qint64 &f) {
        get(key, [&](const QJsonValue &v) { f = qint64(v.toDouble()); });
    };
    const auto flag = [&](const char *key, bool &f) { get(key, [&](const QJsonValue &v) { f = v.toBool(); }); };
    const auto date = [&](const char *key, QDate &f) {
        get(key, [&](const QJsonValue &v) { f = QDate::fromString(v.toString(), Qt::ISODate); });
    };
    const auto moment = [&](const char *key, QDateTime &f) {
        get(key, [&](const QJsonValue &v) { f = QDateTime::fromString(v.toString(), Qt::ISODate); });
    };
    text("numSerie", m.numSerie);
    get("numEcf", [&](const QJsonValue &v) { m.numEcf = v.toInt(1); });
    text("cnpj", m.cnpj);
    text("ie", m.ie);
    text("im", m.im);
    get("cliche", [&](const QJsonValue &v) {
        m.cliche.clear();
        for (const QJsonValue &l : v.toArray())
            m.cliche.append(l.toString());
    });
    text("subModelo", m.subModelo);
    text("numVersao", m.numVersao);
    moment("dataHoraSB", m.dataHoraSB);
    number("coo", m.coo);
    get("cro", [&](const QJsonValue &v) { m.cro = v.toInt(1); });
    number("ccf", m.ccf);
    number("gnf", m.gnf);
    number("crz", m.crz);
    number("grg", m.grg);
    number("cdc", m.cdc);
    amount("gt", m.gt);
    date("dataMovimento", m.dataMovimento);
    date("bloqueadaEm", m.blockedDate);
    flag("arredonda", m.rounds);
    flag("exigeLeituraX", m.requiresX);
    flag("leituraXPendente", m.xPending);
    get("dia", [&](const QJsonValue &dia) {
        // This group is read whole: a key missing inside it gives zero, unlike a key missing at
        // the top level, which leaves its field alone.
        m.vb = qint64(dia["vb"].toDouble());
        m.can = qint64(dia["can"].toDouble());
        m.dt = qint64(dia["dt"].toDouble());
        m.at = qint64(dia["at"].toDouble());
        m.ff = qint64(dia["ff"].toDouble());
        m.ii = qint64(dia["ii"].toDouble());
        m.nn = qint64(dia["nn"].toDouble());
        m.opnf = qint64(dia["opnf"].toDouble());
        m.troco = qint64(dia["troco"].toDouble());
    });
    get("aliquotas", [&](const QJsonValue &v) { m.rates = ratesFrom(v.toArray()); });
    get("formas", [&](const QJsonValue &a) {
        m.forms.clear();
        for (const QJsonValue &v : a.toArray())
            m.forms.append({v["indice"].toString(), v["descricao"].toString(), v["vinculado"].toBool(),
                            qint64(v["total"].toDouble())});
    });
    get("formasTotais", [&](const QJsonValue &a) {
        // Positions count from zero in the table as it stands: [[1,5000]] sets the second form to
        // 50,00 and leaves the others. A pair without a position reads as -1 and is passed over.
        for (const QJsonValue &v : a.toArray()) {
            const qsizetype i = qsizetype(v[0].toDouble(-1));
            if (i >= 0 && i < m.forms.size())
                m.forms[i].total = qint64(v[1].toDouble());
        }
    });
    get("comprovantes", [&](const QJsonValue &a) {
        m.cnfs.clear();
        for (const QJsonValue &v : a.toArray())
            m.cnfs.append({v["indice"].toString(), v["descricao"].toString(), qint64(v["total"].toDouble())});
    });
    get("gerenciais", [&](const QJsonValue &a) {
        m.rgs.clear();
        for (const QJsonValue &v : a.toArray())
            m.rgs.append({v["indice"].toString(), v["descricao"].toString(), v["contador"].toInt()});
    });
    get("aberto", [&](const QJsonValue &v) { documentInto(v.toObject(), m.open); });
    get("ultimo", [&](const QJsonValue &v) { documentInto(v.toObject(), m.last); });
    flag("ultimoAindaUltimo", m.lastStillLast);
    get("reducoes", [&](const QJsonValue &a) {
        m.zs.clear();
        for (const QJsonValue &v : a.toArray())
            m.zs.append(zFrom(v));
    });
    amount("relogioOffsetMs", m.clockOffsetMs);
    moment("relogioFixo", m.frozenClock);
}

// Length of the beginning two lists share.
template <typename T> qsizetype commonPrefix(const QList<T> &a, const QList<T> &b)
{
    // Nothing after the first difference is looked at: [A, B, C] against [A, X, C] gives 1, so the
    // journal line repeats the third entry as well.
    qsizetype k = 0;
    const qsizetype n = std::min(a.size(), b.size());
    while (k < n && a.at(k) == b.at(k))
        ++k;
    return k;
}

// Characters a JSON string cannot hold as they are: the controls, the quote and the backslash.
constexpr std::array<bool, 256> NeedsEscape = [] {
    // Filled in at compile time. Entries from 0x80 up stay false, so UTF-8 sequences looked up
    // byte by byte pass through unchanged.
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[c] = true;
    t['"'] = t['\\'] = true;
    return t;
}();

// The escape of one character JSON cannot hold as it is, as QJsonDocument writes it.
char *escape(char *o, unsigned c)
{
    *o++ = '\\';
    // A control without a short form becomes u and four hex digits, 0x1f giving 001f. With the
    // backslash that makes six characters at most, the figure by which callers reserve their room.
    switch (c) {
    case '"': *o++ = '"'; break;
    case '\\': *o++ = '\\'; break;
    case '\b': *o++ = 'b'; break;
    case '\f': *o++ = 'f'; break;
    case '\n': *o++ = 'n'; break;
    case '\r': *o++ = 'r'; break;
    case '\t': *o++ = 't'; break;
    default:
        *o++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4)
            *o++ = "0123456789abcdef"[(c >> shift) & 15];
    }
    return o;
}

// Fixed-width decimal digits.
char *digits(char *o, int v, int width)
{
    // Filled from the right with leading zeros, 7 in width 2 giving 07. A number with more digits
    // than the width loses its highest ones, so callers check the range first.
    for (int i = width - 1; i >= 0; --i) {
        o[i] = char('0' + v % 10);
        v /= 10;
    }
    return o + width;
}

// The date as Qt::ISODate writes it, with the calendar asked once rather than per part;
// null for the dates Qt has to write itself.
char *isoDate(char *o, const QDate &d)
{
    int y = 0, mo = 0, dd = 0;
    d.getDate(&y, &mo, &dd);
    // The year gets four digits, so one that does not fit is handed back to the caller, which
    // falls back on Qt.
    if (!d.isValid() || y < 1 || y > 9999)
        return nullptr;
    o = digits(o, y, 4);
    *o++ = '-';
    o = digits(o, mo, 2);
    *o++ = '-';
    return digits(o, dd, 2);
}

// The moment as Qt::ISODate writes a local time, without asking the time zone again (at
// most 19 characters); null for the moments Qt has to write itself.
char *isoMoment(char *o, const QDateTime &t)
{
    // In ISO form a moment in UTC or with an offset carries a suffix, so those are left to Qt. The
    // assignment inside the condition writes the date first and gives up when isoDate() does.
    // Milliseconds are dropped.
    if (!t.isValid() || t.timeSpec() != Qt::LocalTime || !(o = isoDate(o, t.date())))
        return nullptr;
    const int s = t.time().msecsSinceStartOfDay() / 1000;
    *o++ = 'T';
    o = digits(o, s / 3600, 2);
    *o++ = ':';
    o = digits(o, s / 60 % 60, 2);
    *o++ = ':';
    return digits(o, s % 60, 2);
}

// Text written through a pointer into a buffer's whole room and cut to what was written once
// this is gone: appending piece by piece cost more than the pieces.
class TextOut {
public:
    // Text already in the buffer is kept and new text goes after it. From here until the
    // destructor the array's size is its room, not its text, so nobody else may read or change the
    // array meanwhile.
    explicit TextOut(QByteArray &out) : m_out(out), m_size(std::size_t(out.size()))
    {
        m_out.resize(std::max<qsizetype>(m_out.capacity(), 256));
        m_data = m_out.data();
        m_capacity = std::size_t(m_out.size());
    }
    ~TextOut() { m_out.resize(qsizetype(m_size)); }
    // Two writers on one buffer would each cut it to their own length at the end, so copying is
    // ruled out.
    TextOut(const TextOut &) = delete;
    TextOut &operator=(const TextOut &) = delete;

    // Gives a pointer with at least n bytes free but counts nothing as written: the caller fills
    // it and then reports through wrote() or by raising m_size. The pointer is lost at the next
    // call that grows the buffer.
    char *room(std::size_t n)
    {
        if (m_size + n > m_capacity)
            grow(n);
        return m_data + m_size;
    }
    std::size_t size() const { return m_size; }
    // Takes the bytes written at room()'s pointer.
    void wrote(const char *end) { m_size = std::size_t(end - m_data); }
    void put(char c)
    {
        *room(1) = c;
        ++m_size;
    }
    void put(const char *p, std::size_t n)
    {
        std::memcpy(room(n), p, n);
        m_size += n;
    }
    void put(const QByteArray &b) { put(b.constData(), std::size_t(b.size())); }
    // Bytes already written, again.
    void repeat(std::size_t at, std::size_t n)
    {
        // room() comes first because growing may move the bytes; m_data + at is worked out
        // afterwards and so points into the new place.
        char *o = room(n);
        std::memcpy(o, m_data + at, n);
        m_size += n;
    }
    void number(qint64 v)
    {
        // The longest qint64 takes 20 characters with its sign, so to_chars cannot run out of room
        // and its error code needs no look.
        char *o = room(24);
        wrote(std::to_chars(o, o + 24, v).ptr);
    }
    // The moment as the tape file keeps it.
    void moment(const QDateTime &t)
    {
        char *o = room(20);
        if (char *end = isoMoment(o, t))
            wrote(end);
        else
            put(t.toString(Qt::ISODate).toLatin1());
    }
    // Text in UTF-8, ASCII copied as it is.
    void utf8(QStringView s)
    {
        char *o = room(std::size_t(s.size()));
        const char16_t *p = s.utf16();
        qsizetype i = 0;
        // Stops at the first character outside ASCII, and Qt converts everything from there on.
        // The bytes copied so far are recorded before that, as put() writes after m_size.
        for (; i < s.size() && p[i] < 0x80; ++i)
            *o++ = char(p[i]);
        wrote(o);
        if (i < s.size())
            put(s.sliced(i).toUtf8());
    }

private:
    [[gnu::noinline]] void grow(std::size_t n)
    {
        // Doubling keeps the number of moves low for a long text, and the second term covers a
        // single piece larger than that. Pointer and room are read again because resize() may have
        // moved the data.
        m_out.resize(qsizetype(std::max(2 * m_capacity, m_size + n)));
        m_data = m_out.data();
        m_capacity = std::size_t(m_out.size());
    }

    QByteArray &m_out;
    std::size_t m_size;
    char *m_data = nullptr;
    std::size_t m_capacity = 0;
};

// JSON text written straight into a buffer, byte for byte as QJsonDocument's compact form
// writes it when the caller gives the keys in the order a QJsonObject keeps them (sorted):
// building the JSON objects first cost a command more than the rest of it. The buffer holds
// the text once this is gone.
class JsonText {
public:
    // m_comma tells whether a value was just completed; separate() turns that into the comma
    // before the next key or value. This object has to be gone before the buffer is read, as its
    // TextOut cuts it to length then.
    explicit JsonText(QByteArray &out) : m_out(out) {}

    template<std::size_t N> JsonText &key(const char (&k)[N])
    {
        separate();
        // N counts the literal's closing zero, so N - 1 characters, two quotes and the colon make
        // N + 2 bytes. The key is copied without escaping and must therefore hold no quote,
        // backslash or control.
        char *o = m_out.room(N + 2);
        *o++ = '"';
        std::memcpy(o, k, N - 1);
        o += N - 1;
        *o++ = '"';
        *o++ = ':';
        m_out.wrote(o);
        // The value that follows its key takes no comma.
        m_comma = false;
        return *this;
    }
    void begin(char c)
    {
        separate();
        m_out.put(c);
        m_comma = false;
    }
    void end(char c)
    {
        m_out.put(c);
        // An empty list or object is a value too, so whatever comes next gets its comma.
        m_comma = true;
    }
    void number(qint64 v)
    {
        separate();
        m_out.number(v);
        m_comma = true;
    }
    void flag(bool b)
    {
        separate();
        m_out.put(b ? "true" : "false", b ? 4 : 5);
        m_comma = true;
    }
    void text(QStringView s);
    // Text already in UTF-8 (valid, as QString::toUtf8 makes it).
    void utf8(const QByteArray &s);
    void date(const QDate &d);
    void moment(const QDateTime &t);

private:
    void separate()
    {
        if (m_comma)
            m_out.put(',');
    }
    // Latin-1 text Qt made (a date it writes itself).
    void quoted(const QString &s)
    {
        m_out.put('"');
        m_out.put(s.toLatin1());
        m_out.put('"');
    }
    // A date or moment written in place by `escreve` (at most `largura` bytes with the quotes;
    // null for one Qt has to write itself, as `texto` does). An invalid one is an empty text.
    template<typename Escreve, typename Texto> void stamp(std::size_t largura, Escreve escreve, Texto texto)
    {
        separate();
        // The opening quote and the digits go into reserved room but are not yet counted. If
        // escreve gives up with null, nothing was recorded and quoted() writes over them.
        char *o = m_out.room(largura);
        *o++ = '"';
        if ((o = escreve(o))) {
            *o++ = '"';
            m_out.wrote(o);
        } else {
            quoted(texto());
        }
        m_comma = true;
    }

    TextOut m_out;
    bool m_comma = false;
};

void JsonText::text(QStringView s)
{
    separate();
    // At most six bytes a UTF-16 unit (an escape).
    char *o = m_out.room(2 + 6 * std::size_t(s.size()));
    *o++ = '"';
    // Converted to UTF-8 by the size of the code: one byte below 0x80, two below 0x800, four for a
    // surrogate pair and three for the rest. U+00E7 takes the second branch and becomes C3 A7.
    const char16_t *p = s.utf16();
    const char16_t *const end = p + s.size();
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (NeedsEscape[u])
                o = escape(o, u);
            else
                *o++ = char(u);
        } else if (u < 0x800) {
            *o++ = char(0xc0 | (u >> 6));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *o++ = char(0xe0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3f));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            // The pair is read as one character and p moves past its second half, or the loop
            // would meet that half again as a lone surrogate.
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            *o++ = char(0xf0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3f));
            *o++ = char(0x80 | ((c >> 6) & 0x3f));
            *o++ = char(0x80 | (c & 0x3f));
        } else {
            // A lone surrogate has no UTF-8: QJsonDocument writes it as an escape.
            o = escape(o, u);
        }
    }
    *o++ = '"';
    m_out.wrote(o);
    m_comma = true;
}

void JsonText::utf8(const QByteArray &s)
{
    separate();
    // The worst case is an escape of six bytes for each byte. The bytes of a longer UTF-8 sequence
    // are 0x80 or more, so the table lets them through as they are.
    char *o = m_out.room(2 + 6 * std::size_t(s.size()));
    *o++ = '"';
    for (const char c : s) {
        if (NeedsEscape[uchar(c)])
            o = escape(o, uchar(c));
        else
            *o++ = c;
    }
    *o++ = '"';
    m_out.wrote(o);
    m_comma = true;
}

void JsonText::date(const QDate &d)
{
    // Ten characters and two quotes make 12. For an invalid date the first function returns o
    // unchanged, so the closing quote follows at once and the text is empty.
    stamp(12, [&](char *o) { return d.isValid() ? isoDate(o, d) : o; }, [&] { return d.toString(Qt::ISODate); });
}

void JsonText::moment(const QDateTime &t)
{
    stamp(21, [&](char *o) { return t.isValid() ? isoMoment(o, t) : o; }, [&] { return t.toString(Qt::ISODate); });
}

void writeRates(JsonText &j, const QList<Memory::Rate> &rates)
{
    // The keys here and in the writers below stand in alphabetical order, as a QJsonObject would
    // hold them. A new key has to be put in its place, not at the end.
    j.begin('[');
    for (const Memory::Rate &r : rates) {
        j.begin('{');
        j.key("indice").text(r.indice);
        j.key("pct").number(r.pct);
        j.key("tipo").text(QStringView(&r.tipo, 1));
        j.key("total").number(r.total);
        j.end('}');
    }
    j.end(']');
}

void writePayments(JsonText &j, const QList<Memory::Payment> &ps)
{
    j.begin('[');
    for (const Memory::Payment &p : ps) {
        j.begin('{');
        j.key("indice").text(p.indice);
        j.key("valor").number(p.valor);
        j.end('}');
    }
    j.end(']');
}

void writeItems(JsonText &j, const QList<Memory::Item> &list, qsizetype from = 0)
{
    j.begin('[');
    // A journal line starts at the first entry that differs, the memory file at 0.
    for (qsizetype k = from; k < list.size(); ++k) {
        const Memory::Item &i = list.at(k);
        j.begin('{');
        j.key("acrescimo").number(i.acrescimo);
        j.key("bruto").number(i.bruto);
        j.key("cancelado").flag(i.cancelado);
        j.key("codigo").text(i.codigo);
        j.key("desconto").number(i.desconto);
        j.key("descricao").text(i.descricao);
        j.key("numero").number(i.numero);
        j.key("qtd").number(i.qtd);
        j.key("totalizador").text(i.totalizador);
        j.key("unidade").text(i.unidade);
        j.key("unitario").number(i.unitario);
        j.end('}');
    }
    j.end(']');
}

// The document whole with its items, or (given `before`) only the fields that differ from it,
// without the items, which a journal line carries apart: a payment or the close changes two
// or three fields, and writing the fourteen again on every command cost the till more than
// the rest.
void writeDocument(JsonText &j, const Memory::Document &d, const Memory::Document *before)
{
    // Without `before` the document is compared with itself and changed() answers true regardless,
    // so one body serves both the whole form and the differences.
    const Memory::Document &b = before ? *before : d;
    const auto changed = [&](bool same) { return !before || !same; };
    j.begin('{');
    if (changed(b.adjust == d.adjust))
        j.key("ajuste").number(d.adjust);
    if (changed(b.cancelled == d.cancelled))
        j.key("cancelado").flag(d.cancelled);
    if (changed(b.ccf == d.ccf))
        j.key("ccf").number(d.ccf);
    if (changed(b.consDoc == d.consDoc))
        j.key("consumidorDoc").text(d.consDoc);
    if (changed(b.consEnd == d.consEnd))
        j.key("consumidorEndereco").text(d.consEnd);
    if (changed(b.consNome == d.consNome))
        j.key("consumidorNome").text(d.consNome);
    if (changed(b.coo == d.coo))
        j.key("coo").number(d.coo);
    if (changed(b.linkedCoo == d.linkedCoo))
        j.key("cooVinculado").number(d.linkedCoo);
    if (changed(b.indice == d.indice))
        j.key("indice").text(d.indice);
    if (!before)
        writeItems(j.key("itens"), d.items);
    if (changed(b.payments == d.payments))
        writePayments(j.key("pagamentos"), d.payments);
    if (changed(b.subtotalled == d.subtotalled))
        j.key("subtotalizado").flag(d.subtotalled);
    if (changed(b.kind == d.kind))
        j.key("tipo").number(int(d.kind));
    if (changed(b.linkedUsed == d.linkedUsed))
        writePayments(j.key("vinculados"), d.linkedUsed);
    j.end('}');
}

void writeZ(JsonText &j, const Memory::Z &z)
{
    j.begin('{');
    writeRates(j.key("aliquotas"), z.rates);
    j.key("at").number(z.at);
    j.key("can").number(z.can);
    j.key("ccf").number(z.ccf);
    j.key("coo").number(z.coo);
    j.key("cro").number(z.cro);
    j.key("crz").number(z.crz);
    j.key("dt").number(z.dt);
    j.key("emissao").moment(z.emissao);
    j.key("ff").number(z.ff);
    j.key("gnf").number(z.gnf);
    j.key("gt").number(z.gt);
    j.key("ii").number(z.ii);
    j.key("movimento").date(z.movimento);
    j.key("nn").number(z.nn);
    j.key("opnf").number(z.opnf);
    j.key("vb").number(z.vb);
    j.end('}');
}

// What the memory file holds besides the memory: the command it was written at and the tape
// lines that command printed.
struct MemoryRecord {
    qint64 seq = 0;
    // Byte position in the tape file at which the lines belong, or -1 when there are none.
    qint64 tapeFrom = -1;
    const QByteArray *tape = nullptr;
};

// The whole memory (`before` null), or only the keys whose value differs from `before`, all but
// the lists that only grow or belong to one document (the Z reductions and the items of the two
// documents): one command changes a few counters, and writing the tables, the identity and the
// documents again on every item would cost the till more than the item itself.
void writeMemory(JsonText &j, const Memory &m, const Memory *before, const MemoryRecord *record = nullptr)
{
    const Memory &b = before ? *before : m;
    const auto changed = [&](bool same) { return !before || !same; };
    // Picks the writer from the member's type at compile time, so adding a simple field takes one
    // line. int and qint64 both fall to the last branch.
    const auto field = [&](const auto &key, const auto Memory::*f) {
        if (!changed(b.*f == m.*f))
            return;
        using T = std::decay_t<decltype(m.*f)>;
        if constexpr (std::is_same_v<T, QString>)
            j.key(key).text(m.*f);
        else if constexpr (std::is_same_v<T, bool>)
            j.key(key).flag(m.*f);
        else if constexpr (std::is_same_v<T, QDate>)
            j.key(key).date(m.*f);
        else if constexpr (std::is_same_v<T, QDateTime>)
            j.key(key).moment(m.*f);
        else
            j.key(key).number(m.*f);
    };
    // The caller compares the two tables and passes the result as `same`. Passing false forces the
    // writing, as is done for "formasTotais".
    const auto table = [&](const auto &key, bool same, auto &&write) {
        if (changed(same)) {
            j.key(key).begin('[');
            write();
            j.end(']');
        }
    };
    j.begin('{');
    if (changed(sameHeader(b.open, m.open)))
        writeDocument(j.key("aberto"), m.open, before ? &before->open : nullptr);
    if (changed(b.rates == m.rates))
        writeRates(j.key("aliquotas"), m.rates);
    field("arredonda", &Memory::rounds);
    field("bloqueadaEm", &Memory::blockedDate);
    field("ccf", &Memory::ccf);
    field("cdc", &Memory::cdc);
    table("cliche", b.cliche == m.cliche, [&] {
        for (const QString &l : m.cliche)
            j.text(l);
    });
    field("cnpj", &Memory::cnpj);
    table("comprovantes", b.cnfs == m.cnfs, [&] {
        for (const Memory::Cnf &c : m.cnfs) {
            j.begin('{');
            j.key("descricao").text(c.descricao);
            j.key("indice").text(c.indice);
            j.key("total").number(c.total);
            j.end('}');
        }
    });
    field("coo", &Memory::coo);
    field("cro", &Memory::cro);
    field("crz", &Memory::crz);
    field("dataHoraSB", &Memory::dataHoraSB);
    field("dataMovimento", &Memory::dataMovimento);
    if (changed(dayTotals(b) == dayTotals(m))) {
        j.key("dia").begin('{');
        j.key("at").number(m.at);
        j.key("can").number(m.can);
        j.key("dt").number(m.dt);
        j.key("ff").number(m.ff);
        j.key("ii").number(m.ii);
        j.key("nn").number(m.nn);
        j.key("opnf").number(m.opnf);
        j.key("troco").number(m.troco);
        j.key("vb").number(m.vb);
        j.end('}');
    }
    field("exigeLeituraX", &Memory::requiresX);
    // In the memory file these two let the next start complete the tape if the program ended
    // before the lines were appended. In a journal line they stand outside "m".
    if (record && record->tape && !record->tape->isEmpty()) {
        j.key("fita").utf8(*record->tape);
        j.key("fitaDe").number(record->tapeFrom);
    }
    // A payment moves one tender's total: a journal line then names the totals that moved
    // ([position, total]), not the whole table of tenders again.
    const auto mesmasFormas = [&] {
        // True when both tables hold the same forms in the same order with the same names and
        // flags. A position then means the same form on both sides, which the short form of the
        // line depends on.
        if (b.forms.size() != m.forms.size())
            return false;
        for (qsizetype i = 0; i < m.forms.size(); ++i) {
            const Memory::Form &x = b.forms.at(i), &y = m.forms.at(i);
            if (x.indice != y.indice || x.descricao != y.descricao || x.vinculado != y.vinculado)
                return false;
        }
        return true;
    };
    // A payment of 50,00 on the second form, empty until then, gives [[1,5000]]. When a form was
    // added the sizes differ and the table is written whole.
    if (before && b.forms != m.forms && mesmasFormas()) {
        table("formasTotais", false, [&] {
            for (qsizetype i = 0; i < m.forms.size(); ++i) {
                if (b.forms.at(i).total == m.forms.at(i).total)
                    continue;
                j.begin('[');
                j.number(i);
                j.number(m.forms.at(i).total);
                j.end(']');
            }
        });
    } else {
        table("formas", b.forms == m.forms, [&] {
            for (const Memory::Form &f : m.forms) {
                j.begin('{');
                j.key("descricao").text(f.descricao);
                j.key("indice").text(f.indice);
                j.key("total").number(f.total);
                j.key("vinculado").flag(f.vinculado);
                j.end('}');
            }
        });
    }
    table("gerenciais", b.rgs == m.rgs, [&] {
        for (const Memory::Rg &r : m.rgs) {
            j.begin('{');
            j.key("contador").number(r.contador);
            j.key("descricao").text(r.descricao);
            j.key("indice").text(r.indice);
            j.end('}');
        }
    });
    field("gnf", &Memory::gnf);
    field("grg", &Memory::grg);
    field("gt", &Memory::gt);
    field("ie", &Memory::ie);
    field("im", &Memory::im);
    field("leituraXPendente", &Memory::xPending);
    field("numEcf", &Memory::numEcf);
    field("numSerie", &Memory::numSerie);
    field("numVersao", &Memory::numVersao);
    // A journal line carries the reductions outside this object, as a tail to append.
    if (!before) {
        j.key("reducoes").begin('[');
        for (const Memory::Z &z : m.zs)
            writeZ(j, z);
        j.end(']');
    }
    field("relogioFixo", &Memory::frozenClock);
    field("relogioOffsetMs", &Memory::clockOffsetMs);
    // load() compares this number with those of the journal lines and skips the lines this file
    // already contains.
    if (record)
        j.key("seq").number(record->seq);
    field("subModelo", &Memory::subModelo);
    if (changed(sameHeader(b.last, m.last)))
        writeDocument(j.key("ultimo"), m.last, before ? &before->last : nullptr);
    field("ultimoAindaUltimo", &Memory::lastStillLast);
    // load() refuses a file whose version is not 1, so a change of format would need a new number
    // in both places.
    if (!before)
        j.key("versao").number(1);
    j.end('}');
}

QByteArray memoryText(const Memory &m, const MemoryRecord *record = nullptr)
{
    QByteArray out;
    {
        // The inner block ends the writer before `out` is returned: its destructor is what cuts
        // the buffer down to the text.
        JsonText j(out);
        writeMemory(j, m, nullptr, record);
    }
    return out;
}

// One command's change of the memory: the small part whole, and of the items and the Z
// reductions only what differs from before (cut to "desde" entries, then "itens" appended), so
// a line costs the same whatever the memory holds. With it the tape lines the command printed
// and where in the tape file they go.
void writeJournalLine(JsonText &j, const Memory &before, const Memory &after, qint64 seq, qint64 tapeFrom,
                      const QByteArray &tape)
{
    // Two lists that still share their data are equal, so the comparison entry by entry is spared.
    const auto common = [](const auto &b, const auto &a) { return a.isSharedWith(b) ? a.size() : commonPrefix(b, a); };
    j.begin('{');
    // A list not written to since the copy was taken still shares its data, which proves in one
    // step that nothing changed. A list that was detached without a change costs little: its full
    // length under "desde" and no entries.
    if (!after.open.items.isSharedWith(before.open.items)) {
        // Selling the fourth item gives "desde" 3 and one entry. Cancelling the second of four
        // gives "desde" 1 and three entries, as everything from the changed one on is written
        // again.
        const qsizetype k = commonPrefix(before.open.items, after.open.items);
        j.key("aberto").begin('{');
        j.key("desde").number(k);
        writeItems(j.key("itens"), after.open.items, k);
        j.end('}');
    }
    if (!tape.isEmpty()) {
        j.key("fita").utf8(tape);
        j.key("fitaDe").number(tapeFrom);
    }
    writeMemory(j.key("m"), after, &before);
    if (!after.zs.isSharedWith(before.zs)) {
        const qsizetype k = commonPrefix(before.zs, after.zs);
        j.key("reducoes").begin('{');
        j.key("desde").number(k);
        j.key("itens").begin('[');
        for (qsizetype i = k; i < after.zs.size(); ++i)
            writeZ(j, after.zs.at(i));
        j.end(']');
        j.end('}');
    }
    j.key("seq").number(seq);
    if (!after.last.items.isSharedWith(before.last.items)) {
        // A closed coupon becomes the last one: its items are those of the open one. Only the
        // list with the longer common beginning is written out.
        const qsizetype fromOpen = common(before.open.items, after.last.items);
        const qsizetype fromLast = common(before.last.items, after.last.items);
        j.key("ultimo").begin('{');
        // Closing a coupon of three items gives "de" aberto, "desde" 3 and no entries. The same
        // line empties the open list, with "desde" 0.
        if (fromOpen > fromLast)
            j.key("de").text(u"aberto");
        j.key("desde").number(std::max(fromOpen, fromLast));
        writeItems(j.key("itens"), after.last.items, std::max(fromOpen, fromLast));
        j.end('}');
    }
    j.end('}');
}

// Cuts `list` to the line's "desde" and appends its entries; false when the line does
// not fit the memory it is applied to.
template <typename T, typename From> bool applyList(const QJsonValue &change, QList<T> &list, From from)
{
    // A missing "desde" reads as -1 and is refused. The check comes before the list is touched,
    // because resizing to a larger k would fill it with blank entries.
    const qsizetype k = qsizetype(change["desde"].toDouble(-1));
    if (k < 0 || k > list.size())
        return false;
    list.resize(k);
    from(change["itens"].toArray(), list);
    return true;
}

bool applyJournalEntry(const QJsonObject &e, Memory &m)
{
    // The work is done on copies, so a line that does not fit leaves m as it was.
    QList<Memory::Item> openItems = m.open.items;
    QList<Memory::Item> lastItems = m.last.items;
    QList<Memory::Z> zs = m.zs;
    const auto addZs = [](const QJsonArray &a, QList<Memory::Z> &list) {
        for (const QJsonValue &v : a)
            list.append(zFrom(v));
    };
    if (e.contains(QStringLiteral("ultimo"))) {
        const QJsonValue u = e["ultimo"];
        // "aberto" means the open items as they were before this line, so this step has to come
        // before the open list is cut below.
        QList<Memory::Item> base = u["de"].toString() == u"aberto" ? openItems : lastItems;
        if (!applyList(u, base, itemsFrom))
            return false;
        lastItems = base;
    }
    if (e.contains(QStringLiteral("aberto")) && !applyList(e["aberto"], openItems, itemsFrom))
        return false;
    if (e.contains(QStringLiteral("reducoes")) && !applyList(e["reducoes"], zs, addZs))
        return false;
    // "m" names neither items nor reductions, so the three lists are put in separately, once all
    // of them have been accepted.
    memoryFrom(e["m"].toObject(), m);
    m.open.items = openItems;
    m.last.items = lastItems;
    m.zs = zs;
    return true;
}

// A new printer leaves the factory with the usual tables of a shop already programmed.
void freshMemory(Memory &m, const EcfEmulator::Identity &id)
{
    // Starts from a blank Memory, so counters, totals, documents and clock go back to their
    // defaults along with the tables.
    m = Memory();
    m.numSerie = id.numSerie;
    m.numEcf = id.numEcf;
    m.cnpj = id.cnpj;
    m.ie = id.ie;
    m.im = id.im;
    m.cliche = id.cliche;
    m.subModelo = id.subModelo;
    m.numVersao = id.numVersao;
    m.dataHoraSB = id.dataHoraSB;
    // Percentages in hundredths, 1800 being 18,00%. T and S are also the two types that
    // ProgramaAliquota() accepts.
    m.rates = {{"01", 1800, u'T', 0}, {"02", 1200, u'T', 0}, {"03", 700, u'T', 0}, {"04", 2500, u'T', 0},
               {"05", 500, u'S', 0}};
    // "01" has to stay the cash form: doClose() takes the change out of that index and the
    // cancellations put it back. The flag tells which forms accept a linked receipt.
    m.forms = {{"01", "DINHEIRO", false, 0},  {"02", "CHEQUE", true, 0},       {"03", "CARTAO", true, 0},
               {"04", "CREDIARIO", true, 0},  {"05", "CARTAO TEF", true, 0},   {"06", "PIX", true, 0},
               {"07", "DEVOLUCAO", false, 0}, {"08", "CREDITO LOJA", false, 0}};
    // Sangria() and Suprimento() look for their receipt type by this description and not by the
    // index.
    m.cnfs = {{"01", "SANGRIA", 0}, {"02", "SUPRIMENTO", 0}, {"03", "RECEBIMENTO", 0}, {"04", "PAGAMENTO", 0}};
    m.rgs = {{"01", "RELATORIO GERENCIAL", 0}};
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction, memory file and tape

EcfEmulator::EcfEmulator(TPdvECFModelo modelo, const QString &memoryFolder)
    : EcfEmulator(modelo, memoryFolder, stationIdentity(memoryFolder))
{
}

namespace {

QString ecfFolderOf(const QString &memoryFolder)
{
    QString folder = memoryFolder.isEmpty() ? EcfEmulator::defaultFolder() : memoryFolder;
    // File names are appended to the folder directly, so the slash has to be there.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

const QString IdentityFileName = QStringLiteral("identidade.json");

} // namespace

EcfEmulator::Identity EcfEmulator::stationIdentity(const QString &memoryFolder)
{
    Identity id;
    QFile f(ecfFolderOf(memoryFolder) + IdentityFileName);
    // Without a file the default identity stands. A field of the wrong type is passed over on its
    // own and does not spoil the other one.
    if (!f.open(QIODevice::ReadOnly))
        return id;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o["numSerie"].isString())
        id.numSerie = o["numSerie"].toString();
    if (o["numEcf"].isDouble())
        id.numEcf = o["numEcf"].toInt(id.numEcf);
    return id;
}

QString EcfEmulator::setStationIdentity(const QString &memoryFolder, const QString &numSerie, int numEcf)
{
    // The answer is the text of the refusal, empty on success, so a caller tests for an empty text
    // instead of catching an exception.
    static const QRegularExpression serie(QStringLiteral("^[A-Z0-9]{20}$"));
    if (!serie.match(numSerie).hasMatch())
        return QStringLiteral("Número de série do ECF inválido: %1 (20 letras maiúsculas ou dígitos)").arg(numSerie);
    if (numEcf < 1 || numEcf > 999)
        return QStringLiteral("Número do ECF inválido: %1 (de 1 a 999)").arg(numEcf);
    const QString folder = ecfFolderOf(memoryFolder);
    QFile memoria(folder + MemoryFileName);
    // A printer that already has a memory keeps its serial and number: asking for the same values
    // is accepted, anything else refused. A memory file that cannot be parsed reads as an empty
    // serial and so refuses too.
    if (memoria.open(QIODevice::ReadOnly)) {
        const QJsonObject o = QJsonDocument::fromJson(memoria.readAll()).object();
        const QString atual = o["numSerie"].toString();
        if (atual != numSerie || o["numEcf"].toInt() != numEcf)
            return QStringLiteral("O ECF desta estação já tem memória com a série %1, número %2: ela não muda")
                .arg(atual)
                .arg(o["numEcf"].toInt());
    }
    QDir().mkpath(folder);
    QSaveFile f(folder + IdentityFileName);
    QJsonObject o;
    o["numSerie"] = numSerie;
    o["numEcf"] = numEcf;
    // QSaveFile writes beside the target and replaces it at commit(), so a failed write leaves an
    // earlier identity file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit())
        return QStringLiteral("Não foi possível gravar %1: %2").arg(f.fileName(), f.errorString());
    return QString();
}

EcfEmulator::EcfEmulator(TPdvECFModelo modelo, const QString &memoryFolder, const Identity &identity)
    : m_folder(memoryFolder.isEmpty() ? defaultFolder() : memoryFolder), m_identity(identity),
      m(std::make_unique<Memory>())
{
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
    // Encoded once, because the system calls made for each command take the path as bytes.
    m_memoryPath = QFile::encodeName(memoryFile());
    m_journalPath = QFile::encodeName(journalFile());
    m_tapePath = QFile::encodeName(tapeFile());
    SetModelo(modelo);
    // A factory memory comes first, so m holds usable tables even when there is no file yet. What
    // an interrupted save left behind is then put in place before the test for the file, or it
    // would be missed.
    freshMemory(*m, m_identity);
    recoverMemoryFile();
    if (QFile::exists(memoryFile())) {
        try {
            // load() reads into a separate Memory and moves it over afterwards, so a file that
            // cannot be read leaves the factory memory standing.
            load();
        } catch (const EPdvECFError &) {
            // Ativar reports it; until then the printer simply is not there.
        }
    }
}

// Defined here, where Memory is a complete type: the unique_ptr could not delete it from a place
// that knows just the name.
EcfEmulator::~EcfEmulator() = default;

QString EcfEmulator::defaultFolder()
{
    return PlatformRoots::allUsersData() + QStringLiteral("ecf-emulator/");
}

QString EcfEmulator::memoryFile() const
{
    return m_folder + MemoryFileName;
}

void EcfEmulator::recoverMemoryFile() const
{
    struct stat st {};
    // While the memory file exists, a .tmp beside it may be half written and is ignored. save()
    // removes the old file after the new one is whole, so once the old one is gone the .tmp can be
    // taken as complete.
    if (::stat(m_memoryPath.constData(), &st) == 0)
        return;
    const QString temporario = memoryFile() + QStringLiteral(".tmp");
    if (QFile::exists(temporario))
        QFile::rename(temporario, memoryFile());
}

QString EcfEmulator::tapeFile() const
{
    return m_folder + TapeFileName;
}

QString EcfEmulator::journalFile() const
{
    return m_folder + JournalFileName;
}

void EcfEmulator::load()
{
    QFile f(memoryFile());
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Memória do ECF ilegível: %1 (%2)").arg(memoryFile(), f.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // A text that parses but is not an object, or that has another version, is refused just like
    // broken JSON.
    if (doc.isNull() || !doc.isObject() || doc.object()["versao"].toInt() != 1)
        fail(QStringLiteral("Memória do ECF ilegível: %1 (%2)").arg(memoryFile(), error.errorString()));
    Memory loaded;
    memoryFrom(doc.object(), loaded);
    qint64 seq = qint64(doc.object()["seq"].toDouble());
    // The commands after the whole memory was written, in order. Lines the whole memory
    // already holds are passed over; a line cut short by a program killed while writing
    // it (and anything after it) is the command that did not happen.
    int lines = 0;
    bool cut = false;
    QJsonObject last = doc.object();
    QFile journal(journalFile());
    if (journal.open(QIODevice::ReadOnly)) {
        while (!journal.atEnd()) {
            const QByteArray line = journal.readLine();
            if (!line.endsWith('\n')) {
                cut = true;
                break;
            }
            // A line that is not a JSON object gets -1, which fails the test for the next number
            // and ends the reading there.
            const QJsonDocument entry = QJsonDocument::fromJson(line);
            const qint64 lineSeq = entry.isObject() ? qint64(entry.object()["seq"].toDouble()) : -1;
            if (lineSeq >= 0 && lineSeq <= seq)
                continue;
            if (lineSeq != seq + 1 || !applyJournalEntry(entry.object(), loaded)) {
                cut = true;
                break;
            }
            seq = lineSeq;
            ++lines;
            last = entry.object();
        }
    }
    // The tape lines checked are those of the last command taken, found in its journal line or,
    // when none was applied, in the memory file itself. That is why this waits until the journal
    // has been read.
    repairTape(last);
    *m = std::move(loaded);
    m_seq = seq;
    m_journalLines = lines;
    // New lines must not follow a cut one; a long journal is folded into the memory file.
    if (cut || lines >= JournalLimit)
        save();
    else
        m_memoryStamp = memoryStamp();
}

namespace {

template<typename Stamp> Stamp stampOf(const struct stat &st)
{
    // Size, inode and modification time in nanoseconds show that a file was written or replaced by
    // another program, without reading it.
    return {qint64(st.st_size), qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The whole buffer in one write() as QFile writes it (the rest again only after a short write).
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        // A signal before the first byte gives EINTR and the write is tried again. After a false
        // answer part of the bytes may already be in the file, and dealing with them is left to
        // the caller.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

} // namespace

// Can be called twice, as the descriptor goes back to -1, the mark for closed.
void EcfEmulator::KeptFile::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool EcfEmulator::KeptFile::open(const QByteArray &path, qint64 &size)
{
    close();
    // Opened for appending, so the bytes go to the end even if another program has added to the
    // file meanwhile. size comes back as the length before this program writes, which saveChange()
    // needs to cut off a failed line.
    fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        close();
        return false;
    }
    // Kept so that a later command can tell whether the path still leads to this open file or to a
    // new one of the same name.
    dev = quint64(st.st_dev);
    ino = quint64(st.st_ino);
    size = qint64(st.st_size);
    return true;
}

std::pair<EcfEmulator::FileStamp, EcfEmulator::FileStamp> EcfEmulator::memoryStamp() const
{
    // A file that is not there gives a blank stamp, so its appearing or vanishing counts as a
    // change like any other.
    const auto stamp = [](const QByteArray &path) {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 ? stampOf<FileStamp>(st) : FileStamp();
    };
    return {stamp(m_memoryPath), stamp(m_journalPath)};
}

void EcfEmulator::save()
{
    if (!QDir().mkpath(m_folder))
        fail(QStringLiteral("Não foi possível criar a pasta da memória do ECF: %1").arg(m_folder));
    // Written whole beside the old one, which is then removed and replaced (a rename onto an
    // existing file makes the file system write the data out at once); a program that ends in
    // between leaves the new file beside, and recoverMemoryFile() takes it. No flush to the
    // disk per command: the device's own memory write costs the till nothing, and a stand-in
    // that waits for the disk on every item would make the till look slower than it is.
    const QString destino = memoryFile();
    const QString temporario = destino + QStringLiteral(".tmp");
    QFile f(temporario);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Erro ao gravar a memória do ECF: %1").arg(f.errorString()));
    // The command number and its tape lines travel in the same file as the memory, so one rename
    // makes them take effect together.
    const MemoryRecord record{m_seq, m_tapeWrite.from, &m_tapeWrite.bytes};
    const QByteArray dados = memoryText(*m, &record);
    const bool escrito = f.write(dados) == dados.size() && f.flush();
    f.close();
    // The partial file is removed, or recoverMemoryFile() could later take it for a complete
    // memory.
    if (!escrito) {
        QFile::remove(temporario);
        fail(QStringLiteral("Erro ao gravar a memória do ECF: %1").arg(destino));
    }
    QFile::remove(destino);
    // A failed rename leaves the whole new memory beside, where recoverMemoryFile() finds it.
    if (std::rename(QFile::encodeName(temporario).constData(), m_memoryPath.constData()) != 0)
        fail(QStringLiteral("Erro ao gravar a memória do ECF: %1").arg(destino));
    // The memory file holds every command now (its sequence says so), so a journal left by
    // a program ended before this removal is passed over.
    m_journal.close();
    // Removed after the rename, not before: until the new memory is in place the journal holds the
    // latest commands.
    QFile::remove(journalFile());
    m_journalLines = 0;
    // Taken after both files have changed, so that Ativar() does not take this program's own
    // writing for that of another.
    m_memoryStamp = memoryStamp();
}

void EcfEmulator::saveChange(const Memory &before)
{
    // Cleared first, or the lines of an earlier command could end up in the record of one that
    // printed nothing.
    m_tapeWrite.from = -1;
    m_tapeWrite.bytes.resize(0);
    if (!m_pendingTape.isEmpty()) {
        struct stat fita {};
        m_tapeWrite.there = ::stat(m_tapePath.constData(), &fita) == 0;
        // The position is the length of the tape before the lines are added, because the record is
        // saved first and flushTape() appends afterwards. A missing tape starts at 0.
        m_tapeWrite.from = m_tapeWrite.there ? qint64(fita.st_size) : 0;
        m_tapeWrite.dev = quint64(fita.st_dev);
        m_tapeWrite.ino = quint64(fita.st_ino);
        TextOut out(m_tapeWrite.bytes);
        // Lines of one command mostly share their second: its text is copied from the line before.
        const QDateTime *when = nullptr;
        std::size_t at = 0, length = 0;
        for (const TapeEntry &e : std::as_const(m_pendingTape)) {
            out.number(e.coo);
            out.put('\t');
            // `when`, `at` and `length` describe the last moment written out in full. The lines
            // after it with the same moment copy its bytes.
            if (when && e.when == *when) {
                out.repeat(at, length);
            } else {
                when = &e.when;
                at = out.size();
                out.moment(e.when);
                length = out.size() - at;
            }
            out.put('\t');
            out.utf8(e.text);
            out.put('\n');
        }
    }
    struct stat memoria {};
    // Two reasons to write the memory whole: the journal has reached its limit, or there is no
    // memory file on which its lines could build.
    if (m_journalLines >= JournalLimit || ::stat(m_memoryPath.constData(), &memoria) != 0) {
        // Counted before save(), which writes m_seq into the file as the number of this command.
        ++m_seq;
        save();
        return;
    }
    m_line.resize(0);
    {
        // As in memoryText(), the block ends the writer, so that m_line has its true length when
        // the line break is added.
        JsonText j(m_line);
        // The next number is just tried here. m_seq itself moves once the line is written, so a
        // failed command leaves no gap at which load() would stop.
        writeJournalLine(j, before, *m, m_seq + 1, m_tapeWrite.from, m_tapeWrite.bytes);
    }
    m_line += '\n';
    // The journal stays open between commands while its name still leads to it; a fold by
    // another program removes it, and the new one is opened as the first one was.
    struct stat diario {};
    qint64 size = 0;
    if (::stat(m_journalPath.constData(), &diario) == 0 && m_journal.leadsTo(diario.st_dev, diario.st_ino))
        size = qint64(diario.st_size);
    else if (!m_journal.open(m_journalPath, size))
        fail(QStringLiteral("Erro ao gravar a memória do ECF: %1").arg(qt_error_string(errno)));
    // One write of the whole line: a program killed around it leaves the line whole or cut,
    // never mixed with the next one.
    if (!writeAll(m_journal.fd, m_line)) {
        // Cut back to the length before the write, so that the next command does not follow a
        // broken line. The result is ignored because this command fails either way.
        std::ignore = ::ftruncate(m_journal.fd, size);
        fail(QStringLiteral("Erro ao gravar a memória do ECF: %1").arg(journalFile()));
    }
    ++m_seq;
    ++m_journalLines;
    // The memory file was not written, so the stamp read above still holds for it; the journal's
    // is taken after the write. Without this the next Ativar() would read both files again.
    m_memoryStamp = {stampOf<FileStamp>(memoria),
                     ::fstat(m_journal.fd, &diario) == 0 ? stampOf<FileStamp>(diario) : FileStamp()};
}

void EcfEmulator::loadTape() const
{
    // Read when a reading asks for the tape, not at start (a year's tape is large), and
    // again only when someone else changed the file.
    struct stat st {};
    if (m_tapeStamp.size >= 0 && ::stat(m_tapePath.constData(), &st) == 0 && stampOf<FileStamp>(st) == m_tapeStamp)
        return;
    // Emptied before the file is opened, so a tape that cannot be opened reads as empty and not as
    // the old lines.
    m_tape.clear();
    m_tapeStamp = {};
    QFile f(tapeFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList parts = line.split(u'\t');
        // A stored line holds COO, moment and text, parted by tabs, and anything shorter is passed
        // over. A text that still has tabs in it is put together again with blanks.
        if (parts.size() < 3)
            continue;
        m_tape.append({parts[0].toInt(), QDateTime::fromString(parts[1], Qt::ISODate), parts.mid(2).join(u' ')});
    }
    f.close();
    noteTapeFile();
}

void EcfEmulator::noteTapeFile() const
{
    struct stat st {};
    // Remembers the file that m_tape now mirrors. A file that is not there leaves a blank stamp,
    // which makes loadTape() read again next time.
    m_tapeStamp = ::stat(m_tapePath.constData(), &st) == 0 ? stampOf<FileStamp>(st) : FileStamp();
}

void EcfEmulator::print(const QString &linha)
{
    // A line without breaks or tabs, as most are, goes as it is.
    const bool simples =
        std::none_of(linha.cbegin(), linha.cend(), [](QChar c) { return c == u'\n' || c == u'\r' || c == u'\t'; });
    if (simples) {
        // Lines are queued with the COO of this moment, so startDocument() has to run before the
        // header is printed. They reach the file and the listeners in flushTape(), and a command
        // that fails throws them away.
        m_pendingTape.append({m->coo, now(), linha});
        return;
    }
    // A tab would upset the three fields of the tape file, so it becomes a blank.
    for (const QString &l : splitLines(linha))
        m_pendingTape.append({m->coo, now(), QString(l).replace(u'\t', u' ')});
}

void EcfEmulator::repairTape(const QJsonObject &record)
{
    const auto it = record.constFind(QLatin1String("fita"));
    if (it == record.constEnd())
        return;
    const QByteArray bytes = it->toString().toUtf8();
    const qint64 from = qint64(record[QLatin1String("fitaDe")].toDouble(-1));
    QFile f(tapeFile());
    // Take 80 bytes that belong at position 1000. A tape of 1080 bytes or more is complete, one of
    // 1030 is cut to 1000 and gets the 80 again, and one of 1000 just gets them.
    const qint64 size = f.exists() ? f.size() : 0;
    // Whole already, or later lines (another program's) follow: nothing of it is missing.
    if (from < 0 || size >= from + bytes.size())
        return;
    if (!f.open(QIODevice::ReadWrite)) {
        qWarning("EcfEmulator: cannot complete %s: %s", qPrintable(tapeFile()), qPrintable(f.errorString()));
        return;
    }
    // A line cut short by the kill is written again whole.
    if (size > from)
        f.resize(from);
    f.seek(f.size());
    if (f.write(bytes) != bytes.size())
        qWarning("EcfEmulator: cannot complete %s: %s", qPrintable(tapeFile()), qPrintable(f.errorString()));
    f.close();
    // The file has changed under the copy in memory, so the next reading must take it from the
    // disk.
    m_tapeStamp = {};
}

void EcfEmulator::flushTape()
{
    // This runs after the command is saved, so trouble with the tape file gives a warning and no
    // exception: the command stands.
    if (m_pendingTape.isEmpty())
        return;
    // The tape file as saveChange found it: still open here when its name leads to it.
    const bool inteiro = m_tapeStamp.size >= 0 || !m_tapeWrite.there;
    qint64 size = 0;
    const bool aberto =
        (m_tapeWrite.there && m_tapeOut.leadsTo(m_tapeWrite.dev, m_tapeWrite.ino)) || m_tapeOut.open(m_tapePath, size);
    if (aberto && writeAll(m_tapeOut.fd, m_tapeWrite.bytes)) {
        // The tape in memory is the file only when it was whole before this append.
        struct stat st {};
        if (inteiro)
            m_tapeStamp = ::fstat(m_tapeOut.fd, &st) == 0 ? stampOf<FileStamp>(st) : FileStamp();
    } else {
        // The memory is already saved with these lines; the next start appends them.
        qWarning("EcfEmulator: cannot append to %s: %s", qPrintable(tapeFile()), qPrintable(qt_error_string(errno)));
        // Closed so that the next command opens the file anew instead of going on with a
        // descriptor that failed.
        m_tapeOut.close();
        m_tapeStamp = {};
    }
    m_tapeWrite.from = -1;
    m_tapeWrite.bytes.resize(0);
    // Taken out first: a listener may print again.
    QList<TapeEntry> lines;
    // After the swap the queue is empty, and lines printed by a listener gather there while this
    // list is walked.
    lines.swap(m_pendingTape);
    for (const TapeEntry &e : std::as_const(lines)) {
        // Added even when the tape was not read yet: the stamp is then still blank, and loadTape()
        // empties the list and reads the file before it is used.
        m_tape.append(e);
        emitTapeLine(e.text);
    }
    // The list goes back with the room it has, to spare the next command an allocation, unless a
    // listener has queued lines meanwhile.
    if (m_pendingTape.isEmpty()) {
        lines.resize(0);
        m_pendingTape.swap(lines);
    }
}

QStringList EcfEmulator::tape() const
{
    loadTape();
    QStringList lines;
    for (const TapeEntry &e : m_tape)
        lines.append(e.text);
    return lines;
}

// ---------------------------------------------------------------------------------------
// Test controls

void EcfEmulator::setClock(const QDateTime &agora, bool frozen)
{
    // A frozen clock stands at the moment given. A running one keeps the distance between that
    // moment and the program's clock, so it goes on ticking. Either choice clears what the other
    // one had set.
    if (frozen) {
        m->frozenClock = agora;
        m->clockOffsetMs = 0;
    } else {
        m->frozenClock = QDateTime();
        m->clockOffsetMs = Relogio::agora().msecsTo(agora);
    }
    save();
}

void EcfEmulator::advanceClock(qint64 seconds)
{
    // Works in both modes, and a negative number turns the clock back.
    if (m->frozenClock.isValid())
        m->frozenClock = m->frozenClock.addSecs(seconds);
    else
        m->clockOffsetMs += seconds * 1000;
    save();
}

void EcfEmulator::setPoweredOn(bool on)
{
    // Power and paper are kept in this object and not in Memory, so they are not saved with the
    // printer.
    m_poweredOn = on;
}

void EcfEmulator::setLowPaper(bool low)
{
    m_lowPaper = low;
}

void EcfEmulator::setRounds(bool rounds)
{
    m->rounds = rounds;
    save();
}

void EcfEmulator::setRequiresXReading(bool required)
{
    // Takes effect at the next Z, which copies it to xPending. A reading already pending stays
    // pending.
    m->requiresX = required;
    save();
}

void EcfEmulator::failCommand(const QString &command, const QString &driverText, int nthCall)
{
    // Calls are counted from now on: 1 or less fails the next one, 3 lets two pass first. The
    // entry is removed when it strikes, so it fails one call and no more.
    m_failures.append({command, driverText, std::max(1, nthCall)});
}

void EcfEmulator::failNextCommand(const QString &driverText)
{
    // An empty name matches whichever command comes next, queries included.
    m_failures.append({QString(), driverText, 1});
}

void EcfEmulator::clearFailures()
{
    m_failures.clear();
}

void EcfEmulator::delayCommand(const QString &command, int ms, int nthCall)
{
    m_delays.append({command, ms, std::max(1, nthCall)});
}

void EcfEmulator::technicalIntervention()
{
    // Raises CRO, leaves no document open and ends the chance to cancel the last coupon or link a
    // receipt to it. It saves directly, outside change(), and prints nothing.
    m->cro += 1;
    m->open = Memory::Document();
    m->lastStillLast = false;
    save();
}

// ---------------------------------------------------------------------------------------
// Command frame

void EcfEmulator::enter(const char *command, bool needsActive)
{
    // What a command goes through before its own work: delays first, then planned failures, then
    // the checks for an active printer with power. A planned failure thus shows its own text even
    // on a printer that is switched off.
    const QLatin1StringView name(command);
    for (qsizetype i = 0; i < m_delays.size(); ++i) {
        // The name is tested first, so the count goes down for calls of that command alone. With
        // nthCall 3 the entry reaches zero on the third call, is removed, and the wait takes
        // place. One delay is served per call.
        if (m_delays[i].command != name || --m_delays[i].remaining > 0)
            continue;
        const int ms = m_delays.takeAt(i).ms;
        QThread::msleep(ulong(std::max(0, ms)));
        break;
    }
    for (qsizetype i = 0; i < m_failures.size(); ++i) {
        Failure &f = m_failures[i];
        if (!f.command.isEmpty() && f.command != name)
            continue;
        if (--f.remaining == 0) {
            // Copied before the removal, since f refers to the entry that removeAt() destroys.
            const QString text = f.text;
            m_failures.removeAt(i);
            fail(text);
        }
    }
    // Commands such as Ativar and Estado pass false, because they have to answer on a printer that
    // is not active.
    if (!needsActive)
        return;
    if (!m_active)
        fail(QStringLiteral("ECF não está ativo."));
    requirePower();
}

void EcfEmulator::requirePower() const
{
    if (!m_poweredOn)
        fail(QStringLiteral("ECF não responde. Verifique se está ligado e conectado à porta %1.").arg(Porta()));
}

template <typename F> void EcfEmulator::change(const char *command, F &&body)
{
    // The frame of commands that alter the memory: check, copy, work, save, and the tape last. The
    // body may fail at any step, even after moving totals or printing, because the copy is put
    // back whole. enter() stands outside the try as nothing has changed when it fails.
    enter(command);
    const Memory backup = *m;
    // The item count is not part of Memory, so it is kept and restored on its own.
    const int memoItens = MemoItens();
    try {
        body();
        // Inside the try, so a command that cannot be written to the disk is undone like one that
        // was refused.
        saveChange(backup);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        *m = backup;
        SetMemoItens(memoItens);
        m_pendingTape.clear();
        m_tapeWrite = {};
        throw;
    }
    PONTO_TESTE(QByteArray("ecf fita ") + command);
    // Outside the try: the command is saved by now, and an error from a listener must not bring
    // the old memory back.
    flushTape();
}

QDateTime EcfEmulator::now() const
{
    if (!m->frozenClock.isValid()) {
        // To the second, with one conversion to local time: every tape line asks.
        qint64 ms = Relogio::msDesdeEpoca() + m->clockOffsetMs;
        // Goes down to the full second before the epoch as well: 1999 gives 1000 and -1 gives
        // -1000, where a plain remainder would leave -1 at 0.
        ms -= ((ms % 1000) + 1000) % 1000;
        // Made again only when the second moves on: the lines of a command ask many times.
        if (!m_now || m_now->first != ms)
            m_now.emplace(ms, QDateTime::fromMSecsSinceEpoch(ms));
        return m_now->second;
    }
    QDateTime t = m->frozenClock;
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

// A day with documents must be closed by a Z before the printer takes documents of a new
// day; until 02:00 of the next day it still takes them on the old movement date.
TPdvECFEstado EcfEmulator::state() const
{
    // An open document decides alone, and the day is looked at when none is open. So a coupon
    // begun before midnight can still be finished after it.
    switch (m->open.kind) {
    case DocKind::Coupon:
        return m->open.subtotalled ? TPdvECFEstado::estPagamento : TPdvECFEstado::estVenda;
    case DocKind::NonFiscal:
        // These two makes keep answering "non-fiscal" until the receipt is closed.
        if (m->open.subtotalled && Modelo() != TPdvECFModelo::ecfDaruma && Modelo() != TPdvECFModelo::ecfEpson)
            return TPdvECFEstado::estPagamento;
        return TPdvECFEstado::estNaoFiscal;
    case DocKind::Managerial:
    case DocKind::Linked:
        return TPdvECFEstado::estRelatorio;
    case DocKind::None:
        break;
    }
    const QDate today = now().date();
    // The order of these tests matters: a day left without its Z comes before the block, and the
    // block before a pending X reading.
    if (m->dataMovimento.isValid() && today > m->dataMovimento)
        return TPdvECFEstado::estRequerZ;
    if (m->blockedDate.isValid() && m->blockedDate == today)
        return TPdvECFEstado::estBloqueada;
    if (m->xPending)
        return TPdvECFEstado::estRequerX;
    return TPdvECFEstado::estLivre;
}

bool EcfEmulator::inGraceWindow() const
{
    const QDateTime t = now();
    // With Monday's movement still open this is true on Tuesday until 01:59:59 and false from
    // 02:00 on. On Wednesday at 01:00 it is false again, since the date must be the very next day.
    return m->dataMovimento.isValid() && t.date() == m->dataMovimento.addDays(1) && t.time() < QTime(2, 0);
}

void EcfEmulator::requireFree(const char *command, bool allowPendingReadings)
{
    // For commands that need no document open. Each refusal throws, so the cases do not run into
    // one another. allowPendingReadings lets the X and fiscal memory readings through while a Z or
    // an X is due or the day is blocked.
    const TPdvECFEstado st = state();
    switch (st) {
    case TPdvECFEstado::estLivre:
        return;
    case TPdvECFEstado::estVenda:
    case TPdvECFEstado::estPagamento:
        fail(QStringLiteral("Cupom fiscal aberto. Comando %1 não permitido.").arg(QLatin1String(command)));
    case TPdvECFEstado::estNaoFiscal:
        fail(QStringLiteral("Comprovante não fiscal aberto. Comando %1 não permitido.").arg(QLatin1String(command)));
    case TPdvECFEstado::estRelatorio:
        fail(QStringLiteral("Relatório gerencial ou cupom vinculado aberto. Comando %1 não permitido.")
                 .arg(QLatin1String(command)));
    case TPdvECFEstado::estRequerZ:
        // In the grace window state() still reports that a Z is due, but documents are accepted.
        if (allowPendingReadings || inGraceWindow())
            return;
        fail(QStringLiteral("Redução Z pendente."));
    case TPdvECFEstado::estBloqueada:
        if (allowPendingReadings)
            return;
        fail(QStringLiteral("Redução Z do dia já emitida. ECF bloqueado até o dia seguinte."));
    case TPdvECFEstado::estRequerX:
        if (allowPendingReadings)
            return;
        fail(QStringLiteral("Leitura X pendente."));
    default:
        fail(QStringLiteral("Estado do ECF não permite o comando %1.").arg(QLatin1String(command)));
    }
}

void EcfEmulator::startDocument(bool opensDay)
{
    // The new COO has to exist before the header is printed or a document copies it. Readings pass
    // opensDay as false and start no fiscal day. A day already open keeps its date, so documents
    // in the grace window belong to the day before.
    m->coo += 1;
    if (opensDay && !m->dataMovimento.isValid())
        m->dataMovimento = now().date();
    // From here on the earlier coupon can no longer be cancelled or linked to. doClose() sets the
    // flag again for the document it closes.
    m->lastStillLast = false;
}

void EcfEmulator::printHeader(const QString &titulo)
{
    for (const QString &l : std::as_const(m->cliche))
        print(centred(l));
    print(QStringLiteral("CNPJ:%1  IE:%2").arg(m->cnpj, m->ie));
    print(twoSides(tapeClock(now()), joined({u"COO:", padded(m->coo, 6)})));
    print(dashes());
    print(centred(titulo));
}

void EcfEmulator::printFooter()
{
    print(dashes());
    print(joined({NomeModeloECF(Modelo()).toUpper(), u" ECF:", padded(m->numEcf, 3), u" LJ:0001"}));
    print(twoSides(joined({u"CCF:", padded(m->ccf, 6), u" COO:", padded(m->coo, 6)}), tapeClock(now())));
    print(joined({u"FAB:", m->numSerie}));
}

// ---------------------------------------------------------------------------------------
// Line, state, identity, clocks, counters, totals

void EcfEmulator::Ativar()
{
    enter("Ativar", false);
    // A second call in a row changes nothing, and the recorder is not told again.
    if (m_active)
        return;
    // Tested here because enter() was told to skip the checks, the printer not being active yet.
    if (!m_poweredOn)
        fail(QStringLiteral("ECF não responde. Verifique se está ligado e conectado à porta %1.").arg(Porta()));
    recoverMemoryFile();
    // A memory file that is not there has no size in its stamp.
    const std::pair<FileStamp, FileStamp> agora = memoryStamp();
    // The first activation writes the factory memory to disk. Later ones read the files again when
    // the stamps show that they are not as this program left them.
    if (agora.first.size < 0)
        save();
    else if (!m_memoryStamp || *m_memoryStamp != agora)
        load();
    // Set before the hook below, since most commands would refuse a call that comes from it while
    // the printer is inactive.
    m_active = true;
    rfdAposAtivar();
}

void EcfEmulator::Desativar()
{
    enter("Desativar", false);
    // Needs neither power nor an earlier activation, so it can be called in whatever state the
    // printer is.
    m_active = false;
    rfdAposDesativar();
}

bool EcfEmulator::EmLinha(int)
{
    enter("EmLinha", false);
    // Power alone decides; the printer need not be active.
    return m_poweredOn;
}

bool EcfEmulator::AcharPorta(int)
{
    enter("AcharPorta", false);
    if (!m_poweredOn)
        return false;
    // A port already chosen is kept, and a blank one becomes COM1.
    if (Porta().trimmed().isEmpty())
        SetPorta(QStringLiteral("COM1"));
    return true;
}

TPdvECFEstado EcfEmulator::Estado()
{
    enter("Estado", false);
    // Being inactive is a state to report, not an error, whereas an active printer without power
    // throws.
    if (!m_active)
        return TPdvECFEstado::estNaoInicializada;
    requirePower();
    return state();
}

void EcfEmulator::CorrigeEstadoErro(bool reducaoZ)
{
    change("CorrigeEstadoErro", [&] {
        // An open document is ended in the way its kind demands: coupons and receipts are
        // cancelled, reports are closed.
        switch (m->open.kind) {
        case DocKind::Coupon:
            doCancelOpenCoupon();
            break;
        case DocKind::NonFiscal:
            doCancelOpenNonFiscal();
            break;
        case DocKind::Managerial:
        case DocKind::Linked:
            doCloseReport();
            break;
        case DocKind::None:
            break;
        }
        // Asked after the document is gone, as state() would otherwise still answer with it. In
        // the grace window no Z is forced. The cancellation and the Z form one command and are
        // undone together if either fails.
        if (reducaoZ && state() == TPdvECFEstado::estRequerZ && !inGraceWindow())
            doReducaoZ();
    });
}

// These queries run enter() first, so planned delays and failures, and a printer that is inactive
// or off, affect them as they do the commands.
QString EcfEmulator::NumSerie() { enter("NumSerie"); return m->numSerie; }
QString EcfEmulator::NumECF() { enter("NumECF"); return padded(m->numEcf, 3); }
QString EcfEmulator::CNPJ() { enter("CNPJ"); return m->cnpj; }
QString EcfEmulator::IE() { enter("IE"); return m->ie; }
QString EcfEmulator::IM() { enter("IM"); return m->im; }
QString EcfEmulator::NumVersao() { enter("NumVersao"); return m->numVersao; }
QString EcfEmulator::SubModeloECF() { enter("SubModeloECF"); return m->subModelo; }
QString EcfEmulator::RFDID() { enter("RFDID"); return m->numSerie.left(3).toUpper(); }
QDateTime EcfEmulator::DataHoraSB() { enter("DataHoraSB"); return m->dataHoraSB; }
bool EcfEmulator::MFD() { enter("MFD"); return true; }
bool EcfEmulator::Arredonda() { enter("Arredonda"); return m->rounds; }
bool EcfEmulator::PoucoPapel() { enter("PoucoPapel"); return m_lowPaper; }

QString EcfEmulator::Cliche()
{
    enter("Cliche");
    QStringList lines;
    for (const QString &l : std::as_const(m->cliche))
        lines.append(l.trimmed());
    return lines.join(u' ');
}

QDateTime EcfEmulator::DataHora() { enter("DataHora"); return now(); }
QDate EcfEmulator::DataMovimento() { enter("DataMovimento"); return m->dataMovimento; }

// Counters leave as text with leading zeros, in the widths used on the tape: 3 for CRO, 4 for CRZ
// and CDC, 6 for the others.
QString EcfEmulator::NumCupom() { enter("NumCupom"); return padded(m->coo, 6); }
QString EcfEmulator::NumCRO() { enter("NumCRO"); return padded(m->cro, 3); }
QString EcfEmulator::NumCCF() { enter("NumCCF"); return padded(m->ccf, 6); }
QString EcfEmulator::NumGNF() { enter("NumGNF"); return padded(m->gnf, 6); }
QString EcfEmulator::NumCRZ() { enter("NumCRZ"); return padded(m->crz, 4); }
QString EcfEmulator::NumGRG() { enter("NumGRG"); return padded(m->grg, 6); }
QString EcfEmulator::NumCDC() { enter("NumCDC"); return padded(m->cdc, 4); }

int EcfEmulator::NumUltItem()
{
    enter("NumUltItem");
    // Cancelled items count too, as they keep their place in the list.
    return m->open.kind == DocKind::Coupon ? int(m->open.items.size()) : 0;
}

TPdvECFItemCupom EcfEmulator::ItemCupom(int numItem)
{
    enter("ItemCupom");
    if (m->open.kind != DocKind::Coupon)
        fail(QStringLiteral("Não há cupom fiscal aberto."));
    // Items are counted from 1. A cancelled one is still found and says so in Cancelado.
    if (numItem < 1 || numItem > m->open.items.size())
        fail(QStringLiteral("Item inexistente: %1").arg(numItem));
    const Memory::Item &i = m->open.items.at(numItem - 1);
    TPdvECFItemCupom r;
    r.Numero = i.numero;
    r.Codigo = i.codigo;
    r.Descricao = i.descricao;
    r.Unidade = i.unidade;
    // Turns the totalizer key back into a code that VendeItem() would accept: F1 gives FF, and the
    // index of a rate with pct 1800 gives "18,00".
    if (i.totalizador == u"F1")
        r.Aliquota = QStringLiteral("FF");
    else if (i.totalizador == u"I1")
        r.Aliquota = QStringLiteral("II");
    else if (i.totalizador == u"N1")
        r.Aliquota = QStringLiteral("NN");
    else
        for (const Memory::Rate &rate : std::as_const(m->rates))
            if (rate.indice == i.totalizador)
                r.Aliquota = QStringLiteral("%1,%2").arg(rate.pct / 100, 2, 10, QLatin1Char('0')).arg(rate.pct % 100, 2, 10,
                                                                                                  QLatin1Char('0'));
    r.Qtd = double(i.qtd) / 1000.0;
    r.ValorUnitario = double(i.unitario) / 1000.0;
    r.ValorBruto = fromCents(i.bruto);
    r.Desconto = fromCents(i.desconto);
    r.Acrescimo = fromCents(i.acrescimo);
    r.Cancelado = i.cancelado;
    return r;
}

double EcfEmulator::GrandeTotal() { enter("GrandeTotal"); return fromCents(m->gt); }
double EcfEmulator::VendaBruta() { enter("VendaBruta"); return fromCents(m->vb); }
double EcfEmulator::TotalDescontos() { enter("TotalDescontos"); return fromCents(m->dt); }
double EcfEmulator::TotalAcrescimos() { enter("TotalAcrescimos"); return fromCents(m->at); }
double EcfEmulator::TotalCancelamentos() { enter("TotalCancelamentos"); return fromCents(m->can); }
double EcfEmulator::TotalSubstituicaoTributaria() { enter("TotalSubstituicaoTributaria"); return fromCents(m->ff); }
double EcfEmulator::TotalIsencao() { enter("TotalIsencao"); return fromCents(m->ii); }
double EcfEmulator::TotalNaoTributado() { enter("TotalNaoTributado"); return fromCents(m->nn); }
double EcfEmulator::TotalNaoFiscal() { enter("TotalNaoFiscal"); return fromCents(m->opnf); }

double EcfEmulator::Subtotal()
{
    enter("Subtotal");
    // With nothing open the answer comes from the last document, so a caller can still ask after
    // closing it. The next two queries follow the same rule.
    return fromCents(m->open.kind != DocKind::None ? m->open.total() : m->last.total());
}

double EcfEmulator::TotalPago()
{
    enter("TotalPago");
    return fromCents(m->open.kind != DocKind::None ? m->open.paid() : m->last.paid());
}

double EcfEmulator::TotalTroco()
{
    enter("TotalTroco");
    return fromCents(m->open.kind != DocKind::None ? m->open.change() : m->last.change());
}

// ---------------------------------------------------------------------------------------
// Programmed tables

namespace {

TPdvECFAliquota toAliquota(const Memory::Rate &r)
{
    // Hundredths of a percent and cents leave as plain doubles: a pct of 1800 becomes 18.0.
    return {r.indice, r.pct / 100.0, r.tipo, fromCents(r.total)};
}

} // namespace

QList<TPdvECFAliquota> EcfEmulator::Aliquotas()
{
    enter("Aliquotas");
    QList<TPdvECFAliquota> list;
    for (const Memory::Rate &r : std::as_const(m->rates))
        list.append(toAliquota(r));
    return list;
}

// The tables are at hand in memory, so there is nothing to fetch. The call still passes through
// enter() and can be delayed or made to fail.
void EcfEmulator::CarregaAliquotas() { enter("CarregaAliquotas"); }
void EcfEmulator::LerTotaisAliquota() { enter("LerTotaisAliquota"); }

std::optional<TPdvECFAliquota> EcfEmulator::AchaICMSAliquota(double aliquota, QChar tipo)
{
    enter("AchaICMSAliquota");
    // Compared as whole hundredths, which avoids testing doubles for equality. A blank type takes
    // the first entry with that percentage, T or S.
    const int pct = int(std::lround(aliquota * 100));
    for (const Memory::Rate &r : std::as_const(m->rates))
        if (r.pct == pct && (tipo == u' ' || tipo.toUpper() == r.tipo))
            return toAliquota(r);
    return std::nullopt;
}

void EcfEmulator::ProgramaAliquota(double aliquota, QChar tipo, const QString &posicao)
{
    change("ProgramaAliquota", [&] {
        requireFree("ProgramaAliquota");
        // The day's totals are kept per rate, so the table can change between a Z and the first
        // document after it, and not in between.
        if (m->dataMovimento.isValid())
            fail(QStringLiteral("Programação de alíquota permitida somente após a Redução Z."));
        const QChar t = tipo.toUpper();
        if (t != u'T' && t != u'S')
            fail(QStringLiteral("Tipo de alíquota inválido: %1").arg(tipo));
        if (aliquota <= 0 || aliquota >= 100)
            fail(QStringLiteral("Alíquota inválida."));
        if (m->rates.size() >= 16)
            fail(QStringLiteral("Não há posição livre para programar a alíquota."));
        QStringList used;
        for (const Memory::Rate &r : std::as_const(m->rates)) {
            used.append(r.indice);
            // A clash is tested for a position named by the caller; one chosen by nextIndex() lies
            // above the numbers in use.
            if (!posicao.trimmed().isEmpty() && sameIndex(r.indice, posicao))
                fail(QStringLiteral("Posição de alíquota já programada: %1").arg(posicao.trimmed()));
        }
        m->rates.append({nextIndex(used, posicao), int(std::lround(aliquota * 100)), t, 0});
    });
}

QList<TPdvECFFormaPagamento> EcfEmulator::FormasPagamento()
{
    enter("FormasPagamento");
    QList<TPdvECFFormaPagamento> list;
    for (const Memory::Form &f : std::as_const(m->forms))
        list.append({f.indice, f.descricao, f.vinculado, fromCents(f.total)});
    return list;
}

void EcfEmulator::CarregaFormasPagamento() { enter("CarregaFormasPagamento"); }
void EcfEmulator::LerTotaisFormaPagamento() { enter("LerTotaisFormaPagamento"); }

std::optional<TPdvECFFormaPagamento> EcfEmulator::AchaFPGIndice(const QString &indice)
{
    enter("AchaFPGIndice");
    if (QStringView(indice).trimmed().isEmpty())
        return std::nullopt;
    if (const Memory::Form *f = m->form(indice))
        return TPdvECFFormaPagamento{f->indice, f->descricao, f->vinculado, fromCents(f->total)};
    return std::nullopt;
}

std::optional<TPdvECFFormaPagamento> EcfEmulator::AchaFPGDescricao(const QString &descricao)
{
    enter("AchaFPGDescricao");
    for (const Memory::Form &f : std::as_const(m->forms))
        if (f.descricao.trimmed().compare(descricao.trimmed(), Qt::CaseInsensitive) == 0)
            return TPdvECFFormaPagamento{f.indice, f.descricao, f.vinculado, fromCents(f.total)};
    return std::nullopt;
}

void EcfEmulator::ProgramaFormaPagamento(const QString &descricao, bool permiteVinculado, const QString &posicao)
{
    change("ProgramaFormaPagamento", [&] {
        requireFree("ProgramaFormaPagamento");
        // Cut to 15 characters before the comparison below, so two long names that share their
        // first 15 count as the same form.
        const QString d = descricao.trimmed().left(15).toUpper();
        if (d.isEmpty())
            fail(QStringLiteral("Descrição da forma de pagamento inválida."));
        if (m->forms.size() >= 20)
            fail(QStringLiteral("Não há posição livre para programar a forma de pagamento."));
        QStringList used;
        for (const Memory::Form &f : std::as_const(m->forms)) {
            used.append(f.indice);
            if (f.descricao.compare(d, Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("Forma de pagamento já programada: %1").arg(d));
        }
        m->forms.append({nextIndex(used, posicao), d, permiteVinculado, 0});
    });
}

QList<TPdvECFComprovanteNaoFiscal> EcfEmulator::ComprovantesNaoFiscais()
{
    enter("ComprovantesNaoFiscais");
    QList<TPdvECFComprovanteNaoFiscal> list;
    for (const Memory::Cnf &c : std::as_const(m->cnfs))
        list.append({c.indice, c.descricao, fromCents(c.total)});
    return list;
}

void EcfEmulator::CarregaComprovantesNaoFiscais() { enter("CarregaComprovantesNaoFiscais"); }

std::optional<TPdvECFComprovanteNaoFiscal> EcfEmulator::AchaCNFIndice(const QString &indice)
{
    enter("AchaCNFIndice");
    if (const Memory::Cnf *c = m->cnf(indice))
        return TPdvECFComprovanteNaoFiscal{c->indice, c->descricao, fromCents(c->total)};
    return std::nullopt;
}

std::optional<TPdvECFComprovanteNaoFiscal> EcfEmulator::AchaCNFDescricao(const QString &descricao)
{
    enter("AchaCNFDescricao");
    for (const Memory::Cnf &c : std::as_const(m->cnfs))
        if (c.descricao.trimmed().compare(descricao.trimmed(), Qt::CaseInsensitive) == 0)
            return TPdvECFComprovanteNaoFiscal{c.indice, c.descricao, fromCents(c.total)};
    return std::nullopt;
}

void EcfEmulator::ProgramaComprovanteNaoFiscal(const QString &descricao, const QString &, const QString &posicao)
{
    change("ProgramaComprovanteNaoFiscal", [&] {
        requireFree("ProgramaComprovanteNaoFiscal");
        const QString d = descricao.trimmed().left(15).toUpper();
        if (d.isEmpty())
            fail(QStringLiteral("Descrição do comprovante não fiscal inválida."));
        if (m->cnfs.size() >= 30)
            fail(QStringLiteral("Não há posição livre para programar o comprovante não fiscal."));
        QStringList used;
        for (const Memory::Cnf &c : std::as_const(m->cnfs)) {
            used.append(c.indice);
            if (c.descricao.compare(d, Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("Comprovante não fiscal já programado: %1").arg(d));
        }
        m->cnfs.append({nextIndex(used, posicao), d, 0});
    });
}

QList<TPdvECFRelatorioGerencial> EcfEmulator::RelatoriosGerenciais()
{
    enter("RelatoriosGerenciais");
    QList<TPdvECFRelatorioGerencial> list;
    for (const Memory::Rg &r : std::as_const(m->rgs))
        list.append({r.indice, r.descricao, r.contador});
    return list;
}

void EcfEmulator::CarregaRelatoriosGerenciais() { enter("CarregaRelatoriosGerenciais"); }

std::optional<TPdvECFRelatorioGerencial> EcfEmulator::AchaRGIndice(const QString &indice)
{
    enter("AchaRGIndice");
    // Goes through sameIndex(), so "1" finds "01".
    for (const Memory::Rg &r : std::as_const(m->rgs))
        if (sameIndex(r.indice, indice))
            return TPdvECFRelatorioGerencial{r.indice, r.descricao, r.contador};
    return std::nullopt;
}

void EcfEmulator::ProgramaRelatoriosGerenciais(const QString &descricao, const QString &posicao)
{
    change("ProgramaRelatoriosGerenciais", [&] {
        requireFree("ProgramaRelatoriosGerenciais");
        const QString d = descricao.trimmed().left(15).toUpper();
        if (d.isEmpty())
            fail(QStringLiteral("Descrição do relatório gerencial inválida."));
        if (m->rgs.size() >= 30)
            fail(QStringLiteral("Não há posição livre para programar o relatório gerencial."));
        QStringList used;
        for (const Memory::Rg &r : std::as_const(m->rgs))
            used.append(r.indice);
        m->rgs.append({nextIndex(used, posicao), d, 0});
    });
}

// ---------------------------------------------------------------------------------------
// Fiscal coupon

void EcfEmulator::requireOpen(int kind, bool subtotalled)
{
    // The kind is checked first, then the phase. Commands that add or change items ask for
    // subtotalled false, payments and closing for true, and each is refused in the other phase.
    const DocKind k = DocKind(kind);
    if (m->open.kind != k) {
        if (k == DocKind::Coupon)
            fail(QStringLiteral("Cupom fiscal não está aberto."));
        if (k == DocKind::NonFiscal)
            fail(QStringLiteral("Comprovante não fiscal não está aberto."));
        if (k == DocKind::Linked)
            fail(QStringLiteral("Cupom vinculado não está aberto."));
        fail(QStringLiteral("Relatório gerencial não está aberto."));
    }
    if (subtotalled && !m->open.subtotalled)
        fail(QStringLiteral("Documento não subtotalizado."));
    if (!subtotalled && m->open.subtotalled)
        fail(QStringLiteral("Documento já subtotalizado. Comando não permitido em pagamento."));
}

// Tax code of an item: FF/II/NN, a rate index ("01", "T01") or a percentage ("18,00").
QString EcfEmulator::totalizerFor(const QString &aliquota) const
{
    // Fixed codes are tried first, then the index, then the percentage. "01" is an index; "18,00"
    // has a separator and goes straight to the percentage; a bare "18" finds no such index in the
    // factory table and then matches the rate of 18%.
    const QString t = aliquota.trimmed().toUpper();
    if (t == u"FF" || t == u"F" || t == u"F1")
        return QStringLiteral("F1");
    if (t == u"II" || t == u"I" || t == u"I1")
        return QStringLiteral("I1");
    if (t == u"NN" || t == u"N" || t == u"N1")
        return QStringLiteral("N1");
    const bool percentage = t.contains(u',') || t.contains(u'.');
    if (!percentage) {
        QString digits = t;
        QChar kind = u' ';
        // A leading T or S narrows the search to rates of that type, so "T05" does not match an S
        // rate with index 05.
        if (!digits.isEmpty() && (digits.front() == u'T' || digits.front() == u'S')) {
            kind = digits.front();
            digits.remove(0, 1);
        }
        bool ok = false;
        const int n = digits.toInt(&ok);
        if (ok)
            for (const Memory::Rate &r : std::as_const(m->rates))
                if (r.indice.toInt() == n && (kind == u' ' || kind == r.tipo))
                    return r.indice;
    }
    bool ok = false;
    const double pct = QString(t).replace(u',', u'.').toDouble(&ok);
    if (ok) {
        const int p = int(std::lround(pct * 100));
        // T rates are preferred; one of the other type is taken when no T rate has this
        // percentage.
        for (const Memory::Rate &r : std::as_const(m->rates))
            if (r.pct == p && r.tipo == u'T')
                return r.indice;
        for (const Memory::Rate &r : std::as_const(m->rates))
            if (r.pct == p)
                return r.indice;
    }
    fail(QStringLiteral("Alíquota não programada: %1").arg(aliquota.trimmed()));
}

qint64 EcfEmulator::itemTotal(qint64 qtd, qint64 unitario) const
{
    // Thousandths times thousandths give millionths, and 10000 of those are a cent. 1,333 x 2,99
    // is 3985670 millionths: 398 cents when cut, 399 when rounded. The wide type keeps the product
    // from overflowing.
    const __int128 micro = __int128(qtd) * unitario; // millionths of a real
    return qint64(m->rounds ? (micro + 5000) / 10000 : micro / 10000);
}

qint64 EcfEmulator::share(qint64 base, double percent) const
{
    // 12,5% of 1000 cents is 1000 x 1250 = 1250000, and divided by 10000 that gives 125 cents.
    const __int128 p = __int128(base) * std::llround(percent * 100); // base x hundredths of a percent
    return qint64(m->rounds ? (p + 5000) / 10000 : p / 10000);
}

void EcfEmulator::applyItemAdjust(int index, double valor, const QString &descontoAcrescimo, const QString &tipo)
{
    Memory::Item &item = m->open.items[index];
    if (valor <= 0)
        fail(QStringLiteral("Valor de desconto/acréscimo inválido."));
    // An item takes one adjustment, of whichever kind; a second one is refused and not added to
    // the first.
    if (item.desconto != 0 || item.acrescimo != 0)
        fail(QStringLiteral("Item %1 já possui desconto ou acréscimo.").arg(padded(item.numero, 3)));
    const qint64 amount = tipo.trimmed() == u"%" ? share(item.bruto, valor) : toCents(valor);
    // valor comes without a sign, and this text gives the direction: one that starts with A is a
    // surcharge, anything else, a blank included, is a discount.
    const bool discount = !descontoAcrescimo.trimmed().toUpper().startsWith(u'A');
    if (discount) {
        // The item has to keep a net value above zero.
        if (amount >= item.bruto)
            fail(QStringLiteral("Desconto maior ou igual ao valor do item."));
        item.desconto = amount;
        // A discount lowers the item's totalizer and is counted in dt, while gross sales and the
        // grand total stay. A surcharge, below, raises those two as well.
        m->dt += amount;
        m->addToTotalizer(item.totalizador, -amount);
        print(twoSides(QStringLiteral("desconto item %1").arg(padded(item.numero, 3)), u'-' + money(amount)));
    } else {
        item.acrescimo = amount;
        m->at += amount;
        m->vb += amount;
        m->gt += amount;
        m->addToTotalizer(item.totalizador, amount);
        print(twoSides(QStringLiteral("acréscimo item %1").arg(padded(item.numero, 3)), u'+' + money(amount)));
    }
}

void EcfEmulator::AbreCupom(const QString &cpfCnpj, const QString &nome, const QString &endereco, bool)
{
    // Called before change(), so if it throws there is nothing to undo. The second call to the
    // recorder comes once the coupon is saved. Most commands that print a document follow this
    // pattern.
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    change("AbreCupom", [&] {
        requireFree("AbreCupom");
        startDocument(true);
        m->ccf += 1;
        m->open = Memory::Document();
        m->open.kind = DocKind::Coupon;
        m->open.coo = m->coo;
        m->open.ccf = m->ccf;
        m->open.consDoc = cpfCnpj.trimmed();
        m->open.consNome = nome.trimmed();
        m->open.consEnd = endereco.trimmed();
        printHeader(QStringLiteral("CUPOM FISCAL"));
        if (!m->open.consDoc.isEmpty())
            print(QStringLiteral("CPF/CNPJ consumidor: %1").arg(m->open.consDoc));
        print(QStringLiteral("ITEM CÓDIGO DESCRIÇÃO"));
        print(QStringLiteral("QTD. UN. VL UNIT(R$) ST VL ITEM(R$)"));
        print(dashes());
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->AbreCupom();
}

void EcfEmulator::VendeItem(const QString &codigo, const QString &descricao, const QString &aliquota, double qtd,
                            double valorUnitario, double valorDescontoAcrescimo, const QString &unidade,
                            const QString &tipoDescontoAcrescimo, const QString &descontoAcrescimo, int)
{
    change("VendeItem", [&] {
        requireOpen(int(DocKind::Coupon), false);
        // Item numbers are printed with three digits.
        if (m->open.items.size() >= 999)
            fail(QStringLiteral("Limite de itens do cupom atingido."));
        Memory::Item item;
        // The tests below look at the value after rounding to the configured decimals, so a
        // quantity of 0,0004 is refused as zero.
        item.qtd = toThousandths(qtd, DecimaisQtd());
        item.unitario = toThousandths(valorUnitario, DecimaisPreco());
        // The quantity field holds 9999,999 at most, as the printers' command does.
        if (item.qtd <= 0 || item.qtd > 9999999)
            fail(QStringLiteral("Quantidade inválida."));
        if (item.unitario <= 0)
            fail(QStringLiteral("Valor unitário inválido."));
        item.totalizador = totalizerFor(aliquota);
        item.bruto = itemTotal(item.qtd, item.unitario);
        // Quantity and price can both be positive and still come to less than a cent: 0,001 x
        // 0,010 is 10 millionths, which gives 0.
        if (item.bruto <= 0)
            fail(QStringLiteral("Valor total do item inválido."));
        item.numero = int(m->open.items.size()) + 1;
        item.codigo = codigo.trimmed();
        item.descricao = descricao.trimmed().left(DescricaoGrande() ? 233 : 29);
        item.unidade = unidade.trimmed().isEmpty() ? QStringLiteral("UN") : unidade.trimmed().left(3);
        m->open.items.append(item);
        m->vb += item.bruto;
        m->gt += item.bruto;
        m->addToTotalizer(item.totalizador, item.bruto);
        print(joined({padded(item.numero, 3), u" ", item.codigo, u" ", item.descricao}));
        // The unit price is printed in cents, so a third decimal is missing from this line
        // although the item's total was worked out with it.
        print(twoSides(joined({thousandths(item.qtd), u" ", item.unidade, u" X ", money(item.unitario / 10), u" ",
                               aliquota.trimmed()}),
                       money(item.bruto)));
        // Part of the same command: when the adjustment is refused, the item just added goes too.
        if (valorDescontoAcrescimo != 0)
            applyItemAdjust(int(m->open.items.size()) - 1, std::abs(valorDescontoAcrescimo), descontoAcrescimo,
                            tipoDescontoAcrescimo);
        SetMemoItens(MemoItens() + 1);
    });
    if (TPdvECFRFD *r = rfdAtivo()) {
        // The item just sold is the last in the list. Its discount or surcharge leaves as one
        // signed figure, a discount of 0,50 being -0,50.
        const Memory::Item &item = m->open.items.last();
        r->VendeItem(codigo, descricao, qtd, valorUnitario, unidade, fromCents(item.acrescimo - item.desconto),
                     aliquota);
    }
}

void EcfEmulator::DescontoAcrescimoItemAnterior(double valor, const QString &descontoAcrescimo,
                                                const QString &tipoDescontoAcrescimo, int numItem)
{
    change("DescontoAcrescimoItemAnterior", [&] {
        requireOpen(int(DocKind::Coupon), false);
        // Zero stands for the last item sold.
        const int n = numItem == 0 ? int(m->open.items.size()) : numItem;
        if (n < 1 || n > m->open.items.size())
            fail(QStringLiteral("Item inexistente: %1").arg(numItem));
        if (m->open.items[n - 1].cancelado)
            fail(QStringLiteral("Item já cancelado: %1").arg(n));
        applyItemAdjust(n - 1, valor, descontoAcrescimo, tipoDescontoAcrescimo);
    });
}

void EcfEmulator::CancelaItemVendido(int numItem)
{
    const int cancelado = numItem == 0 ? int(m->open.items.size()) : numItem;
    change("CancelaItemVendido", [&] {
        requireOpen(int(DocKind::Coupon), false);
        if (numItem < 1 || numItem > m->open.items.size())
            fail(QStringLiteral("Item inexistente: %1").arg(numItem));
        Memory::Item &item = m->open.items[numItem - 1];
        if (item.cancelado)
            fail(QStringLiteral("Item já cancelado: %1").arg(numItem));
        // can and the totalizer move by the net value, which has the item's own discount or
        // surcharge in it. Gross sales and the grand total stay as they were.
        item.cancelado = true;
        m->can += item.net();
        m->addToTotalizer(item.totalizador, -item.net());
        print(twoSides(QStringLiteral("cancelamento item %1").arg(padded(numItem, 3)), u'-' + money(item.net())));
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->CancelaItemVendido(cancelado);
}

void EcfEmulator::doSubtotal(double descontoAcrescimo)
{
    // The functions named do... have no frame of their own and must run inside a change(). That
    // lets a compound command join several of them and still be saved or undone as one.
    Memory::Document &d = m->open;
    if (d.itemsTotal() <= 0)
        fail(QStringLiteral("Documento sem itens registrados."));
    const qint64 amount = toCents(descontoAcrescimo);
    if (amount < 0 && -amount >= d.itemsTotal())
        fail(QStringLiteral("Desconto maior ou igual ao subtotal."));
    // Negative for a discount, positive for a surcharge, zero for neither; total() just adds it.
    // Items of 100,00 with -10,00 give a total of 90,00.
    d.adjust = amount;
    d.subtotalled = true;
    print(twoSides(QStringLiteral("SUBTOTAL R$"), money(d.itemsTotal())));
    if (amount < 0) {
        m->dt += -amount;
        print(twoSides(QStringLiteral("desconto subtotal"), money(amount)));
    } else if (amount > 0) {
        m->at += amount;
        // Non-fiscal receipts pass through here too, but they are not sales, so their surcharge
        // leaves gross sales and the grand total alone.
        if (d.kind == DocKind::Coupon) {
            m->vb += amount;
            m->gt += amount;
        }
        print(twoSides(QStringLiteral("acréscimo subtotal"), u'+' + money(amount)));
    }
    print(twoSides(QStringLiteral("TOTAL R$"), money(d.total())));
}

void EcfEmulator::SubtotalizaCupom(double descontoAcrescimo, const QString &)
{
    change("SubtotalizaCupom", [&] {
        requireOpen(int(DocKind::Coupon), false);
        doSubtotal(descontoAcrescimo);
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->SubTotalizaCupom(descontoAcrescimo);
}

void EcfEmulator::doPayment(const QString &codFormaPagto, double valor, const QString &observacao, int sinal)
{
    Memory::Document &d = m->open;
    Memory::Form *form = m->form(codFormaPagto);
    if (!form || codFormaPagto.trimmed().isEmpty())
        fail(QStringLiteral("Forma de pagamento não programada: %1").arg(codFormaPagto.trimmed()));
    const qint64 v = toCents(valor);
    if (v <= 0)
        fail(QStringLiteral("Valor de pagamento inválido."));
    // Payments are taken until the total is covered. The last one may go beyond it, and the excess
    // becomes change in doClose().
    if (d.paid() >= d.total())
        fail(QStringLiteral("Pagamento já concluído. Feche o documento."));
    // Stored with the table's own index, whatever spelling the caller used.
    d.payments.append({form->indice, v});
    // sinal is -1 for a withdrawal, which takes the money out of the form while the document
    // itself still counts as paid.
    form->total += sinal * v;
    print(twoSides(form->descricao, money(v)));
    if (!observacao.trimmed().isEmpty())
        print(observacao.trimmed());
}

void EcfEmulator::EfetuaPagamento(const QString &codFormaPagto, double valor, const QString &observacao, bool)
{
    change("EfetuaPagamento", [&] {
        requireOpen(int(DocKind::Coupon), true);
        doPayment(codFormaPagto, valor, observacao);
    });
    // The form exists at this point, or doPayment() would have thrown, so the pointer needs no
    // test.
    if (TPdvECFRFD *r = rfdAtivo())
        r->EfetuaPagamento(m->form(codFormaPagto)->descricao, valor);
}

TPdvECFConsumidor EcfEmulator::Consumidor()
{
    enter("Consumidor");
    const Memory::Document &d = m->open.kind == DocKind::Coupon ? m->open : m->last;
    return {d.consDoc, d.consNome, d.consEnd, !d.consDoc.isEmpty() || !d.consNome.isEmpty()};
}

void EcfEmulator::IdentificaConsumidor(const QString &cpfCnpj, const QString &nome, const QString &endereco)
{
    change("IdentificaConsumidor", [&] {
        // Allowed before and after the subtotal, so requireOpen(), which insists on one phase, is
        // not used.
        if (m->open.kind != DocKind::Coupon)
            fail(QStringLiteral("Cupom fiscal não está aberto."));
        m->open.consDoc = cpfCnpj.trimmed();
        m->open.consNome = nome.trimmed();
        m->open.consEnd = endereco.trimmed();
    });
}

void EcfEmulator::doClose(const QString &observacao)
{
    Memory::Document &d = m->open;
    if (d.paid() < d.total())
        fail(QStringLiteral("Pagamento não efetuado. Total pago menor que o total do documento."));
    // With 90,00 due and 100,00 paid in cash this is 10,00, and form "01" ends up with 90,00 more
    // than before. Change for a payment in another form still comes out of "01".
    const qint64 troco = d.change();
    m->troco += troco;
    // The change leaves the drawer in cash: the cash form's total is what stayed in it.
    if (troco > 0)
        if (Memory::Form *f = m->form(QStringLiteral("01")))
            f->total -= troco;
    if (troco > 0)
        print(twoSides(QStringLiteral("TROCO R$"), money(troco)));
    if (!d.consDoc.isEmpty() || !d.consNome.isEmpty()) {
        print(dashes());
        print(QStringLiteral("CONSUMIDOR: %1").arg(d.consDoc));
        if (!d.consNome.isEmpty())
            print(QStringLiteral("NOME: %1").arg(d.consNome));
        if (!d.consEnd.isEmpty())
            print(QStringLiteral("ENDEREÇO: %1").arg(d.consEnd));
    }
    if (!observacao.isEmpty()) {
        print(dashes());
        print(observacao);
    }
    printFooter();
    // d refers to m->open, so it has to be copied before the reset below.
    m->last = d;
    m->lastStillLast = true;
    m->open = Memory::Document();
}

void EcfEmulator::FechaCupom(const QString &observacao, int)
{
    change("FechaCupom", [&] {
        requireOpen(int(DocKind::Coupon), true);
        doClose(observacao);
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->FechaCupom();
}

// Undoes a coupon's totals: the day keeps its gross sales and grand total, as the device does.
void EcfEmulator::reverseLastCoupon()
{
    const Memory::Document &d = m->last;
    for (const Memory::Item &i : d.items)
        if (!i.cancelado)
            m->addToTotalizer(i.totalizador, -i.net());
    m->can += d.total();
    // The payments go back in full and the change returns to cash: 100,00 paid with 10,00 change
    // had left 90,00 in the form, and taking off 100,00 and adding 10,00 brings it back to where
    // it was.
    for (const Memory::Payment &p : d.payments)
        if (Memory::Form *f = m->form(p.indice))
            f->total -= p.valor;
    if (Memory::Form *f = m->form(QStringLiteral("01")); f && d.change() > 0)
        f->total += d.change();
    m->troco -= d.change();
}

void EcfEmulator::doCancelOpenCoupon()
{
    Memory::Document d = m->open;
    for (const Memory::Item &i : d.items)
        if (!i.cancelado)
            m->addToTotalizer(i.totalizador, -i.net());
    m->can += d.total();
    // There is no change to put back here: it leaves the cash form in doClose(), which an open
    // coupon has not reached.
    for (const Memory::Payment &p : d.payments)
        if (Memory::Form *f = m->form(p.indice))
            f->total -= p.valor;
    print(dashes());
    print(centred(QStringLiteral("CUPOM FISCAL CANCELADO")));
    print(twoSides(QStringLiteral("TOTAL CANCELADO R$"), money(d.total())));
    printFooter();
    d.cancelled = true;
    m->last = d;
    m->lastStillLast = false;
    m->open = Memory::Document();
}

void EcfEmulator::doCloseReport()
{
    // last and lastStillLast are left alone, so after a linked receipt its coupon can take another
    // one or be cancelled.
    print(dashes());
    printFooter();
    m->open = Memory::Document();
}

void EcfEmulator::CancelaCupom(int numCOOCancelar)
{
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    // Worked out before change(), because afterwards the open coupon is gone. A zero argument
    // means the open coupon or, with none open, the last document.
    const int cancelado = numCOOCancelar != 0               ? numCOOCancelar
                          : m->open.kind == DocKind::Coupon ? m->open.coo
                                                            : m->last.coo;
    change("CancelaCupom", [&] {
        if (m->open.kind == DocKind::Coupon) {
            if (numCOOCancelar != 0 && numCOOCancelar != m->open.coo)
                fail(QStringLiteral("COO %1 não é o do cupom aberto.").arg(numCOOCancelar));
            doCancelOpenCoupon();
            return;
        }
        // A linked receipt still open on the coupon is closed first; the coupon stays the last one.
        if (m->open.kind == DocKind::Linked && m->lastStillLast && m->last.kind == DocKind::Coupon
            && m->open.linkedCoo == m->last.coo)
            doCloseReport();
        // The refusal carries the code by which the program knows that nothing was cancelled;
        // a coupon already cancelled is not a refusal, so the sale can still be undone.
        const QString notLast = QStringLiteral("146-Cancelamento permitido apenas do último cupom fiscal emitido.");
        // A document still open at this point makes requireFree() throw with the message for its
        // kind.
        if (m->open.kind != DocKind::None)
            requireFree("CancelaCupom");
        // Asked before the general refusal, so that a coupon cancelled earlier gets this message
        // and not the one with the code.
        if (m->last.kind == DocKind::Coupon && m->last.cancelled
            && (numCOOCancelar == 0 || numCOOCancelar == m->last.coo))
            fail(QStringLiteral("Cupom fiscal já cancelado."));
        if (!m->lastStillLast || m->last.kind != DocKind::Coupon || m->last.cancelled)
            fail(notLast);
        if (numCOOCancelar != 0 && numCOOCancelar != m->last.coo)
            fail(notLast);
        // No document is open by now, so this looks at the day: a Z overdue beyond the grace
        // window, a blocked day or a pending X reading stops the cancellation.
        requireFree("CancelaCupom");
        Memory::Document d = m->last;
        // The cancellation is a document with a COO of its own. d keeps the numbers of the coupon
        // being cancelled for the lines below.
        startDocument(true);
        printHeader(QStringLiteral("CUPOM FISCAL CANCELADO"));
        print(QStringLiteral("COO do cupom cancelado: %1").arg(padded(d.coo, 6)));
        print(QStringLiteral("CCF do cupom cancelado: %1").arg(padded(d.ccf, 6)));
        print(twoSides(QStringLiteral("TOTAL CANCELADO R$"), money(d.total())));
        reverseLastCoupon();
        printFooter();
        m->last.cancelled = true;
        m->lastStillLast = false;
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->CancelaCupom(cancelado);
}

// ---------------------------------------------------------------------------------------
// Non-fiscal receipts, supply and withdrawal

void EcfEmulator::doOpenNonFiscal(const QString &cpfCnpj, const QString &nome, const QString &endereco)
{
    requireFree("AbreNaoFiscal");
    startDocument(true);
    m->gnf += 1;
    m->open = Memory::Document();
    m->open.kind = DocKind::NonFiscal;
    m->open.coo = m->coo;
    m->open.consDoc = cpfCnpj.trimmed();
    m->open.consNome = nome.trimmed();
    m->open.consEnd = endereco.trimmed();
    printHeader(QStringLiteral("COMPROVANTE NÃO-FISCAL"));
    print(QStringLiteral("GNF:%1").arg(padded(m->gnf, 6)));
}

void EcfEmulator::doNonFiscalItem(const QString &codCNF, double valor, const QString &obs)
{
    const Memory::Cnf *c = m->cnf(codCNF);
    if (!c || codCNF.trimmed().isEmpty())
        fail(QStringLiteral("Comprovante não fiscal não programado: %1").arg(codCNF.trimmed()));
    const qint64 v = toCents(valor);
    if (v <= 0)
        fail(QStringLiteral("Valor do comprovante não fiscal inválido."));
    Memory::Item item;
    item.numero = int(m->open.items.size()) + 1;
    item.codigo = c->indice;
    item.descricao = c->descricao;
    // Holds the receipt type here, by which doCloseNonFiscal() finds the total to raise.
    item.totalizador = c->indice;
    item.bruto = v;
    m->open.items.append(item);
    print(twoSides(QStringLiteral("%1 %2").arg(padded(item.numero, 3), c->descricao), money(v)));
    if (!obs.trimmed().isEmpty())
        print(obs.trimmed());
}

void EcfEmulator::doCloseNonFiscal(const QString &observacao)
{
    // Copied first, because doClose() resets the open document. The totals per receipt type move
    // at this point and not when an item is entered, so a receipt cancelled while open has none to
    // take back.
    const Memory::Document d = m->open;
    for (const Memory::Item &i : d.items)
        if (Memory::Cnf *c = m->cnf(i.totalizador))
            c->total += i.net();
    m->opnf += d.total();
    doClose(observacao);
}

void EcfEmulator::AbreNaoFiscal(const QString &cpfCnpj, const QString &nome, const QString &endereco)
{
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    change("AbreNaoFiscal", [&] { doOpenNonFiscal(cpfCnpj, nome, endereco); });
    if (TPdvECFRFD *r = rfdAtivo())
        r->Documento(QStringLiteral("CN"));
}

void EcfEmulator::RegistraItemNaoFiscal(const QString &codCNF, double valor, const QString &obs)
{
    change("RegistraItemNaoFiscal", [&] {
        requireOpen(int(DocKind::NonFiscal), false);
        doNonFiscalItem(codCNF, valor, obs);
    });
}

void EcfEmulator::SubtotalizaNaoFiscal(double descontoAcrescimo, const QString &)
{
    change("SubtotalizaNaoFiscal", [&] {
        requireOpen(int(DocKind::NonFiscal), false);
        doSubtotal(descontoAcrescimo);
    });
}

void EcfEmulator::EfetuaPagamentoNaoFiscal(const QString &codFormaPagto, double valor, const QString &observacao,
                                           bool)
{
    change("EfetuaPagamentoNaoFiscal", [&] {
        requireOpen(int(DocKind::NonFiscal), true);
        doPayment(codFormaPagto, valor, observacao);
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->EfetuaPagamento(m->form(codFormaPagto)->descricao, valor);
}

void EcfEmulator::FechaNaoFiscal(const QString &observacao, int)
{
    change("FechaNaoFiscal", [&] {
        requireOpen(int(DocKind::NonFiscal), true);
        doCloseNonFiscal(observacao);
    });
}

void EcfEmulator::doCancelOpenNonFiscal()
{
    Memory::Document d = m->open;
    print(dashes());
    print(centred(QStringLiteral("COMPROVANTE NÃO-FISCAL CANCELADO")));
    printFooter();
    d.cancelled = true;
    m->last = d;
    m->lastStillLast = false;
    m->open = Memory::Document();
}

void EcfEmulator::CancelaNaoFiscal()
{
    change("CancelaNaoFiscal", [&] {
        if (m->open.kind == DocKind::NonFiscal) {
            doCancelOpenNonFiscal();
            return;
        }
        if (m->open.kind != DocKind::None || !m->lastStillLast || m->last.kind != DocKind::NonFiscal
            || m->last.cancelled)
            fail(QStringLiteral("Cancelamento permitido apenas do último comprovante não fiscal emitido."));
        requireFree("CancelaNaoFiscal");
        const Memory::Document d = m->last;
        // Mirrors the closing under a new COO and GNF: the totals per type, opnf, the payment
        // forms and the change are taken back one after the other.
        startDocument(true);
        m->gnf += 1;
        printHeader(QStringLiteral("CANCELAMENTO DE COMPROVANTE NÃO-FISCAL"));
        print(QStringLiteral("COO do comprovante cancelado: %1").arg(padded(d.coo, 6)));
        print(twoSides(QStringLiteral("TOTAL CANCELADO R$"), money(d.total())));
        for (const Memory::Item &i : d.items)
            if (Memory::Cnf *c = m->cnf(i.totalizador))
                c->total -= i.net();
        m->opnf -= d.total();
        for (const Memory::Payment &p : d.payments)
            if (Memory::Form *f = m->form(p.indice))
                f->total -= p.valor;
        if (Memory::Form *f = m->form(QStringLiteral("01")); f && d.change() > 0)
            f->total += d.change();
        m->troco -= d.change();
        printFooter();
        m->last.cancelled = true;
        m->lastStillLast = false;
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->Documento(QStringLiteral("NC"));
}

void EcfEmulator::NaoFiscalCompleto(const QString &codCNF, double valor, const QString &codFormaPagto,
                                    const QString &obs, int)
{
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    change("NaoFiscalCompleto", [&] {
        // Five steps in one change(): a refusal at any of them leaves no half receipt behind, and
        // the command is saved as one. Item and payment have the same value, so there is no
        // change.
        doOpenNonFiscal({}, {}, {});
        doNonFiscalItem(codCNF, valor, {});
        doSubtotal(0);
        doPayment(codFormaPagto, valor, {});
        doCloseNonFiscal(obs);
    });
    if (TPdvECFRFD *r = rfdAtivo()) {
        r->Documento(QStringLiteral("CN"));
        r->EfetuaPagamento(m->form(codFormaPagto)->descricao, valor);
    }
}

void EcfEmulator::doSupplyOrWithdrawal(double valor, const QString &obs, const QString &descricaoCNF,
                                       const QString &descricaoFPG, bool saida)
{
    QString cnf, fpg;
    // Both look-ups go by description, without regard to case, and come before anything is opened.
    // If a description occurs twice, the later entry is used.
    for (const Memory::Cnf &c : std::as_const(m->cnfs))
        if (c.descricao.compare(descricaoCNF.trimmed(), Qt::CaseInsensitive) == 0)
            cnf = c.indice;
    for (const Memory::Form &f : std::as_const(m->forms))
        if (f.descricao.compare(descricaoFPG.trimmed(), Qt::CaseInsensitive) == 0)
            fpg = f.indice;
    if (cnf.isEmpty())
        fail(QStringLiteral("Comprovante não fiscal não programado: %1").arg(descricaoCNF.trimmed()));
    if (fpg.isEmpty())
        fail(QStringLiteral("Forma de pagamento não programada: %1").arg(descricaoFPG.trimmed()));
    doOpenNonFiscal({}, {}, {});
    doNonFiscalItem(cnf, valor, {});
    doSubtotal(0);
    // A withdrawal takes the money out of its payment form: the day's cash drops by it.
    doPayment(fpg, valor, {}, saida ? -1 : 1);
    doCloseNonFiscal(obs);
}

void EcfEmulator::Sangria(double valor, const QString &obs, const QString &descricaoCNF,
                          const QString &descricaoFPG, int)
{
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    change("Sangria", [&] { doSupplyOrWithdrawal(valor, obs, descricaoCNF, descricaoFPG, true); });
    if (TPdvECFRFD *r = rfdAtivo()) {
        // The recorder gets a withdrawal with a positive value, just like a supply.
        r->Documento(QStringLiteral("CN"));
        r->EfetuaPagamento(descricaoFPG.trimmed(), valor);
    }
}

void EcfEmulator::Suprimento(double valor, const QString &obs, const QString &descricaoCNF,
                             const QString &descricaoFPG, int)
{
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    change("Suprimento", [&] { doSupplyOrWithdrawal(valor, obs, descricaoCNF, descricaoFPG, false); });
    if (TPdvECFRFD *r = rfdAtivo()) {
        r->Documento(QStringLiteral("CN"));
        r->EfetuaPagamento(descricaoFPG.trimmed(), valor);
    }
}

// ---------------------------------------------------------------------------------------
// Managerial reports and linked receipts

void EcfEmulator::doOpenManagerial(int indice)
{
    requireFree("AbreRelatorioGerencial");
    Memory::Rg *rg = nullptr;
    // Zero takes the first report of the table. Other numbers are compared as integers, so 1 finds
    // "01".
    for (Memory::Rg &r : m->rgs)
        if (indice == 0 || r.indice.toInt() == indice) {
            rg = &r;
            break;
        }
    if (!rg)
        fail(QStringLiteral("Relatório gerencial não programado: %1").arg(indice));
    startDocument(true);
    m->gnf += 1;
    m->grg += 1;
    rg->contador += 1;
    m->open = Memory::Document();
    m->open.kind = DocKind::Managerial;
    m->open.coo = m->coo;
    m->open.indice = rg->indice;
    printHeader(QStringLiteral("RELATÓRIO GERENCIAL"));
    print(QStringLiteral("%1  GRG:%2").arg(rg->descricao, padded(m->grg, 6)));
}

void EcfEmulator::AbreRelatorioGerencial(int indice)
{
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    change("AbreRelatorioGerencial", [&] { doOpenManagerial(indice); });
    if (TPdvECFRFD *r = rfdAtivo())
        r->Documento(QStringLiteral("RG"));
}

void EcfEmulator::LinhaRelatorioGerencial(const QString &linha, int)
{
    change("LinhaRelatorioGerencial", [&] {
        if (m->open.kind != DocKind::Managerial)
            fail(QStringLiteral("Relatório gerencial não está aberto."));
        print(linha);
    });
}

void EcfEmulator::printCopies(const QStringList &relatorio, int vias)
{
    // Zero or fewer copies still print one. From the second on, a blank line and a heading such as
    // "2ª via" come first.
    for (int via = 1; via <= std::max(1, vias); ++via) {
        if (via > 1) {
            print(QString());
            print(centred(QStringLiteral("%1ª via").arg(via)));
        }
        for (const QString &l : relatorio)
            print(l);
    }
}

void EcfEmulator::RelatorioGerencial(const QStringList &relatorio, int vias, int indice)
{
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    change("RelatorioGerencial", [&] {
        doOpenManagerial(indice);
        printCopies(relatorio, vias);
        doCloseReport();
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->Documento(QStringLiteral("RG"));
}

void EcfEmulator::doOpenLinked(int coo, const QString &codFormaPagto, double valor)
{
    requireFree("AbreCupomVinculado");
    Memory::Document &d = m->last;
    // The COO named must be that of the last document, not cancelled and with nothing printed
    // since. Linked receipts in between do no harm, as they leave lastStillLast set.
    if (!m->lastStillLast || d.cancelled || d.coo != coo || d.kind == DocKind::None)
        fail(QStringLiteral("Cupom vinculado permitido apenas ao último documento emitido (COO %1).")
                 .arg(padded(coo, 6)));
    const Memory::Form *form = m->form(codFormaPagto);
    // A form can occur in several payments of one document, so its amounts are added up.
    qint64 paid = 0;
    for (const Memory::Payment &p : std::as_const(d.payments))
        if (sameIndex(p.indice, codFormaPagto))
            paid += p.valor;
    if (!form || paid == 0)
        fail(QStringLiteral("Forma de pagamento não utilizada no documento: %1").arg(codFormaPagto.trimmed()));
    if (!form->vinculado)
        fail(QStringLiteral("Forma de pagamento não permite cupom vinculado: %1").arg(form->descricao));
    const qint64 v = toCents(valor);
    if (v <= 0)
        fail(QStringLiteral("Valor do cupom vinculado inválido."));
    // With 100,00 paid in this form and 60,00 already linked, a receipt of 50,00 is refused and
    // one of 40,00 accepted.
    qint64 used = 0;
    for (const Memory::Payment &p : std::as_const(d.linkedUsed))
        if (sameIndex(p.indice, codFormaPagto))
            used += p.valor;
    if (used + v > paid)
        fail(QStringLiteral("Valor do cupom vinculado maior que o pagamento."));
    // Recorded in the closed document and not in the receipt, so that the next linked receipt of
    // the same sale sees it.
    d.linkedUsed.append({form->indice, v});
    const QString formDescription = form->descricao;
    m->coo += 1; // a linked receipt does not end the link to its document
    m->gnf += 1;
    m->cdc += 1;
    m->open = Memory::Document();
    m->open.kind = DocKind::Linked;
    m->open.coo = m->coo;
    m->open.linkedCoo = coo;
    m->open.indice = form->indice;
    printHeader(QStringLiteral("COMPROVANTE CRÉDITO OU DÉBITO"));
    print(QStringLiteral("COO do documento vinculado: %1").arg(padded(coo, 6)));
    print(twoSides(formDescription, money(v)));
    print(QStringLiteral("CDC:%1 GNF:%2").arg(padded(m->cdc, 4), padded(m->gnf, 6)));
}

void EcfEmulator::AbreCupomVinculado(int coo, const QString &codFormaPagto, const QString &, double valor)
{
    change("AbreCupomVinculado", [&] { doOpenLinked(coo, codFormaPagto, valor); });
    if (TPdvECFRFD *r = rfdAtivo())
        r->Documento(QStringLiteral("CC"));
}

void EcfEmulator::LinhaCupomVinculado(const QString &linha)
{
    change("LinhaCupomVinculado", [&] {
        if (m->open.kind != DocKind::Linked)
            fail(QStringLiteral("Cupom vinculado não está aberto."));
        print(linha);
    });
}

void EcfEmulator::CupomVinculado(int coo, const QString &codFormaPagto, const QString &, double valor,
                                 const QStringList &relatorio, int vias)
{
    change("CupomVinculado", [&] {
        doOpenLinked(coo, codFormaPagto, valor);
        printCopies(relatorio, vias);
        doCloseReport();
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->Documento(QStringLiteral("CC"));
}

void EcfEmulator::FechaRelatorio()
{
    change("FechaRelatorio", [&] {
        // With no report open nothing is printed and no error is raised, so a caller need not ask
        // the state first.
        if (m->open.kind == DocKind::Managerial || m->open.kind == DocKind::Linked)
            doCloseReport();
    });
}

void EcfEmulator::PulaLinhas(int numLinhas)
{
    change("PulaLinhas", [&] {
        // Zero or less gives five lines.
        for (int i = 0; i < (numLinhas > 0 ? numLinhas : 5); ++i)
            print(QString());
    });
}

void EcfEmulator::CortaPapel(bool)
{
    enter("CortaPapel");
}

// ---------------------------------------------------------------------------------------
// Readings

void EcfEmulator::printTotals()
{
    // Prints the live totals, so doReducaoZ() has to call this before it zeroes them.
    print(twoSides(QStringLiteral("GRANDE TOTAL"), money(m->gt)));
    print(twoSides(QStringLiteral("VENDA BRUTA DIÁRIA"), money(m->vb)));
    print(twoSides(QStringLiteral("CANCELAMENTO ICMS"), money(m->can)));
    print(twoSides(QStringLiteral("DESCONTO ICMS"), money(m->dt)));
    print(twoSides(QStringLiteral("ACRÉSCIMO ICMS"), money(m->at)));
    // pct is in hundredths just as money is in cents, so money() prints 1800 as 18,00.
    for (const Memory::Rate &r : std::as_const(m->rates))
        print(twoSides(QStringLiteral("%1%2 %3%").arg(r.tipo).arg(r.indice).arg(money(r.pct)), money(r.total)));
    print(twoSides(QStringLiteral("SUBSTITUIÇÃO TRIBUTÁRIA"), money(m->ff)));
    print(twoSides(QStringLiteral("ISENTO"), money(m->ii)));
    print(twoSides(QStringLiteral("NÃO TRIBUTADO"), money(m->nn)));
    print(twoSides(QStringLiteral("OPERAÇÕES NÃO FISCAIS"), money(m->opnf)));
    for (const Memory::Form &f : std::as_const(m->forms))
        print(twoSides(f.descricao, money(f.total)));
    print(QStringLiteral("CRO:%1 CRZ:%2 CCF:%3 GNF:%4 GRG:%5 CDC:%6")
              .arg(padded(m->cro, 3), padded(m->crz, 4), padded(m->ccf, 6), padded(m->gnf, 6),
                   padded(m->grg, 6), padded(m->cdc, 4)));
}

void EcfEmulator::LeituraX()
{
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    change("LeituraX", [&] {
        // Accepted with a Z due, on a blocked day or with an X pending: this reading is the one
        // that clears the pending mark. It takes a COO but does not open a fiscal day.
        requireFree("LeituraX", true);
        startDocument(false);
        m->xPending = false;
        printHeader(QStringLiteral("LEITURA X"));
        printTotals();
        printFooter();
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->Documento(QStringLiteral("LX"));
}

void EcfEmulator::doReducaoZ()
{
    const TPdvECFEstado st = state();
    // After the Z of today's own movement the state is blocked, so a second one on the same day is
    // refused here.
    if (st == TPdvECFEstado::estBloqueada)
        fail(QStringLiteral("Redução Z do dia já emitida."));
    // Used for its message: with a document open it throws. A day overdue or a pending X reading
    // does not stop the reduction.
    if (m->open.kind != DocKind::None)
        requireFree("ReducaoZ");
    // Raised first, so z.coo is the number of the Z document itself. ArquivoMFD_DLL() relies on
    // this when it takes the documents up to and including a Z.
    startDocument(false);
    m->crz += 1;
    Memory::Z z;
    z.crz = m->crz;
    z.coo = m->coo;
    z.cro = m->cro;
    z.ccf = m->ccf;
    z.gnf = m->gnf;
    // A day without documents has no movement date and takes today's.
    z.movimento = m->dataMovimento.isValid() ? m->dataMovimento : now().date();
    z.emissao = now();
    z.vb = m->vb;
    z.gt = m->gt;
    z.ff = m->ff;
    z.ii = m->ii;
    z.nn = m->nn;
    z.opnf = m->opnf;
    z.dt = m->dt;
    z.at = m->at;
    z.can = m->can;
    z.rates = m->rates;
    printHeader(QStringLiteral("REDUÇÃO Z"));
    print(QStringLiteral("MOVIMENTO DO DIA: %1").arg(z.movimento.toString(QStringLiteral("dd/MM/yyyy"))));
    printTotals();
    printFooter();
    m->zs.append(z);
    // The day's amounts start again from zero, while the grand total and the counters run on.
    m->vb = m->can = m->dt = m->at = m->ff = m->ii = m->nn = m->opnf = m->troco = 0;
    for (Memory::Rate &r : m->rates)
        r.total = 0;
    for (Memory::Form &f : m->forms)
        f.total = 0;
    for (Memory::Cnf &c : m->cnfs)
        c.total = 0;
    m->dataMovimento = QDate();
    // A Z issued today for yesterday's movement leaves today open for sales. One for today's
    // movement blocks the printer until midnight.
    if (z.movimento == now().date())
        m->blockedDate = z.movimento;
    m->xPending = m->requiresX;
}

void EcfEmulator::ReducaoZ(const QDateTime &)
{
    TPdvECFRFD *r = rfdAtivo();
    QString dados;
    TPdvECFEstado antes = TPdvECFEstado::estDesconhecido;
    if (r) {
        r->VerificaParametros();
        // Collected before the reduction, which zeroes the day's totals.
        dados = DadosReducaoZIni();
        antes = state();
    }
    change("ReducaoZ", [&] { doReducaoZ(); });
    // The recorder hears of the reduction only when the printer moved on.
    if (r && rfdAtivo() && state() != antes)
        r->ReducaoZ(dados);
}

void EcfEmulator::DadosUltimaReducaoZ()
{
    enter("DadosUltimaReducaoZ");
    // Emptied first, so that a printer without any Z does not keep an earlier answer.
    m_dadosReducaoZ = TPdvECFDadosReducaoZ();
    if (m->zs.isEmpty())
        return;
    const Memory::Z &z = m->zs.last();
    TPdvECFDadosReducaoZ &d = m_dadosReducaoZ;
    d.CRZ = z.crz;
    d.COO = z.coo;
    d.CRO = z.cro;
    d.CCF = z.ccf;
    d.GNF = z.gnf;
    d.DataDoMovimento = z.movimento;
    d.DataHoraEmissao = z.emissao;
    d.ValorVendaBruta = fromCents(z.vb);
    d.ValorGrandeTotal = fromCents(z.gt);
    for (const Memory::Rate &r : z.rates)
        d.TodasAliquotas.append(toAliquota(r));
    d.SubstituicaoTributariaICMS = fromCents(z.ff);
    d.IsentoICMS = fromCents(z.ii);
    d.NaoTributadoICMS = fromCents(z.nn);
    d.TotalOperacaoNaoFiscal = fromCents(z.opnf);
    d.DescontoICMS = fromCents(z.dt);
    d.AcrescimoICMS = fromCents(z.at);
    d.CancelamentoICMS = fromCents(z.can);
}

QStringList EcfEmulator::fiscalMemoryLines(const std::function<bool(int, const QDate &)> &inRange,
                                           bool simplificada) const
{
    QStringList lines{centred(QStringLiteral("LEITURA DA MEMÓRIA FISCAL")),
                      QStringLiteral("FAB:%1").arg(m->numSerie), dashes()};
    for (const Memory::Z &z : std::as_const(m->zs)) {
        // The filter gets the number and the movement date of each Z, so one function serves
        // ranges of either sort.
        if (!inRange(z.crz, z.movimento))
            continue;
        lines.append(QStringLiteral("CRZ:%1 COO:%2 CRO:%3 %4")
                         .arg(padded(z.crz, 4), padded(z.coo, 6), padded(z.cro, 3),
                              z.movimento.toString(QStringLiteral("dd/MM/yyyy"))));
        lines.append(twoSides(QStringLiteral("VENDA BRUTA"), money(z.vb)));
        lines.append(twoSides(QStringLiteral("GRANDE TOTAL"), money(z.gt)));
        if (!simplificada)
            for (const Memory::Rate &r : z.rates)
                lines.append(twoSides(QStringLiteral("%1%2 %3%").arg(r.tipo).arg(r.indice).arg(money(r.pct)),
                                      money(r.total)));
    }
    return lines;
}

void EcfEmulator::LeituraMemoriaFiscal(const QDate &dataInicial, const QDate &dataFinal, bool simplificada)
{
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    change("LeituraMemoriaFiscal", [&] {
        requireFree("LeituraMemoriaFiscal", true);
        startDocument(false);
        printHeader(QStringLiteral("LEITURA DA MEMÓRIA FISCAL"));
        for (const QString &l : fiscalMemoryLines(
                 [&](int, const QDate &d) { return d >= dataInicial && d <= dataFinal; }, simplificada))
            print(l);
        printFooter();
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->Documento(QStringLiteral("MF"));
}

void EcfEmulator::LeituraMemoriaFiscal(int reducaoInicial, int reducaoFinal, bool simplificada)
{
    if (TPdvECFRFD *r = rfdAtivo())
        r->VerificaParametros();
    change("LeituraMemoriaFiscal", [&] {
        requireFree("LeituraMemoriaFiscal", true);
        startDocument(false);
        printHeader(QStringLiteral("LEITURA DA MEMÓRIA FISCAL"));
        for (const QString &l : fiscalMemoryLines(
                 [&](int crz, const QDate &) { return crz >= reducaoInicial && crz <= reducaoFinal; },
                 simplificada))
            print(l);
        printFooter();
    });
    if (TPdvECFRFD *r = rfdAtivo())
        r->Documento(QStringLiteral("MF"));
}

void EcfEmulator::LeituraMemoriaFiscalSerial(const QDate &dataInicial, const QDate &dataFinal, QStringList &linhas,
                                             bool simplificada)
{
    // The answer goes back as text alone: nothing is printed, COO does not move and the printer
    // may have a document open.
    enter("LeituraMemoriaFiscalSerial");
    linhas = fiscalMemoryLines([&](int, const QDate &d) { return d >= dataInicial && d <= dataFinal; },
                               simplificada);
}

void EcfEmulator::LeituraMemoriaFiscalSerial(int reducaoInicial, int reducaoFinal, QStringList &linhas,
                                             bool simplificada)
{
    enter("LeituraMemoriaFiscalSerial");
    linhas = fiscalMemoryLines([&](int crz, const QDate &) { return crz >= reducaoInicial && crz <= reducaoFinal; },
                               simplificada);
}

void EcfEmulator::writeLines(const QString &arquivo, const QStringList &lines) const
{
    // Nothing appears under the target name until commit(), so a failure leaves an earlier file as
    // it was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        fail(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Latin1);
    for (const QString &l : lines)
        out << l << "\r\n";
    // The stream holds text in a buffer of its own, which has to reach the file before commit()
    // closes it.
    out.flush();
    if (!f.commit())
        fail(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}

QStringList EcfEmulator::tapeLines(const std::function<bool(const TapeEntry &)> &inRange) const
{
    loadTape();
    QStringList lines;
    for (const TapeEntry &e : m_tape)
        if (inRange(e))
            lines.append(e.text);
    return lines;
}

void EcfEmulator::EspelhoMFD_DLL(const QDate &dataInicial, const QDate &dataFinal, const QString &arquivo)
{
    enter("EspelhoMFD_DLL");
    // Lines are chosen by the moment they were printed, not by the movement date, so those printed
    // after midnight fall under the next day.
    writeLines(arquivo, tapeLines([&](const TapeEntry &e) {
                   return e.when.date() >= dataInicial && e.when.date() <= dataFinal;
               }));
}

void EcfEmulator::EspelhoMFD_DLL(int cooInicial, int cooFinal, const QString &arquivo)
{
    enter("EspelhoMFD_DLL");
    writeLines(arquivo, tapeLines([&](const TapeEntry &e) { return e.coo >= cooInicial && e.coo <= cooFinal; }));
}

void EcfEmulator::ArquivoMFD_DLL(const QDate &dataInicial, const QDate &dataFinal, const QString &arquivo,
                                 TPdvECFFinalidadeMFD)
{
    enter("ArquivoMFD_DLL");
    writeLines(arquivo, tapeLines([&](const TapeEntry &e) {
                   return e.when.date() >= dataInicial && e.when.date() <= dataFinal;
               }));
}

void EcfEmulator::ArquivoMFD_DLL(int contInicial, int contFinal, const QString &arquivo, TPdvECFFinalidadeMFD,
                                 TPdvECFTipoContador tipoContador)
{
    enter("ArquivoMFD_DLL");
    if (tipoContador == TPdvECFTipoContador::tpcCOO) {
        writeLines(arquivo,
                   tapeLines([&](const TapeEntry &e) { return e.coo >= contInicial && e.coo <= contFinal; }));
        return;
    }
    // By reduction counter: the documents between the Zs of the range.
    int firstCoo = 1, lastCoo = 0;
    // With Z number 2 at COO 20 and number 4 at COO 45, the range 3 to 4 gives COO 21 to 45, the
    // closing Z included. Without a Z before the range the tape is taken from COO 1. With no Z up
    // to contFinal, lastCoo stays 0 and nothing is selected.
    for (const Memory::Z &z : std::as_const(m->zs)) {
        if (z.crz == contInicial - 1)
            firstCoo = z.coo + 1;
        if (z.crz <= contFinal)
            lastCoo = z.coo;
    }
    writeLines(arquivo, tapeLines([&](const TapeEntry &e) { return e.coo >= firstCoo && e.coo <= lastCoo; }));
}

void EcfEmulator::ArquivoMF_Binario_DLL(const QString &arquivo)
{
    enter("ArquivoMF_Binario_DLL");
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    // Written without a MemoryRecord, so this copy holds the whole memory but neither the command
    // number nor tape lines.
    f.write(memoryText(*m));
    if (!f.commit())
        fail(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}

void EcfEmulator::ArquivoMFD_Binario_DLL(const QString &arquivo)
{
    enter("ArquivoMFD_Binario_DLL");
    writeLines(arquivo, tape());
}

void EcfEmulator::AssinaArquivoComEAD(const QString &arquivo)
{
    enter("AssinaArquivoComEAD", false);
    if (!eadSigner())
        fail(QStringLiteral("EAD não configurado no ECF."));
    if (!QFileInfo::exists(arquivo))
        fail(QStringLiteral("Arquivo não encontrado: %1").arg(arquivo));
    eadSigner()(arquivo);
}

QStringList EcfEmulator::LinhasBobina(int cooInicial, int cooFinal)
{
    // Can be asked of an inactive printer too, unlike the commands above that write the tape to a
    // file.
    enter("LinhasBobina", false);
    return tapeLines([&](const TapeEntry &e) { return e.coo >= cooInicial && e.coo <= cooFinal; });
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<TPdvECF> CriaEcf(TPdvECFModelo modelo, const QString &memoryFolder)
{
    // The caller owns the emulator and has to call Ativar() before most commands will answer.
    return std::make_unique<EcfEmulator>(modelo, memoryFolder);
}
