/*
 * Parses just enough PDF to pick objects apart, change a few tokens and index the result again.
 * Text goes through `lex` into tokens that hold byte positions, `readObject` lists the references
 * among them, and `edited` puts new text over token spans while copying the rest untouched. The
 * cross-reference readers find the table through startxref and keep absolute offsets, from which
 * `extents` derives each object's bytes. What a reader cannot make sense of ends in `malformed`,
 * which throws.
 */
#include "platform/reporting/PdfObjects.h"

#include "platform/reporting/Error.h"

#include <QIODevice>
#include <QList>
#include <algorithm>

namespace rpt::pdf {

void malformed(const char* what) {
    throw Error(QStringLiteral("Não foi possível montar o PDF: %1.").arg(QLatin1String(what)));
}

namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

} // namespace

// Token positions count from the start of `text`, not from `from`, so they can slice the same
// bytes later. Comments and white space leave no token.
Lexed lex(QByteArrayView text, qsizetype from) {
    Lexed out;
    const qsizetype n = text.size();
    qsizetype i = from;
    while (i < n) {
        const char c = text[i];
        if (isWhite(c)) {
            ++i;
        } else if (c == '%') {
            while (i < n && text[i] != '\n' && text[i] != '\r')
                ++i;
        } else if (c == '(') {
            const qsizetype begin = i++;
            int depth = 1;
            while (i < n && depth > 0) {
                // A backslash takes the next character with it, so in "(a\)b)" the escaped
                // parenthesis does not close the string; unescaped ones nest and must balance.
                if (text[i] == '\\')
                    ++i;
                else if (text[i] == '(')
                    ++depth;
                else if (text[i] == ')')
                    --depth;
                ++i;
            }
            if (depth > 0)
                malformed("texto sem fim");
            out.tokens.push_back({Token::String, begin, i});
        } else if (c == '<' && i + 1 < n && text[i + 1] == '<') {
            // Tested before the single "<", or a dictionary's opening would be read as a
            // hexadecimal string.
            out.tokens.push_back({Token::Punctuation, i, i + 2});
            i += 2;
        } else if (c == '>' && i + 1 < n && text[i + 1] == '>') {
            out.tokens.push_back({Token::Punctuation, i, i + 2});
            i += 2;
        } else if (c == '<') {
            const qsizetype begin = i;
            while (i < n && text[i] != '>')
                ++i;
            if (i == n)
                malformed("texto sem fim");
            out.tokens.push_back({Token::String, begin, ++i});
        } else if (isDelimiter(c) && c != '/') {
            out.tokens.push_back({Token::Punctuation, i, i + 1});
            ++i;
        } else {
            const qsizetype begin = i;
            ++i; // a name's slash, or the word's first character
            while (i < n && !isWhite(text[i]) && !isDelimiter(text[i]))
                ++i;
            const QByteArrayView word = text.sliced(begin, i - begin);
            if (word == "stream" || word == "endobj") {
                out.stop = begin;
                return out;
            }
            Token::Kind kind = c == '/' ? Token::Name : Token::Integer;
            // Digits alone make an Integer; "-5", "1.5" and "R" come out as Word, so no sign or
            // fraction is taken for an object number.
            if (kind == Token::Integer)
                for (const char d : word)
                    if (d < '0' || d > '9')
                        kind = Token::Word;
            out.tokens.push_back({kind, begin, i});
        }
    }
    out.stop = n;
    return out;
}

int toInt(QByteArrayView text, const Token& t) {
    bool ok = false;
    const int value = text.sliced(t.begin, t.end - t.begin).toInt(&ok);
    if (!ok || value < 0)
        malformed("número fora do esperado");
    return value;
}

std::optional<std::size_t> Object::valueOf(QByteArrayView key) const {
    // The scan is flat, through nested dictionaries too, and the first match wins. Stopping one
    // short of the end means the index returned names an existing token.
    for (std::size_t i = 0; i + 1 < tokens().size(); ++i)
        if (tokens()[i].kind == Token::Name && text(tokens()[i]) == key)
            return i + 1;
    return std::nullopt;
}

int Object::refValue(QByteArrayView key) const {
    // A value counts as a reference only when `readObject` recorded one starting at that very
    // token, so an array of references throws here.
    if (const auto at = valueOf(key))
        for (const Ref& r : refs)
            if (r.token == *at)
                return r.number;
    malformed("referência que falta");
}

bool Object::isType(QByteArrayView type) const {
    const auto at = valueOf("/Type");
    return at && text(tokens()[*at]) == type;
}

