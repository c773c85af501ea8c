#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;

// Reading and editing the objects of the PDF files Qt's writer makes: enough of the format
// to join files and rewrite dictionaries, never stream data. Shared by the joins.
namespace rpt::pdf {

// Throws rpt::Error "Não foi possível montar o PDF: <what>."
[[noreturn]] void malformed(const char* what);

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

Lexed lex(QByteArrayView text, qsizetype from);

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
    std::optional<std::size_t> valueOf(QByteArrayView key) const;
    // The object a key refers to; throws when the key is missing or not a reference.
    int refValue(QByteArrayView key) const;
    bool isType(QByteArrayView type) const;
};

// Throws unless `bytes` is the object numbered `expected`.
Object readObject(QByteArray bytes, int expected);

// The cross-reference table and trailer of a file.
struct CrossReference {
    std::map<int, qint64> offsets; // object number -> where it starts
    qint64 at = 0;                 // where the table starts
    QByteArray trailer;            // the trailer's dictionary
    int size = 0;

    // Where each object's bytes start and end: objects follow one another up to the table.
    std::map<int, std::pair<qint64, qint64>> extents() const;
};

// From the bytes of a file from `origin` on, up to its end.
CrossReference readCrossReference(QByteArrayView file, qint64 origin);
// At the end of a whole file in a device that can seek.
CrossReference readCrossReference(QIODevice& file);

// Replaces spans of `bytes`; the edits do not overlap.
QByteArray edited(QByteArrayView bytes, std::vector<std::pair<Token, QByteArray>> edits);

// The five letters Qt's writer puts before a subset font's name, made of the number of the
// font's descriptor.
QByteArray subsetTag(int number);
// A subset font's name, "/ABCDEF+Family": six capitals and a plus sign before the font's own.
bool isSubsetName(QByteArrayView name);
// The /FontName of a font descriptor, as a joined file names it: a subset Qt made is tagged
// again after the descriptor's number in that file, so no two subsets share a name.
QByteArray renamedSubset(const Object& descriptor, int newNumber);

// The descriptor behind a font: its own, or its descendant's for a composite font (whose
// descendant is never composite itself).
std::optional<int> descriptorOf(const Object& font, const std::function<Object(int)>& object,
                                bool descendant = false);
// Qt names a subset in its descriptor only; the standard wants the same tagged name in the
// font's /BaseFont, or readers that know fonts by name take two subsets of one family for
// one. The edit that gives the font the name `fontName` of its descriptor.
std::optional<std::pair<Token, QByteArray>> baseFontEdit(const Object& font,
                                                         const QByteArray& fontName);

// A cross-reference table of one section, objects 1 to size - 1 where `offsetOf` says.
QByteArray crossReferenceTable(int size, const std::function<qint64(int)>& offsetOf);

// Bytes [from, to) of a device that can seek.
QByteArray readAt(QIODevice& device, qint64 from, qint64 to);

} // namespace rpt::pdf
