/*
 * Turns a filter text into a tree of conditions and tests records against it. The text is cut into
 * tokens, a recursive parser builds the tree and resolves field names to indexes, and the
 * evaluation walks the tree for one record's values. Parsing happens once, at construction; the
 * tests can then be repeated with different options. The values handed in must be ordered by the
 * field index of the same dataset, which is held by reference and has to outlive the expression.
 */
#include "datasetfilter.h"

#include <QtCore/QRegularExpression>

namespace {

// Cuts blanks only, not tabs or line breaks. The result is a view into s, so the string must stay
// alive as long as the view is used.
QStringView trimmedRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return QStringView(s).left(n);
}

template <typename T> int cmp(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

// Returns -1, 0 or 1; two nulls are equal. Both values should already have the stored form of the
// type: QVariant reads a text that is no number as 0 for ftFloat, which is why the filter converts
// literals with coerce() before it compares.
int compareFieldValues(TFieldType type, const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (type) {
    case ftInteger:
    case ftLargeint:
        return cmp(a.toLongLong(), b.toLongLong());
    case ftCurrency:
        // Amounts are ordered by their raw() values, with no conversion to double in between.
        return cmp(a.value<Currency>().raw(), b.value<Currency>().raw());
    case ftFloat:
        return cmp(a.toDouble(), b.toDouble());
    case ftDate:
        return cmp(a.toDate(), b.toDate());
    case ftTime:
        return cmp(a.toTime(), b.toTime());
    case ftDateTime:
        return cmp(a.toDateTime(), b.toDateTime());
    case ftBlob:
        return cmp(a.toByteArray(), b.toByteArray());
    default: {
        // Text held as text (nearly always) is compared in place, without copies.
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
            // Trailing blanks do not count, so 'AB  ' and 'AB' give 0. Reading constData() as
            // QString is valid only because both types were checked above.
            const int r = trimmedRight(*static_cast<const QString *>(a.constData()))
                              .compare(trimmedRight(*static_cast<const QString *>(b.constData())),
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        const QString sa = a.toString(), sb = b.toString();
        const int r = trimmedRight(sa).compare(trimmedRight(sb),
                                               caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    }
}

// ---------------------------------------------------------------------------

struct FilterExpression::Node {
    // The kind decides which members count. Or, And and Compare have two kids; Not, Like, IsNull,
    // Upper and Lower have one; In has the tested operand first and its list after it; Field and
    // Literal have none.
    enum Kind { Or, And, Not, Compare, Like, IsNull, In, Field, Literal, Upper, Lower } kind;
    // The operator of a Compare. On a Literal, "number" marks a value written without quotes.
    QString op;
    std::vector<std::unique_ptr<Node>> kids;
    int field = -1;
    QVariant literal;
    bool negate = false;
    // Both forms are compiled while parsing, because letter case is an option of each matches()
    // call and not of the filter text.
    QRegularExpression likeSensitive, likeInsensitive;
};

namespace {

using Node = FilterExpression::Node;

struct Token {
    enum Type { Ident, String, Number, Op, LParen, RParen, Comma, End } type;
    QString text;
};

// Closes the list with an End token, so that peek() still has something to return after the last
// real token. A character that can start no token throws.
std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto fail = [&](const QString &what) {
        throw EDatabaseError(QStringLiteral("Invalid filter near '%1'").arg(what));
    };
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('\'')) {
            QString text;
            ++i;
            for (;;) {
                if (i >= n) fail(s.mid(0, 20));
                if (s.at(i) == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the text: 'D''AGUA' becomes
                    // D'AGUA. A single quote ends the string.
                    if (i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) { text += QLatin1Char('\''); i += 2; continue; }
                    ++i;
                    break;
                }
                text += s.at(i++);
            }
            out.push_back({Token::String, text});
        } else if (c == QLatin1Char('[')) {
            // Everything up to the closing bracket is one name, so names with blanks or signs can
            // be written too.
            const qsizetype end = s.indexOf(QLatin1Char(']'), i);
            if (end < 0) fail(s.mid(i, 20));
            out.push_back({Token::Ident, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            qsizetype j = i;
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.'))) ++j;
            out.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_') || s.at(j) == QLatin1Char('$')
                             || s.at(j) == QLatin1Char('.')))
                ++j;
            out.push_back({Token::Ident, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('(')) { out.push_back({Token::LParen, QStringLiteral("(")}); ++i; }
        else if (c == QLatin1Char(')')) { out.push_back({Token::RParen, QStringLiteral(")")}); ++i; }
        else if (c == QLatin1Char(',')) { out.push_back({Token::Comma, QStringLiteral(",")}); ++i; }
        else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!')) {
            QString op(c);
            if (i + 1 < n && (s.at(i + 1) == QLatin1Char('=') || (c == QLatin1Char('<') && s.at(i + 1) == QLatin1Char('>')))) {
                op += s.at(i + 1);
                ++i;
            }
            ++i;
            // Both spellings of "not equal" become <>, the only one the evaluation knows. A lone !
            // is refused.
            if (op == QLatin1String("!=")) op = QStringLiteral("<>");
            if (op == QLatin1String("!")) fail(op);
            out.push_back({Token::Op, op});
        } else {
            fail(s.mid(i, 20));
        }
    }
    out.push_back({Token::End, {}});
    return out;
}

// Translates a LIKE pattern into a regular expression for the whole text: % and * stand for any
// run of characters, _ for exactly one, and the rest is escaped. 'CAMISA%' becomes \ACAMISA.* *\z.
// The optional blanks at the end let the pattern 'AB' match a text padded to 'AB  ', in line with
// compareFieldValues().
QRegularExpression likePattern(const QString &pattern, bool caseInsensitive)
{
    QString rx = QStringLiteral("\\A");
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%') || c == QLatin1Char('*')) rx += QStringLiteral(".*");
        else if (c == QLatin1Char('_')) rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(c));
    }
    rx += QStringLiteral(" *\\z");
    // Without this option a dot stops at a line break, and % would fail on a text of several
    // lines.
    QRegularExpression::PatternOptions opts = QRegularExpression::DotMatchesEverythingOption;
    if (caseInsensitive) opts |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(rx, opts);
}

// Has one method per level of binding, from parseOr() as the loosest down to parseOperand(), so "A
// or B and C" is read as "A or (B and C)". Each method starts at m_pos and leaves it behind the
// last token it used.
class Parser {
public:
    Parser(const QString &text, const TClientDataSet &ds) : m_tokens(tokenize(text)), m_ds(ds) {}

    std::unique_ptr<Node> parse()
    {
        auto node = parseOr();
        // In "X = 1 Y" the Y is left over; without this test it would be dropped in silence.
        if (peek().type != Token::End) fail();
        return node;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    Token take() { return m_tokens[m_pos++]; }
    bool isWord(const char *word) const
    {
        return peek().type == Token::Ident && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    [[noreturn]] void fail() const
    {
        throw EDatabaseError(QStringLiteral("Invalid filter near '%1'").arg(peek().text));
    }
    static std::unique_ptr<Node> make(Node::Kind k)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        return n;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        // Each further "or" wraps what has been read so far: "A or B or C" becomes "(A or B) or C"
        // and is evaluated from left to right.
        while (isWord("or")) {
            take();
            auto n = make(Node::Or);
            n->kids.push_back(std::move(left));
            n->kids.push_back(parseAnd());
            left = std::move(n);
        }
        return left;
    }
    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isWord("and")) {
            take();
            auto n = make(Node::And);
            n->kids.push_back(std::move(left));
            n->kids.push_back(parseNot());
            left = std::move(n);
        }
        return left;
    }
    std::unique_ptr<Node> parseNot()
    {
        if (isWord("not")) {
            take();
            auto n = make(Node::Not);
            // The operand of "not" is a whole predicate, so "not X = 1" negates the comparison and
            // not X. Calling itself also allows "not not X".
            n->kids.push_back(parseNot());
            return n;
        }
        return parsePredicate();
    }
    std::unique_ptr<Node> parsePredicate()
    {
        if (peek().type == Token::LParen) {
            // A parenthesised condition; operands in parentheses are not needed by the screens.
            take();
            auto inner = parseOr();
            if (take().type != Token::RParen) fail();
            return inner;
        }
        auto left = parseOperand();
        // A lone field is a condition of its own: 'S' (or true) passes.
        if (left->kind == Node::Field
            && (peek().type == Token::End || peek().type == Token::RParen || isWord("and") || isWord("or")))
            return left;
        if (isWord("is")) {
            take();
            auto n = make(Node::IsNull);
            if (isWord("not")) { take(); n->negate = true; }
            if (!isWord("null")) fail();
            take();
            n->kids.push_back(std::move(left));
            return n;
        }
        bool negate = false;
        // At this place "not" can only belong to a following like or in; "X not = 1" is refused
        // further down.
        if (isWord("not")) { take(); negate = true; }
        if (isWord("like")) {
            take();
            if (peek().type != Token::String) fail();
            auto n = make(Node::Like);
            n->negate = negate;
            const QString pattern = take().text;
            n->likeSensitive = likePattern(pattern, false);
            n->likeInsensitive = likePattern(pattern, true);
            n->kids.push_back(std::move(left));
            return n;
        }
        if (isWord("in")) {
            take();
            if (take().type != Token::LParen) fail();
            auto n = make(Node::In);
            n->negate = negate;
            n->kids.push_back(std::move(left));
            for (;;) {
                // The list needs at least one operand. "X in (1, 2)" gives the kids X, 1 and 2.
                n->kids.push_back(parseOperand());
                const Token t = take();
                if (t.type == Token::RParen) break;
                if (t.type != Token::Comma) fail();
            }
            return n;
        }
        if (negate) fail();
        if (peek().type != Token::Op) fail();
        auto n = make(Node::Compare);
        n->op = take().text;
        n->kids.push_back(std::move(left));
        n->kids.push_back(parseOperand());
        return n;
    }
    std::unique_ptr<Node> parseOperand()
    {
        const Token t = take();
        if (t.type == Token::String) {
            auto n = make(Node::Literal);
            n->literal = t.text;
            return n;
        }
        if (t.type == Token::Number) {
            auto n = make(Node::Literal);
            // The digits stay text, so coerce() can make a Currency of 10.5 without a double in
            // between.
            n->literal = t.text;
            n->op = QStringLiteral("number");
            return n;
        }
        if (t.type == Token::Op && t.text == QLatin1String("-") ) fail();
        if (t.type == Token::Ident) {
            if (t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                // The literal keeps its invalid QVariant, which counts as null; "= null" relies on
                // that.
                auto n = make(Node::Literal);
                return n;
            }
            // The two words are functions only in front of a parenthesis. Elsewhere they are
            // looked up as field names.
            if ((t.text.compare(QLatin1String("upper"), Qt::CaseInsensitive) == 0
                 || t.text.compare(QLatin1String("lower"), Qt::CaseInsensitive) == 0)
                && peek().type == Token::LParen) {
                take();
                auto n = make(t.text.compare(QLatin1String("upper"), Qt::CaseInsensitive) == 0 ? Node::Upper
                                                                                               : Node::Lower);
                n->kids.push_back(parseOperand());
                if (take().type != Token::RParen) fail();
                return n;
            }
            // Resolved once here, so the evaluation works by index alone. If the order of the
            // dataset's fields changes, the filter has to be parsed again.
            const int f = m_ds.fieldIndex(t.text);
            if (f < 0) throw EDatabaseError(DatabaseTexts::fieldNotFound(t.text));
            auto n = make(Node::Field);
            n->field = f;
            return n;
        }
        // Steps back so that the message names the token that is no operand, and not the one after
        // it.
        --m_pos;
        fail();
    }

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    const TClientDataSet &m_ds;
};