Object readObject(QByteArray bytes, int expected) {
    Object o;
    o.bytes = std::move(bytes);
    o.lexed = lex(o.bytes, 0);
    const auto& t = o.lexed.tokens;
    if (t.size() < 3 || t[0].kind != Token::Integer || toInt(o.bytes, t[0]) != expected ||
        t[1].kind != Token::Integer || o.text(t[2]) != "obj")
        malformed("objeto fora do lugar");
    for (std::size_t i = 3; i + 2 < t.size(); ++i) {
        if (t[i].kind == Token::Integer && t[i + 1].kind == Token::Integer &&
            t[i + 2].kind == Token::Word && o.text(t[i + 2]) == "R") {
            const bool parent = t[i - 1].kind == Token::Name && o.text(t[i - 1]) == "/Parent";
            o.refs.push_back({i, toInt(o.bytes, t[i]), parent});
            // With the loop's own step this passes the whole "5 0 R", so its generation number
            // cannot begin another reference.
            i += 2;
        }
    }
    return o;
}

std::map<int, std::pair<qint64, qint64>> CrossReference::extents() const {
    std::vector<std::pair<qint64, int>> byOffset;
    for (const auto& [number, offset] : offsets)
        byOffset.push_back({offset, number});
    // Object numbers need not follow the file's order, so ends come from the neighbours by offset:
    // objects 1, 2 and 3 at 15, 300 and 120 with the table at 400 give 15-120, 300-400 and
    // 120-300.
    std::sort(byOffset.begin(), byOffset.end());
    std::map<int, std::pair<qint64, qint64>> out;
    for (std::size_t i = 0; i < byOffset.size(); ++i) {
        const qint64 end = i + 1 < byOffset.size() ? byOffset[i + 1].first : at;
        out[byOffset[i].second] = {byOffset[i].first, end};
    }
    return out;
}

namespace {

// Where the cross-reference table starts, as the last "startxref" of `bytes` says; `keyword`
// is where that keyword is in `bytes`.
qint64 tableOffset(QByteArrayView bytes, qsizetype& keyword) {
    keyword = bytes.lastIndexOf(QByteArrayView("startxref"));
    if (keyword < 0)
        malformed("sem tabela de referências");
    const QByteArrayView rest = bytes.sliced(keyword + 9);
    qsizetype e = 0;
    while (e < rest.size() && isWhite(rest[e]))
        ++e;
    qsizetype digits = e;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    bool ok = false;
    const qint64 at = rest.sliced(e, digits - e).toLongLong(&ok);
    if (!ok)
        malformed("tabela de referências fora do lugar");
    return at;
}

} // namespace

CrossReference readCrossReference(QByteArrayView file, qint64 origin) {
    CrossReference x;
    qsizetype start = 0;
    x.at = tableOffset(file, start);
    // The table has to lie inside the bytes given and before its startxref; `x.at` counts from the
    // file's start, so `origin` comes off before it is used as an index.
    if (x.at < origin || x.at - origin >= start)
        malformed("tabela de referências fora do lugar");
    const QByteArrayView table = file.sliced(x.at - origin, start - (x.at - origin));
    const qsizetype trailerAt = table.indexOf(QByteArrayView("trailer"));
    if (!table.startsWith("xref") || trailerAt < 0)
        malformed("tabela de referências ilegível");
    // Read in place: a big day's table has tens of thousands of entries.
    qsizetype pos = 4;
    // Words end at the trailer, and an empty one means nothing is left; that stops the section
    // loop and makes a truncated entry fail.
    auto word = [&]() -> QByteArrayView {
        while (pos < trailerAt && isWhite(table[pos]))
            ++pos;
        const qsizetype begin = pos;
        while (pos < trailerAt && !isWhite(table[pos]))
            ++pos;
        return table.sliced(begin, pos - begin);
    };
    auto number = [&](bool* good) -> qint64 {
        const QByteArrayView w = word();
        *good = false;
        return w.isEmpty() ? 0 : w.toLongLong(good);
    };
    for (QByteArrayView firstWord = word(); !firstWord.isEmpty(); firstWord = word()) {
        bool a = false, b = false;
        const qint64 first = firstWord.toLongLong(&a);
        const qint64 count = number(&b);
        // These bounds keep first + i well within int for the cast below.
        if (!a || !b || first < 0 || count < 0 || first > 10'000'000 || count > 10'000'000)
            malformed("tabela de referências ilegível");
        for (qint64 i = 0; i < count; ++i) {
            bool c = false, d = false;
            const qint64 offset = number(&c);
            number(&d);
            const QByteArrayView kind = word();
            if (!c || !d || kind.isEmpty())
                malformed("tabela de referências ilegível");
            // Free entries, such as object 0's, are read to keep the position right but not
            // recorded.
            if (kind == "n") {
                if (offset < 0 || offset >= x.at)
                    malformed("objeto fora do arquivo");
                x.offsets[static_cast<int>(first + i)] = offset;
            }
        }
    }
    x.trailer = table.sliced(trailerAt + 7).toByteArray();
    const Object trailer = readObject("0 0 obj " + x.trailer, 0);
    const auto size = trailer.valueOf("/Size");
    if (!size || trailer.tokens()[*size].kind != Token::Integer)
        malformed("trailer sem tamanho");
    x.size = toInt(trailer.bytes, trailer.tokens()[*size]);
    // With the count checked after it, this proves the numbers are exactly 1 to size - 1: a /Size
    // of 5 takes objects 1, 2, 3 and 4 and nothing else. `splicePdf` relies on it to number new
    // objects from the size on.
    for (int n = 1; n < x.size; ++n)
        if (!x.offsets.count(n))
            malformed("objeto que falta");
    if (x.offsets.size() != static_cast<std::size_t>(x.size - 1))
        malformed("objeto além do tamanho");
    return x;
}

