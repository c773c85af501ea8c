// SQLite functions that give translated statements the server's semantics. Every function
// reads the session's NLS settings from the SessionState registered with it.

#include "plantdb/dialect/OracleFormat.h"
#include "plantdb/dialect/Translator.h"

#include <QDateTime>
#include <QList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace plantdb::dialect {

namespace {

using format::Decimal;

const SessionState& session(sqlite3_context* ctx) {
    return *static_cast<const SessionState*>(sqlite3_user_data(ctx));
}

void fail(sqlite3_context* ctx, const QString& message) {
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

// The server has no empty text: an empty result is NULL.
void resultText(sqlite3_context* ctx, const QString& s) {
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

struct Num {
    bool null = true;
    bool isInt = false;
    long long i = 0;
    double d = 0;
    Decimal decimal() const { return isInt ? Decimal::fromInteger(i) : Decimal::fromDouble(d); }
    double asDouble() const { return isInt ? double(i) : d; }
};

QString valueText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

bool numberOf(sqlite3_context* ctx, sqlite3_value* v, Num* out) {
    *out = Num{};
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        out->null = false;
        out->isInt = true;
        out->i = sqlite3_value_int64(v);
        return true;
    case SQLITE_FLOAT:
        out->null = false;
        out->d = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT: {
        const QString t = valueText(v);
        if (t.isEmpty())
            return true;
        const auto n = format::parseNumber(t, session(ctx).decimalChar);
        if (!n) {
            fail(ctx, QStringLiteral("ORA-01722: invalid number"));
            return false;
        }
        out->null = false;
        if (std::holds_alternative<long long>(*n)) {
            out->isInt = true;
            out->i = std::get<long long>(*n);
        } else {
            out->d = std::get<double>(*n);
        }
        return true;
    }
    default:
        fail(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got BLOB"));
        return false;
    }
}

QString numberText(sqlite3_context* ctx, const Num& n) {
    if (n.isInt)
        return QString::number(n.i);
    return format::numberText(Decimal::fromDouble(n.d), session(ctx).decimalChar);
}

// Text of a value as the server converts it: numbers in its own form, text as it is.
bool textOf(sqlite3_context* ctx, sqlite3_value* v, std::optional<QString>* out) {
    out->reset();
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        Num n;
        numberOf(ctx, v, &n);
        *out = numberText(ctx, n);
        return true;
    }
    case SQLITE_TEXT: {
        QString t = valueText(v);
        if (!t.isEmpty())
            *out = t;
        return true;
    }
    default:
        fail(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected CHAR got BLOB"));
        return false;
    }
}

// The same text as textOf, as UTF-8 bytes: stored text is read in place (valid until the
// value changes) and numbers are written to scratch. Concatenation, REPLACE and TRIM run on
// every row of a report's statements; going through QString there cost more than the query.
bool bytesOf(sqlite3_context* ctx, sqlite3_value* v, std::string& scratch,
             std::optional<std::string_view>* out) {
    out->reset();
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER: {
        scratch.resize(24);
        const auto r = std::to_chars(scratch.data(), scratch.data() + scratch.size(),
                                     static_cast<long long>(sqlite3_value_int64(v)));
        *out = std::string_view(scratch.data(), std::size_t(r.ptr - scratch.data()));
        return true;
    }
    case SQLITE_FLOAT: {
        Num n;
        numberOf(ctx, v, &n);
        scratch = numberText(ctx, n).toStdString();
        *out = std::string_view(scratch);
        return true;
    }
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        if (t && n > 0)
            *out = std::string_view(t, std::size_t(n));
        return true;
    }
    default:
        fail(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected CHAR got BLOB"));
        return false;
    }
}

// The server has no empty text: an empty result is NULL.
void resultBytes(sqlite3_context* ctx, std::string_view s) {
    if (s.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

void resultNumber(sqlite3_context* ctx, const Decimal& d) {
    if (d.fitsInteger())
        sqlite3_result_int64(ctx, d.toInteger());
    else
        sqlite3_result_double(ctx, d.toDouble());
}

int currentYear() {
    return QDate::currentDate().year();
}

// A DATE value: the canonical text, or text in the session's date format.
bool dateOf(sqlite3_context* ctx, sqlite3_value* v, std::optional<format::DateTime>* out) {
    out->reset();
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_TEXT: {
        const QString t = valueText(v);
        if (t.isEmpty())
            return true;
        if (const auto d = format::parseCanonical(t)) {
            *out = d;
            return true;
        }
        QString error;
        const auto d = format::parseDate(t, session(ctx).nlsDateFormat, &error, currentYear());
        if (!d) {
            fail(ctx, error);
            return false;
        }
        *out = d;
        return true;
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        fail(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
        return false;
    default:
        fail(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got BLOB"));
        return false;
    }
}

QDateTime toQt(const format::DateTime& d) {
    return QDateTime(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second), Qt::UTC);
}

format::DateTime fromQt(const QDateTime& q) {
    format::DateTime d;
    d.year = q.date().year();
    d.month = q.date().month();
    d.day = q.date().day();
    d.hour = q.time().hour();
    d.minute = q.time().minute();
    d.second = q.time().second();
    return d;
}

// ---------------------------------------------------------------- conversions

void oraNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Num n;
    if (!numberOf(ctx, argv[0], &n))
        return;
    if (n.null)
        sqlite3_result_null(ctx);
    else if (n.isInt)
        sqlite3_result_int64(ctx, n.i);
    else
        sqlite3_result_double(ctx, n.d);
}

void oraDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<format::DateTime> d;
    if (!dateOf(ctx, argv[0], &d))
        return;
    if (!d)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, format::canonical(*d));
}

void oraToDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<QString> text;
    std::optional<QString> fmt;
    if (!textOf(ctx, argv[0], &text) || !textOf(ctx, argv[1], &fmt))
        return;
    if (!text || !fmt) {
        sqlite3_result_null(ctx);
        return;
    }
    QString error;
    auto d = format::parseDate(*text, *fmt, &error, currentYear());
    if (!d)
        d = format::parseCanonical(*text);
    if (!d) {
        fail(ctx, error);
        return;
    }
    resultText(ctx, format::canonical(*d));
}

void oraDateToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::optional<format::DateTime> d;
    if (!dateOf(ctx, argv[0], &d))
        return;
    QString fmt = session(ctx).nlsDateFormat;
    if (argc > 1) {
        std::optional<QString> f;
        if (!textOf(ctx, argv[1], &f))
            return;
        if (!f) {
            sqlite3_result_null(ctx);
            return;
        }
        fmt = *f;
    }
    if (!d) {
        sqlite3_result_null(ctx);
        return;
    }
    QString error;
    const QString s = format::formatDate(*d, fmt, &error);
    if (!error.isEmpty()) {
        fail(ctx, error);
        return;
    }
    resultText(ctx, s);
}

// What TO_CHAR keeps of a statement's constant number mask: the mask read once, and the last
// number with its text (a report column often repeats one value over a run of rows). SQLite
// keeps it while the mask argument stays the same constant and drops it when the statement
// is reset, so the session's decimal and group characters cannot change under it.
struct NumberMaskMemo {
    explicit NumberMaskMemo(const QString& text) : mask(text) {
        parsed = format::parseNumberMask(mask, &error);
    }
    QString mask;
    std::optional<format::NumberMask> parsed;
    QString error;
    std::optional<Num> last;
    std::string lastText;
};

void deleteNumberMaskMemo(void* memo) {
    delete static_cast<NumberMaskMemo*>(memo);
}

void oraToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (type == SQLITE_BLOB) {
        fail(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected CHAR got BLOB"));
        return;
    }
    if (argc == 1) {
        std::optional<QString> t;
        if (textOf(ctx, argv[0], &t)) {
            if (t)
                resultText(ctx, *t);
            else
                sqlite3_result_null(ctx);
        }
        return;
    }
    std::optional<QString> mask;
    if (!textOf(ctx, argv[1], &mask))
        return;
    if (!mask) {
        sqlite3_result_null(ctx);
        return;
    }
    if (type == SQLITE_TEXT) {
        // A date bound as a parameter reaches here as its canonical text.
        const QString t = valueText(argv[0]);
        QString dateError;
        const auto d = format::parseCanonical(t);
        if (d && !format::parseNumberMask(*mask, nullptr) &&
            format::isDateFormat(*mask, &dateError)) {
            resultText(ctx, format::formatDate(*d, *mask, &dateError));
            return;
        }
    }
    Num n;
    if (!numberOf(ctx, argv[0], &n))
        return;
    if (n.null) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* memo = static_cast<NumberMaskMemo*>(sqlite3_get_auxdata(ctx, 1));
    std::unique_ptr<NumberMaskMemo> fresh;
    if (!memo || memo->mask != *mask) {
        fresh = std::make_unique<NumberMaskMemo>(*mask);
        memo = fresh.get();
    }
    if (!memo->parsed) {
        const QString& error = memo->error;
        fail(ctx, error.startsWith(QLatin1String("ORA-"))
                      ? error
                      : QStringLiteral("ORA-01481: invalid number format model (") + error +
                            QLatin1Char(')'));
        return;
    }
    if (memo->last && memo->last->isInt == n.isInt &&
        (n.isInt ? memo->last->i == n.i : std::memcmp(&memo->last->d, &n.d, sizeof n.d) == 0)) {
        resultBytes(ctx, memo->lastText);
        return;
    }
    const format::NumberMask& m = *memo->parsed;
    QString text;
    if (!n.isInt && !std::isfinite(n.d)) {
        text = QString(m.width + 1, QLatin1Char('#'));
    } else {
        const SessionState& s = session(ctx);
        text = format::formatNumber(n.decimal(), m, s.decimalChar, s.groupChar);
    }
    memo->last = n;
    memo->lastText = text.toStdString();
    resultBytes(ctx, memo->lastText);
    // Handed over last: SQLite may free it inside the call.
    if (fresh)
        sqlite3_set_auxdata(ctx, 1, fresh.release(), deleteNumberMaskMemo);
}

void oraVarchar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<QString> t;
    if (!textOf(ctx, argv[0], &t))
        return;
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    const long long max = sqlite3_value_int64(argv[1]);
    const qsizetype actual = t->toUcs4().size();
    if (max > 0 && actual > max) {
        fail(ctx, QStringLiteral("ORA-12899: value too large for column %1 (actual: %2, "
                                 "maximum: %3)")
                      .arg(valueText(argv[2]))
                      .arg(actual)
                      .arg(max));
        return;
    }
    resultText(ctx, *t);
}

// ---------------------------------------------------------------- text

void oraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out;
    std::string scratch;
    for (int k = 0; k < argc; ++k) {
        std::optional<std::string_view> t;
        if (!bytesOf(ctx, argv[k], scratch, &t))
            return;
        if (t)
            out += *t;
    }
    resultBytes(ctx, out);
}

template <bool Upper> void oraCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<QString> t;
    if (!textOf(ctx, argv[0], &t))
        return;
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    // Simple case mapping, one character for one, accented letters included.
    QList<uint> cps = t->toUcs4();
    for (uint& c : cps)
        c = Upper ? QChar::toUpper(char32_t(c)) : QChar::toLower(char32_t(c));
    resultText(ctx,
               QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cps.size()));
}

QString fromCodePoints(const QList<uint>& cps, qsizetype from, qsizetype count) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData() + from), count);
}

long long truncatedInt(const Num& n) {
    if (n.isInt)
        return n.i;
    const double t = std::trunc(n.d);
    if (t > 9e18)
        return std::numeric_limits<long long>::max() / 2;
    if (t < -9e18)
        return std::numeric_limits<long long>::min() / 2;
    return static_cast<long long>(t);
}

// The characters of text from a position, counted as the server counts them; false when
// there are none.
bool substrRange(long long n, const Num& pos, const Num* len, long long* start, long long* count) {
    long long p = truncatedInt(pos);
    if (p == 0)
        p = 1; // position 0 counts as the first character
    *start = p > 0 ? p - 1 : n + p;
    if (*start < 0 || *start >= n)
        return false;
    *count = n - *start;
    if (len) {
        const long long l = truncatedInt(*len);
        if (l < 1)
            return false;
        *count = std::min(*count, l);
    }
    return true;
}

void oraSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string scratch;
    std::optional<std::string_view> bytes;
    Num pos;
    Num len;
    if (!bytesOf(ctx, argv[0], scratch, &bytes) || !numberOf(ctx, argv[1], &pos))
        return;
    if (argc > 2 && !numberOf(ctx, argv[2], &len))
        return;
    if (!bytes || pos.null || (argc > 2 && len.null)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Plain ASCII text, as most of a report's codes and numbers are: a character is a byte.
    if (isAscii(*bytes)) {
        long long start = 0;
        long long count = 0;
        if (substrRange(static_cast<long long>(bytes->size()), pos, argc > 2 ? &len : nullptr,
                        &start, &count))
            resultBytes(ctx, bytes->substr(std::size_t(start), std::size_t(count)));
        else
            sqlite3_result_null(ctx);
        return;
    }
    const QString t = QString::fromUtf8(bytes->data(), qsizetype(bytes->size()));
    const QList<uint> cps = t.toUcs4();
    long long start = 0;
    long long count = 0;
    if (substrRange(cps.size(), pos, argc > 2 ? &len : nullptr, &start, &count))
        resultText(ctx, fromCodePoints(cps, qsizetype(start), qsizetype(count)));
    else
        sqlite3_result_null(ctx);
}

// Trimming characters of a plain ASCII set is trimming bytes: no byte of a longer UTF-8
// sequence is ASCII.
template <int Side> bool trimAsciiSet(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string scratch[2];
    std::optional<std::string_view> t;
    std::optional<std::string_view> set = std::string_view(" ");
    if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_TEXT)
        return false;
    if (argc > 1 && !bytesOf(ctx, argv[1], scratch[1], &set))
        return true;
    if (set && !isAscii(*set))
        return false;
    if (!bytesOf(ctx, argv[0], scratch[0], &t))
        return true;
    if (!t || !set) {
        sqlite3_result_null(ctx);
        return true;
    }
    std::string_view v = *t;
    if (Side & 1)
        while (!v.empty() && set->find(v.front()) != std::string_view::npos)
            v.remove_prefix(1);
    if (Side & 2)
        while (!v.empty() && set->find(v.back()) != std::string_view::npos)
            v.remove_suffix(1);
    resultBytes(ctx, v);
    return true;
}

template <int Side> // 1 left, 2 right, 3 both
void oraTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (trimAsciiSet<Side>(ctx, argc, argv))
        return;
    std::optional<QString> t;
    std::optional<QString> set = QStringLiteral(" ");
    if (!textOf(ctx, argv[0], &t))
        return;
    if (argc > 1 && !textOf(ctx, argv[1], &set))
        return;
    if (!t || !set) {
        sqlite3_result_null(ctx);
        return;
    }
    const QList<uint> cps = t->toUcs4();
    const QList<uint> chars = set->toUcs4();
    qsizetype b = 0;
    qsizetype e = cps.size();
    if (Side & 1)
        while (b < e && chars.contains(cps[b]))
            ++b;
    if (Side & 2)
        while (e > b && chars.contains(cps[e - 1]))
            --e;
    resultText(ctx, fromCodePoints(cps, b, e - b));
}

// On UTF-8 bytes: a whole character sequence can only match at character boundaries, so
// this replaces exactly what replacing characters would.
void oraReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string scratch[3];
    std::optional<std::string_view> t;
    std::optional<std::string_view> search;
    std::optional<std::string_view> repl;
    if (!bytesOf(ctx, argv[0], scratch[0], &t) || !bytesOf(ctx, argv[1], scratch[1], &search))
        return;
    if (argc > 2 && !bytesOf(ctx, argv[2], scratch[2], &repl))
        return;
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!search) {
        resultBytes(ctx, *t);
        return;
    }
    std::string out;
    out.reserve(t->size());
    std::size_t from = 0;
    for (std::size_t at; (at = t->find(*search, from)) != std::string_view::npos;
         from = at + search->size()) {
        out.append(*t, from, at - from);
        if (repl)
            out += *repl;
    }
    out.append(*t, from);
    resultBytes(ctx, out);
}

void oraLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<QString> t;
    if (!textOf(ctx, argv[0], &t))
        return;
    if (!t)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, t->toUcs4().size());
}

void oraInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::optional<QString> t;
    std::optional<QString> sub;
    Num pos;
    Num occ;
    pos.null = false;
    pos.isInt = true;
    pos.i = 1;
    occ = pos;
    if (!textOf(ctx, argv[0], &t) || !textOf(ctx, argv[1], &sub))
        return;
    if (argc > 2 && !numberOf(ctx, argv[2], &pos))
        return;
    if (argc > 3 && !numberOf(ctx, argv[3], &occ))
        return;
    if (!t || !sub || pos.null || occ.null) {
        sqlite3_result_null(ctx);
        return;
    }
    const long long p = truncatedInt(pos);
    const long long o = truncatedInt(occ);
    if (p == 0 || o < 1) {
        if (o < 1) {
            fail(ctx, QStringLiteral("ORA-01428: argument '%1' is out of range").arg(o));
            return;
        }
        sqlite3_result_int64(ctx, 0);
        return;
    }
    const QList<uint> hay = t->toUcs4();
    const QList<uint> needle = sub->toUcs4();
    const long long n = hay.size();
    const long long m = needle.size();
    auto matchAt = [&](long long k) {
        for (long long j = 0; j < m; ++j)
            if (hay[qsizetype(k + j)] != needle[qsizetype(j)])
                return false;
        return true;
    };
    long long found = 0;
    if (p > 0) {
        for (long long k = p - 1; k + m <= n; ++k)
            if (matchAt(k) && ++found == o) {
                sqlite3_result_int64(ctx, k + 1);
                return;
            }
    } else {
        for (long long k = std::min(n + p, n - m); k >= 0; --k)
            if (matchAt(k) && ++found == o) {
                sqlite3_result_int64(ctx, k + 1);
                return;
            }
    }
    sqlite3_result_int64(ctx, 0);
}

template <bool Left> void oraPad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::optional<QString> t;
    Num len;
    std::optional<QString> pad = QStringLiteral(" ");
    if (!textOf(ctx, argv[0], &t) || !numberOf(ctx, argv[1], &len))
        return;
    if (argc > 2 && !textOf(ctx, argv[2], &pad))
        return;
    if (!t || len.null || !pad) {
        sqlite3_result_null(ctx);
        return;
    }
    const long long n = truncatedInt(len);
    if (n < 1 || n > 32767) {
        sqlite3_result_null(ctx);
        return;
    }
    const QList<uint> cps = t->toUcs4();
    if (cps.size() >= n) {
        resultText(ctx, fromCodePoints(cps, 0, qsizetype(n)));
        return;
    }
    const QList<uint> p = pad->toUcs4();
    QList<uint> fill;
    for (long long k = 0; k < n - cps.size(); ++k)
        fill.append(p[qsizetype(k % p.size())]);
    const QList<uint> all = Left ? fill + cps : cps + fill;
    resultText(ctx, fromCodePoints(all, 0, all.size()));
}

void oraLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::optional<QString> v;
    std::optional<QString> p;
    std::optional<QString> e;
    if (!textOf(ctx, argv[0], &v) || !textOf(ctx, argv[1], &p))
        return;
    if (argc > 2 && !textOf(ctx, argv[2], &e))
        return;
    if (!v || !p || (argc > 2 && !e)) {
        sqlite3_result_null(ctx);
        return;
    }
    std::optional<QChar> escape;
    if (e) {
        if (e->toUcs4().size() != 1 || e->size() != 1) {
            fail(ctx, QStringLiteral("ORA-01425: escape character must be character string of "
                                     "length 1"));
            return;
        }
        escape = e->at(0);
    }
    QString error;
    const bool match = format::like(*v, *p, escape, &error);
    if (!error.isEmpty()) {
        fail(ctx, error);
        return;
    }
    sqlite3_result_int(ctx, match ? 1 : 0);
}