// Value of an operand and the field type it compares as (ftString for literals).
struct Operand {
    QVariant value;
    TFieldType type = ftString;
    // True only for a Field node itself, so code that finds it set may read that node's field
    // index. The result of upper(X) is plain text and no field.
    bool isField = false;
};

Operand evalOperand(const Node &n, const std::vector<QVariant> &values, const TClientDataSet &ds)
{
    switch (n.kind) {
    case Node::Field:
        return {values[size_t(n.field)], ds.Fields(n.field)->DataType(), true};
    case Node::Upper:
    case Node::Lower: {
        Operand o = evalOperand(*n.kids[0], values, ds);
        if (o.value.isNull()) return {QVariant(), ftString, false};
        const QString text = o.isField ? ds.Fields(n.kids[0]->field)->textOf(o.value) : o.value.toString();
        return {n.kind == Node::Upper ? text.toUpper() : text.toLower(), ftString, false};
    }
    default: {
        Operand o{n.literal, ftString, false};
        if (n.op == QLatin1String("number")) o.type = ftFloat;
        return o;
    }
    }
}

// Brings a literal to the type of the field it is compared with.
bool coerce(Operand &other, const TClientDataSet &ds, const Node &fieldNode)
{
    // Fields and nulls pass unchanged. A false result says that the field cannot hold the literal,
    // and the caller decides what follows: In skips the entry, while Compare is true only for <>.
    if (other.isField || other.value.isNull()) return true;
    try {
        const TField *f = ds.Fields(fieldNode.field);
        QVariant v = other.value;
        if (other.type == ftFloat && (f->DataType() == ftCurrency || f->DataType() == ftFloat))
            v = v.toString();  // "10.5" in the filter text
        if (f->DataType() == ftCurrency) {
            bool ok = false;
            const Currency c = Currency::fromString(v.toString(), &ok);
            if (!ok) return false;
            other.value = QVariant::fromValue(c);
        } else if (f->DataType() == ftFloat) {
            bool ok = false;
            // A comma is accepted as the decimal sign, so '10,5' becomes 10.5. Thousands marks are
            // not: '1.234,5' turns into 1.234.5 and fails.
            const double d = v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok) return false;
            other.value = d;
        } else {
            other.value = f->toStorage(v);
        }
        other.type = f->DataType();
        return true;
    } catch (const EDatabaseError &) {
        // A literal the field cannot hold matches no record of it.
        return false;
    }
}