// Sorting lets callers list edits in whatever order they find them. Spans must come from tokens of
// these same bytes: on "/Size 12 /Root", the span 6 to 8 with "140" gives "/Size 140 /Root".
QByteArray edited(QByteArrayView bytes, std::vector<std::pair<Token, QByteArray>> edits) {
    std::sort(edits.begin(), edits.end(),
              [](const auto& a, const auto& b) { return a.first.begin < b.first.begin; });
    QByteArray out;
    out.reserve(bytes.size() + 64);
    qsizetype at = 0;
    for (const auto& [span, text] : edits) {
        out.append(bytes.sliced(at, span.begin - at));
        out.append(text);
        at = span.end;
    }
    out.append(bytes.sliced(at));
    return out;
}

// Base 26 with the lowest digit first: 30 is 4 + 1 * 26, which gives "EBAAA". Tags stay distinct
// for numbers below 26 to the fifth, 11,881,376.
QByteArray subsetTag(int number) {
    QByteArray tag;
    for (int i = 0; i < 5; ++i) {
        tag += static_cast<char>('A' + number % 26);
        number /= 26;
    }
    return tag;
}

bool isSubsetName(QByteArrayView name) {
    if (name.size() < 9 || name[0] != '/' || name[7] != '+')
        return false;
    for (qsizetype i = 1; i < 7; ++i)
        if (name[i] < 'A' || name[i] > 'Z')
            return false;
    return true;
}

QByteArray renamedSubset(const Object& descriptor, int newNumber) {
    const auto name = descriptor.valueOf("/FontName");
    if (!name)
        malformed("fonte sem nome");
    QByteArray value = descriptor.text(descriptor.tokens()[*name]).toByteArray();
    // Only the five letters after the Q change: "/QAAAAA+Arial" with number 30 becomes
    // "/QEBAAA+Arial". Names of another shape are returned as they are.
    if (isSubsetName(value) && value[1] == 'Q')
        value.replace(2, 5, subsetTag(newNumber));
    return value;
}

QByteArray crossReferenceTable(int size, const std::function<qint64(int)>& offsetOf) {
    QByteArray table = "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    // Each entry takes exactly 20 bytes, the fixed width the format asks for: offset 1234 becomes
    // "0000001234 00000 n " and a newline.
    table.reserve(table.size() + 20 * qsizetype(size));
    for (int n = 1; n < size; ++n)
        table += QByteArray::number(offsetOf(n)).rightJustified(10, '0') + " 00000 n \n";
    return table;
}

std::optional<int> descriptorOf(const Object& font, const std::function<Object(int)>& object,
                                bool descendant) {
    if (font.valueOf("/FontDescriptor"))
        return font.refValue("/FontDescriptor");
    // Without a descriptor of its own, the font's first reference from the value on is followed,
    // whether it stands alone or in an array. `descendant` allows one such step, which rules out
    // endless recursion on a cycle.
    if (const auto kids = font.valueOf("/DescendantFonts"); kids && !descendant)
        for (const auto& r : font.refs)
            if (r.token >= *kids)
                return descriptorOf(object(r.number), object, true);
    return std::nullopt;
}

std::optional<std::pair<Token, QByteArray>> baseFontEdit(const Object& font,
                                                         const QByteArray& fontName) {
    const auto at = font.valueOf("/BaseFont");
    if (!at || font.tokens()[*at].kind != Token::Name || !isSubsetName(fontName))
        return std::nullopt;
    return std::pair{font.tokens()[*at], fontName};
}

QByteArray readAt(QIODevice& device, qint64 from, qint64 to) {
    if (from < 0 || to < from || to > device.size() || !device.seek(from))
        malformed("parte ilegível");
    QByteArray bytes = device.read(to - from);
    if (bytes.size() != to - from)
        malformed("parte ilegível");
    return bytes;
}

CrossReference readCrossReference(QIODevice& file) {
    const qint64 size = file.size();
    // The last 64 bytes have room for startxref, its number and the end mark, so a large file is
    // not searched whole.
    const qint64 lastFrom = std::max<qint64>(0, size - 64);
    qsizetype start = 0;
    const qint64 at = tableOffset(readAt(file, lastFrom, size), start);
    if (at >= lastFrom + start)
        malformed("tabela de referências fora do lugar");
    return readCrossReference(readAt(file, at, size), at);
}

} // namespace rpt::pdf
