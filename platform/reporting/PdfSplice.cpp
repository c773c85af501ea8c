#include "platform/reporting/PdfSplice.h"

#include "platform/reporting/Error.h"

#include <QByteArrayView>
#include <QIODevice>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace rpt {

namespace {

[[noreturn]] void malformed(const char* what) {
    throw Error(QStringLiteral("Não foi possível montar o PDF: %1.").arg(QLatin1String(what)));
}

bool isWhite(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

struct Token {
    enum Kind { Integer, Name, Word, Punctuation, String } kind;
    qsizetype begin;
    qsizetype end;
};

// The tokens of an object's text: its dictionary, array or number, up to the keyword that
// starts its stream or ends it. Strings are single tokens, so nothing inside them is ever
// taken for a reference; stream data is never read.
struct Lexed {
    std::vector<Token> tokens;
    qsizetype stop = 0; // where "stream" or "endobj" begins; the text's size when neither
};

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

// One indirect object: "N 0 obj ... endobj".
struct Object {
    QByteArray bytes;
    Lexed lexed;
    struct Ref {
        std::size_t token; // the object number's token
        int number;
        bool parent; // the value of /Parent: the way up, not something the object uses
    };
    std::vector<Ref> refs;

    QByteArrayView text(const Token& t) const {
        return QByteArrayView(bytes).sliced(t.begin, t.end - t.begin);
    }
    const std::vector<Token>& tokens() const { return lexed.tokens; }

    // The token after the name `key`, if the object has that key.
    std::optional<std::size_t> valueOf(QByteArrayView key) const {
        for (std::size_t i = 0; i + 1 < tokens().size(); ++i)
            if (tokens()[i].kind == Token::Name && text(tokens()[i]) == key)
                return i + 1;
        return std::nullopt;
    }
    int refValue(QByteArrayView key) const {
        if (const auto at = valueOf(key))
            for (const Ref& r : refs)
                if (r.token == *at)
                    return r.number;
        malformed("referência que falta");
    }
    bool isType(QByteArrayView type) const {
        const auto at = valueOf("/Type");
        return at && text(tokens()[*at]) == type;
    }
};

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
            i += 2;
        }
    }
    return o;
}

// The cross-reference table and trailer of a file whose bytes from `origin` on are `file`.
struct CrossReference {
    std::map<int, qint64> offsets; // object number -> where it starts
    qint64 at = 0;                 // where the table starts
    QByteArray trailer;            // the trailer's dictionary
    int size = 0;

    // Where each object's bytes start and end: objects follow one another up to the table.
    std::map<int, std::pair<qint64, qint64>> extents() const {
        std::vector<std::pair<qint64, int>> byOffset;
        for (const auto& [number, offset] : offsets)
            byOffset.push_back({offset, number});
        std::sort(byOffset.begin(), byOffset.end());
        std::map<int, std::pair<qint64, qint64>> out;
        for (std::size_t i = 0; i < byOffset.size(); ++i) {
            const qint64 end = i + 1 < byOffset.size() ? byOffset[i + 1].first : at;
            out[byOffset[i].second] = {byOffset[i].first, end};
        }
        return out;
    }
};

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