// ---------------------------------------------------------------- numbers

void oraDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Num a;
    Num b;
    if (!numberOf(ctx, argv[0], &a) || !numberOf(ctx, argv[1], &b))
        return;
    if (a.null || b.null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (b.asDouble() == 0.0) {
        fail(ctx, QStringLiteral("ORA-01476: divisor is equal to zero"));
        return;
    }
    if (a.isInt && b.isInt && b.i != -1 && a.i % b.i == 0) {
        sqlite3_result_int64(ctx, a.i / b.i);
        return;
    }
    sqlite3_result_double(ctx, a.asDouble() / b.asDouble());
}

template <bool Round> void oraRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Num n;
    Num places;
    places.null = false;
    places.isInt = true;
    if (!numberOf(ctx, argv[0], &n))
        return;
    if (argc > 1 && !numberOf(ctx, argv[1], &places))
        return;
    if (n.null || places.null) {
        sqlite3_result_null(ctx);
        return;
    }
    const int p = int(std::clamp<long long>(truncatedInt(places), -400, 400));
    const Decimal d = n.decimal();
    resultNumber(ctx, Round ? d.rounded(p) : d.truncated(p));
}

void oraMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Num a;
    Num b;
    if (!numberOf(ctx, argv[0], &a) || !numberOf(ctx, argv[1], &b))
        return;
    if (a.null || b.null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (b.asDouble() == 0.0) {
        oraNum(ctx, 1, argv);
        return;
    }
    if (a.isInt && b.isInt) {
        sqlite3_result_int64(ctx, b.i == -1 ? 0 : a.i % b.i);
        return;
    }
    sqlite3_result_double(ctx, std::fmod(a.asDouble(), b.asDouble()));
}

template <int Op> // 0 abs, 1 floor, 2 ceil, 3 sign
void oraUnaryNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Num a;
    if (!numberOf(ctx, argv[0], &a))
        return;
    if (a.null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (Op == 3) {
        const double v = a.asDouble();
        sqlite3_result_int(ctx, v > 0 ? 1 : (v < 0 ? -1 : 0));
        return;
    }
    if (a.isInt) {
        if (Op == 0 && a.i < 0 && a.i != std::numeric_limits<long long>::min())
            sqlite3_result_int64(ctx, -a.i);
        else if (Op == 0 && a.i < 0)
            sqlite3_result_double(ctx, -double(a.i));
        else
            sqlite3_result_int64(ctx, a.i);
        return;
    }
    const double r = Op == 0 ? std::fabs(a.d) : (Op == 1 ? std::floor(a.d) : std::ceil(a.d));
    if (Op != 0 && std::fabs(r) < 9e18)
        sqlite3_result_int64(ctx, static_cast<long long>(r));
    else
        sqlite3_result_double(ctx, r);
}

// ---------------------------------------------------------------- dates and session

void oraDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<format::DateTime> d;
    Num days;
    if (!dateOf(ctx, argv[0], &d) || !numberOf(ctx, argv[1], &days))
        return;
    if (!d || days.null) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto seconds = static_cast<long long>(std::llround(days.asDouble() * 86400.0));
    const QDateTime r = toQt(*d).addSecs(seconds);
    if (r.date().year() < 1 || r.date().year() > 9999) {
        fail(ctx, QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and "
                                 "not be 0"));
        return;
    }
    resultText(ctx, format::canonical(fromQt(r)));
}

void oraDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<format::DateTime> a;
    std::optional<format::DateTime> b;
    if (!dateOf(ctx, argv[0], &a) || !dateOf(ctx, argv[1], &b))
        return;
    if (!a || !b) {
        sqlite3_result_null(ctx);
        return;
    }
    const long long secs = toQt(*b).secsTo(toQt(*a));
    if (secs % 86400 == 0)
        sqlite3_result_int64(ctx, secs / 86400);
    else
        sqlite3_result_double(ctx, double(secs) / 86400.0);
}

void oraTruncDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<format::DateTime> d;
    if (!dateOf(ctx, argv[0], &d))
        return;
    if (!d) {
        sqlite3_result_null(ctx);
        return;
    }
    d->hour = d->minute = d->second = 0;
    resultText(ctx, format::canonical(*d));
}