bool evalNode(const Node &n, const std::vector<QVariant> &values, const TClientDataSet &ds, TFilterOptions options)
{
    const bool ci = options & foCaseInsensitive;
    switch (n.kind) {
    case Node::Or:
        return evalNode(*n.kids[0], values, ds, options) || evalNode(*n.kids[1], values, ds, options);
    case Node::And:
        return evalNode(*n.kids[0], values, ds, options) && evalNode(*n.kids[1], values, ds, options);
    case Node::Not:
        return !evalNode(*n.kids[0], values, ds, options);
    case Node::IsNull: {
        const Operand o = evalOperand(*n.kids[0], values, ds);
        return o.value.isNull() != n.negate;
    }
    case Node::Like: {
        const Operand o = evalOperand(*n.kids[0], values, ds);
        // A null matches no pattern: "X like '%'" is false for it, and "X not like 'A%'" is true.
        if (o.value.isNull()) return n.negate;
        const QString text = o.isField ? ds.Fields(n.kids[0]->field)->textOf(o.value) : o.value.toString();
        const bool m = (ci ? n.likeInsensitive : n.likeSensitive).match(text).hasMatch();
        return m != n.negate;
    }
    case Node::In: {
        const Operand left = evalOperand(*n.kids[0], values, ds);
        bool found = false;
        for (size_t i = 1; i < n.kids.size() && !found; ++i) {
            Operand right = evalOperand(*n.kids[i], values, ds);
            if (left.isField && !coerce(right, ds, *n.kids[0])) continue;
            // A null is found in no list, not even in one that contains null, so "X not in (1, 2)"
            // passes for a null X.
            found = !left.value.isNull() && !right.value.isNull()
                && compareFieldValues(left.isField ? left.type : ftString, left.value, right.value, ci) == 0;
        }
        return found != n.negate;
    }
    case Node::Compare: {
        Operand a = evalOperand(*n.kids[0], values, ds);
        Operand b = evalOperand(*n.kids[1], values, ds);
        if (a.value.isNull() || b.value.isNull()) {
            // Only "= null" / "<> null" say something about nulls.
            if (n.op == QLatin1String("=")) return a.value.isNull() && b.value.isNull();
            // Unlike in SQL, "X <> 5" passes for a null X. The ordering operators fall through to
            // false.
            if (n.op == QLatin1String("<>")) return a.value.isNull() != b.value.isNull();
            return false;
        }
        TFieldType type = ftString;
        if (a.isField) {
            // A literal that does not convert differs from every value: on an integer or amount
            // field, "X = 'abc'" fails and "X <> 'abc'" passes.
            if (!coerce(b, ds, *n.kids[0])) return n.op == QLatin1String("<>");
            type = a.type;
        } else if (b.isField) {
            if (!coerce(a, ds, *n.kids[1])) return n.op == QLatin1String("<>");
            type = b.type;
        } else if (a.type == ftFloat && b.type == ftFloat) {
            // Two bare numbers are compared as numbers; as text, 10 would come before 9.
            type = ftFloat;
            a.value = a.value.toDouble();
            b.value = b.value.toDouble();
        }
        if (type == ftString || type == ftMemo || type == ftBoolean) {
            QString sa = a.isField ? a.value.toString() : a.value.toString();
            QString sb = b.value.toString();
            // 'abc*' compares the beginning only, unless partial compare is off.
            if (!(options & foNoPartialCompare) && !b.isField && sb.endsWith(QLatin1Char('*'))
                && (n.op == QLatin1String("=") || n.op == QLatin1String("<>"))) {
                // The star is cut off and the start compared: with 'CAM*', the value CAMISA passes
                // = and fails <>. Only a star on the right-hand side works this way.
                const bool m = sa.startsWith(sb.chopped(1), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
                return (n.op == QLatin1String("=")) == m;
            }
        }
        const int c = compareFieldValues(type, a.value, b.value, ci);
        if (n.op == QLatin1String("=")) return c == 0;
        if (n.op == QLatin1String("<>")) return c != 0;
        if (n.op == QLatin1String("<")) return c < 0;
        if (n.op == QLatin1String(">")) return c > 0;
        if (n.op == QLatin1String("<=")) return c <= 0;
        if (n.op == QLatin1String(">=")) return c >= 0;
        return false;
    }
    case Node::Field: {
        // A lone boolean field: 'S' is true.
        const QVariant &v = values[size_t(n.field)];
        if (v.isNull())
            return false;
        // A small 's' and blanks around it pass too, and any other text fails. Values that are not
        // text pass when they are not zero.
        if (v.typeId() == QMetaType::QString)
            return v.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
        return v.toLongLong() != 0;
    }
    default:
        return false;
    }
}

} // namespace

FilterExpression::FilterExpression(const QString &text, const TClientDataSet &dataSet) : m_dataSet(dataSet)
{
    Parser parser(text, dataSet);
    m_root = parser.parse();
}

// Defined here because unique_ptr can delete a Node only where its full definition is known.
FilterExpression::~FilterExpression() = default;

bool FilterExpression::matches(const std::vector<QVariant> &values, TFilterOptions options) const
{
    return evalNode(*m_root, values, m_dataSet, options);
}