CrossReference readCrossReference(QByteArrayView file, qint64 origin) {
    CrossReference x;
    qsizetype start = 0;
    x.at = tableOffset(file, start);
    if (x.at < origin || x.at - origin >= start)
        malformed("tabela de referências fora do lugar");
    const QByteArrayView table = file.sliced(x.at - origin, start - (x.at - origin));
    const qsizetype trailerAt = table.indexOf(QByteArrayView("trailer"));
    if (!table.startsWith("xref") || trailerAt < 0)
        malformed("tabela de referências ilegível");
    const QList<QByteArray> words =
        table.sliced(4, trailerAt - 4).toByteArray().simplified().split(' ');
    std::size_t w = 0;
    auto number = [&](bool* good) {
        return w < static_cast<std::size_t>(words.size()) ? words[w++].toLongLong(good) : 0;
    };
    while (w < static_cast<std::size_t>(words.size()) && !words[w].isEmpty()) {
        bool a = false, b = false;
        const qint64 first = number(&a);
        const qint64 count = number(&b);
        if (!a || !b || first < 0 || count < 0 || first > 10'000'000 || count > 10'000'000)
            malformed("tabela de referências ilegível");
        for (qint64 i = 0; i < count; ++i) {
            bool c = false, d = false;
            const qint64 offset = number(&c);
            number(&d);
            if (!c || !d || w >= static_cast<std::size_t>(words.size()))
                malformed("tabela de referências ilegível");
            if (words[w++] == "n") {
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
    for (int n = 1; n < x.size; ++n)
        if (!x.offsets.count(n))
            malformed("objeto que falta");
    if (x.offsets.size() != static_cast<std::size_t>(x.size - 1))
        malformed("objeto além do tamanho");
    return x;
}

// Replaces spans of `bytes`; the edits do not overlap.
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

// The five letters Qt's writer puts before a subset font's name, made of the number of the
// font's descriptor.
QByteArray subsetTag(int number) {
    QByteArray tag;
    for (int i = 0; i < 5; ++i) {
        tag += static_cast<char>('A' + number % 26);
        number /= 26;
    }
    return tag;
}

// A subset font's name, "/ABCDEF+Family": six capitals and a plus sign before the font's own.
bool isSubsetName(QByteArrayView name) {
    if (name.size() < 9 || name[0] != '/' || name[7] != '+')
        return false;
    for (qsizetype i = 1; i < 7; ++i)
        if (name[i] < 'A' || name[i] > 'Z')
            return false;
    return true;
}

// The descriptor behind a font: its own, or its descendant's for a composite font (whose
// descendant is never composite itself).
std::optional<int> descriptorOf(const Object& font, const std::function<Object(int)>& object,
                                bool descendant = false) {
    if (font.valueOf("/FontDescriptor"))
        return font.refValue("/FontDescriptor");
    if (const auto kids = font.valueOf("/DescendantFonts"); kids && !descendant)
        for (const auto& r : font.refs)
            if (r.token >= *kids)
                return descriptorOf(object(r.number), object, true);
    return std::nullopt;
}

// Qt names a subset in its descriptor only; the standard wants the same tagged name in the
// font's /BaseFont, or readers that know fonts by name take two parts' subsets, which share
// a family name, for one. The edit that gives the font the name `fontName` of its descriptor.
std::optional<std::pair<Token, QByteArray>> baseFontEdit(const Object& font,
                                                         const QByteArray& fontName) {
    const auto at = font.valueOf("/BaseFont");
    if (!at || font.tokens()[*at].kind != Token::Name || !isSubsetName(fontName))
        return std::nullopt;
    return std::pair{font.tokens()[*at], fontName};
}

// Bytes [from, to) of a device that can seek.
QByteArray readAt(QIODevice& device, qint64 from, qint64 to) {
    if (from < 0 || to < from || to > device.size() || !device.seek(from))
        malformed("parte ilegível");
    QByteArray bytes = device.read(to - from);
    if (bytes.size() != to - from)
        malformed("parte ilegível");
    return bytes;
}

// The cross-reference table and trailer at the end of a whole file in a device.
CrossReference readCrossReference(QIODevice& file) {
    const qint64 size = file.size();
    const qint64 lastFrom = std::max<qint64>(0, size - 64);
    qsizetype start = 0;
    const qint64 at = tableOffset(readAt(file, lastFrom, size), start);
    if (at >= lastFrom + start)
        malformed("tabela de referências fora do lugar");
    return readCrossReference(readAt(file, at, size), at);
}

} // namespace

void splicePdf(QIODevice& out, qint64 headWritten, const QByteArray& headRest, QIODevice& tail,
               TailOrder order) {
    const CrossReference head = readCrossReference(headRest, headWritten);
    const CrossReference second = readCrossReference(tail);
    const auto headExtents = head.extents();
    const auto tailExtents = second.extents();

    // Read one at a time: the tail may be as big as the whole register.
    auto tailObject = [&](int number) {
        const auto it = tailExtents.find(number);
        if (it == tailExtents.end())
            malformed("referência a objeto que falta");
        return readObject(readAt(tail, it->second.first, it->second.second), number);
    };

    // The head's page tree is written when its writer ends, so it is in the part held back.
    // So are its fonts.
    std::map<int, Object> heldObjects;
    std::vector<std::pair<qint64, int>> held;
    int headRootNumber = -1;
    for (const auto& [number, extent] : headExtents) {
        if (extent.first < headWritten)
            continue;
        held.push_back({extent.first, number});
        Object o = readObject(
            headRest.mid(extent.first - headWritten, extent.second - extent.first), number);
        if (o.isType("/Pages"))
            headRootNumber = number;
        heldObjects.emplace(number, std::move(o));
    }
    std::sort(held.begin(), held.end());
    if (held.empty())
        malformed("parte retida fora do lugar");
    if (headRootNumber < 0)
        malformed("sem árvore de páginas");
    const Object* headRoot = &heldObjects.at(headRootNumber);
    auto headObject = [&](int number) {
        const auto it = heldObjects.find(number);
        if (it == heldObjects.end())
            malformed("fonte fora da parte retida");
        return it->second;
    };

    const Object catalog = tailObject(readObject("0 0 obj " + second.trailer, 0).refValue("/Root"));
    const int tailRootNumber = catalog.refValue("/Pages");
    const Object tailRoot = tailObject(tailRootNumber);
    std::vector<int> tailKids;
    if (const auto kids = tailRoot.valueOf("/Kids"))
        for (const auto& r : tailRoot.refs)
            if (r.token > *kids)
                tailKids.push_back(r.number);
    if (tailKids.empty())
        malformed("parte sem páginas");
    if (order == TailOrder::Reversed)
        std::reverse(tailKids.begin(), tailKids.end());

    // What the tail's pages use, found from the pages down; its catalog, information and page
    // tree stay behind.
    std::set<int> used;
    std::vector<int> pending = tailKids;
    while (!pending.empty()) {
        const int number = pending.back();
        pending.pop_back();
        if (used.count(number) || number == tailRootNumber)
            continue;
        for (const auto& r : tailObject(number).refs)
            if (!r.parent)
                pending.push_back(r.number);
        used.insert(number);
    }
    std::vector<std::pair<qint64, int>> copyOrder;
    for (const int number : used)
        copyOrder.push_back({tailExtents.at(number).first, number});
    std::sort(copyOrder.begin(), copyOrder.end());
    std::map<int, int> renumbered{{tailRootNumber, headRootNumber}};
    int next = head.size;
    for (const auto& [offset, number] : copyOrder)
        renumbered[number] = next++;
    const int size = next;

    std::map<int, qint64> offsets = head.offsets;
    qint64 at = headWritten;
    auto write = [&](int number, QByteArrayView bytes) {
        offsets[number] = at;
        out.write(bytes.data(), bytes.size());
        at += bytes.size();
    };

    // What comes before the first object held back (the file's header when nothing went out).
    const qsizetype lead = held.front().first - headWritten;
    out.write(headRest.constData(), lead);
    at += lead;
    for (const auto& [offset, number] : held) {
        const QByteArrayView bytes = QByteArrayView(headRest).sliced(
            offset - headWritten, headExtents.at(number).second - offset);
        if (number != headRootNumber) {
            const Object& o = heldObjects.at(number);
            std::optional<std::pair<Token, QByteArray>> edit;
            if (o.valueOf("/BaseFont"))
                if (const auto descriptor = descriptorOf(o, headObject)) {
                    const Object d = headObject(*descriptor);
                    if (const auto name = d.valueOf("/FontName"))
                        edit = baseFontEdit(o, d.text(d.tokens()[*name]).toByteArray());
                }
            if (edit)
                write(number, edited(bytes, {*edit}));
            else
                write(number, bytes);
            continue;
        }
        // Both parts' pages in the head's tree.
        const auto kids = headRoot->valueOf("/Kids");
        const auto count = headRoot->valueOf("/Count");
        if (!kids || !count || headRoot->text(headRoot->tokens()[*kids]) != "[")
            malformed("árvore de páginas ilegível");
        std::size_t close = *kids;
        while (close < headRoot->tokens().size() &&
               headRoot->text(headRoot->tokens()[close]) != "]")
            ++close;
        if (close == headRoot->tokens().size())
            malformed("árvore de páginas ilegível");
        QByteArray list = "[\n";
        int pages = 0;
        for (const auto& r : headRoot->refs)
            if (r.token > *kids && r.token < close) {
                list += QByteArray::number(r.number) + " 0 R\n";
                ++pages;
            }
        for (const int kid : tailKids) {
            list += QByteArray::number(renumbered.at(kid)) + " 0 R\n";
            ++pages;
        }
        list += "]";
        Token span = headRoot->tokens()[*kids];
        span.end = headRoot->tokens()[close].end;
        write(number, edited(bytes, {{span, list},
                                     {headRoot->tokens()[*count], QByteArray::number(pages)}}));
    }

    // A tail subset's name in its descriptor, renamed with the descriptor's new number in
    // Qt's tag scheme, so no two subsets share a name.
    auto tailFontName = [&](int descriptor) {
        const Object d = tailObject(descriptor);
        const auto name = d.valueOf("/FontName");
        if (!name)
            malformed("fonte sem nome");
        QByteArray value = d.text(d.tokens()[*name]).toByteArray();
        const auto number = renumbered.find(descriptor);
        if (number == renumbered.end())
            malformed("referência a objeto que falta");
        if (isSubsetName(value) && value[1] == 'Q')
            value.replace(2, 5, subsetTag(number->second));
        return value;
    };
    for (const auto& [offset, number] : copyOrder) {
        const Object o = tailObject(number);
        std::vector<std::pair<Token, QByteArray>> edits;
        edits.push_back({o.tokens()[0], QByteArray::number(renumbered.at(number))});
        for (const auto& r : o.refs) {
            const auto target = renumbered.find(r.number);
            if (target == renumbered.end())
                malformed("referência a objeto que falta");
            edits.push_back({o.tokens()[r.token], QByteArray::number(target->second)});
        }
        if (o.isType("/FontDescriptor"))
            if (const auto name = o.valueOf("/FontName"))
                edits.push_back({o.tokens()[*name], tailFontName(number)});
        if (o.valueOf("/BaseFont"))
            if (const auto descriptor = descriptorOf(o, tailObject))
                if (const auto edit = baseFontEdit(o, tailFontName(*descriptor)))
                    edits.push_back(*edit);
        write(renumbered.at(number), edited(o.bytes, std::move(edits)));
    }

    QByteArray table = "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n)
        table += QByteArray::number(offsets.at(n)).rightJustified(10, '0') + " 00000 n \n";
    // The head's trailer (information, catalog, the archival file identifier) with the new size.
    const Object headTrailer = readObject("0 0 obj " + head.trailer, 0);
    const auto sizeAt = headTrailer.valueOf("/Size");
    if (!sizeAt)
        malformed("trailer sem tamanho");
    table += "trailer" +
             edited(headTrailer.bytes, {{headTrailer.tokens()[*sizeAt], QByteArray::number(size)}})
                 .mid(8);
    table += "startxref\n" + QByteArray::number(at) + "\n%%EOF\n";
    out.write(table);
}

} // namespace rpt