// Raises its argument as the statement's error (a single-row sub-query that found more).
void oraError(sqlite3_context* ctx, int, sqlite3_value** argv) {
    fail(ctx, valueText(argv[0]));
}

void oraUser(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, session(ctx).user);
}

void oraSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    const QDateTime now = QDateTime::currentDateTime();
    resultText(ctx, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

} // namespace

void registerOracleBuiltins(sqlite3* db, const SessionState* state) {
    using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
    struct Def {
        const char* name;
        int nArg;
        Fn fn;
    };
    static const Def defs[] = {
        {"ORA_NUM", 1, oraNum},
        {"ORA_DATE", 1, oraDate},
        {"ORA_TO_DATE", 2, oraToDate},
        {"ORA_DATE_TO_CHAR", 1, oraDateToChar},
        {"ORA_DATE_TO_CHAR", 2, oraDateToChar},
        {"ORA_TO_CHAR", 1, oraToChar},
        {"ORA_TO_CHAR", 2, oraToChar},
        {"ORA_VARCHAR", 3, oraVarchar},
        {"ORA_CONCAT", -1, oraConcat},
        {"ORA_UPPER", 1, oraCase<true>},
        {"ORA_LOWER", 1, oraCase<false>},
        {"ORA_SUBSTR", 2, oraSubstr},
        {"ORA_SUBSTR", 3, oraSubstr},
        {"ORA_TRIM", 1, oraTrim<3>},
        {"ORA_LTRIM", 1, oraTrim<1>},
        {"ORA_LTRIM", 2, oraTrim<1>},
        {"ORA_RTRIM", 1, oraTrim<2>},
        {"ORA_RTRIM", 2, oraTrim<2>},
        {"ORA_REPLACE", 2, oraReplace},
        {"ORA_REPLACE", 3, oraReplace},
        {"ORA_LENGTH", 1, oraLength},
        {"ORA_INSTR", 2, oraInstr},
        {"ORA_INSTR", 3, oraInstr},
        {"ORA_INSTR", 4, oraInstr},
        {"ORA_LPAD", 2, oraPad<true>},
        {"ORA_LPAD", 3, oraPad<true>},
        {"ORA_RPAD", 2, oraPad<false>},
        {"ORA_RPAD", 3, oraPad<false>},
        {"ORA_LIKE", 2, oraLike},
        {"ORA_LIKE", 3, oraLike},
        {"ORA_DIV", 2, oraDiv},
        {"ORA_ROUND", 1, oraRound<true>},
        {"ORA_ROUND", 2, oraRound<true>},
        {"ORA_TRUNC", 1, oraRound<false>},
        {"ORA_TRUNC", 2, oraRound<false>},
        {"ORA_MOD", 2, oraMod},
        {"ORA_ABS", 1, oraUnaryNumber<0>},
        {"ORA_FLOOR", 1, oraUnaryNumber<1>},
        {"ORA_CEIL", 1, oraUnaryNumber<2>},
        {"ORA_SIGN", 1, oraUnaryNumber<3>},
        {"ORA_DATE_ADD", 2, oraDateAdd},
        {"ORA_DATE_DIFF", 2, oraDateDiff},
        {"ORA_TRUNC_DATE", 1, oraTruncDate},
        {"ORA_ERROR", 1, oraError},
        // Constant within one statement, as the server evaluates them once per statement.
        {"ORA_USER", 0, oraUser},
        {"ORA_SYSDATE", 0, oraSysdate},
    };
    // A double-quoted name that matches no column must fail, not turn into a text literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
    for (const Def& d : defs) {
        const int rc = sqlite3_create_function_v2(
            db, d.name, d.nArg, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
            const_cast<SessionState*>(state), d.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw db::Error(QStringLiteral("Não foi possível registrar a função %1 no banco "
                                           "embutido: %2")
                                .arg(QLatin1String(d.name), QString::fromUtf8(sqlite3_errmsg(db))));
    }
}

} // namespace plantdb::dialect
