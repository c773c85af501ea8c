#include "platform/reporting/PdfLayerJoin.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/PdfObjects.h"

#include <QFileDevice>
#include <QIODevice>
#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <unistd.h>
#include <utility>

namespace rpt {

using namespace pdf;

namespace {

// Where a value that starts at token `i` ends (one past its last token): a dictionary or an
// array with all it holds, a reference's three tokens, or one token.
std::size_t valueEnd(const Object& o, std::size_t i) {
    const auto& t = o.tokens();
    if (i >= t.size())
        malformed("valor que falta");
    const QByteArrayView first = o.text(t[i]);
    if (first == "<<" || first == "[") {
        int depth = 0;
        for (std::size_t j = i; j < t.size(); ++j) {
            const QByteArrayView w = o.text(t[j]);
            if (t[j].kind != Token::Punctuation)
                continue;
            if (w == "<<" || w == "[")
                ++depth;
            else if (w == ">>" || w == "]")
                --depth;
            if (depth == 0)
                return j + 1;
        }
        malformed("dicionário sem fim");
    }
    if (t[i].kind == Token::Integer && i + 2 < t.size() && t[i + 1].kind == Token::Integer &&
        o.text(t[i + 2]) == "R")
        return i + 3;
    return i + 1;
}

// The entries of the dictionary that starts at token `open` ("<<"): each key with the text
// of its value, in order.
std::vector<std::pair<QByteArray, QByteArray>> entries(const Object& o, std::size_t open) {
    const auto& t = o.tokens();
    if (open >= t.size() || o.text(t[open]) != "<<")
        malformed("dicionário esperado");
    std::vector<std::pair<QByteArray, QByteArray>> out;
    std::size_t i = open + 1;
    while (i < t.size() && o.text(t[i]) != ">>") {
        if (t[i].kind != Token::Name)
            malformed("dicionário ilegível");
        const std::size_t end = valueEnd(o, i + 1);
        out.push_back({o.text(t[i]).toByteArray(),
                       QByteArrayView(o.bytes)
                           .sliced(t[i + 1].begin, t[end - 1].end - t[i + 1].begin)
                           .toByteArray()});
        i = end;
    }
    if (i == t.size())
        malformed("dicionário sem fim");
    return out;
}

// The dictionary of a page's resources with what its layer's resources add: Qt names each
// font, pattern and graphics state after its object, so one name in both is the same thing.
QByteArray mergedResources(const Object& page, const Object& layer) {
    const std::size_t open = 3; // after "N 0 obj"
    auto pageEntries = entries(page, open);
    const auto layerEntries = entries(layer, open);
    for (const auto& layerEntry : layerEntries) {
        const QByteArray& key = layerEntry.first;
        const QByteArray& value = layerEntry.second;
        const auto same = std::find_if(pageEntries.begin(), pageEntries.end(),
                                       [&](const auto& e) { return e.first == key; });
        if (same == pageEntries.end()) {
            pageEntries.push_back(layerEntry);
            continue;
        }
        if (!value.startsWith("<<") || !same->second.startsWith("<<"))
            continue;
        // Both are dictionaries of names: the layer's names the page does not have.
        const Object a = readObject("0 0 obj " + same->second, 0);
        const Object b = readObject("0 0 obj " + value, 0);
        auto inner = entries(a, open);
        for (const auto& entry : entries(b, open))
            if (std::none_of(inner.begin(), inner.end(),
                             [&](const auto& e) { return e.first == entry.first; }))
                inner.push_back(entry);
        QByteArray text = "<<\n";
        for (const auto& [k, v] : inner)
            text += k + ' ' + v + '\n';
        same->second = text + ">>";
    }
    QByteArray out = "<<\n";
    for (const auto& [key, value] : pageEntries)
        out += key + ' ' + value + '\n';
    return out + ">>";
}

struct Part {
    // Read object by object, some twice: a big day's part is tens of megabytes, better not
    // held (nor mapped: its pages would count as the process's memory) all at once. A part
    // that is not a file (tests, the fuzzer) is held whole.
    int fd = -1;
    QByteArray held;
    qint64 size = 0;
    mutable QByteArray window; // what nextObject() read last
    mutable qint64 windowFrom = 0;
    CrossReference xref;
    std::map<int, std::pair<qint64, qint64>> extents;
    int pagesRoot = -1;
    std::vector<int> pages;              // in the document's order
    std::map<int, int> layerContentsOf;  // a page -> its layer's content stream
    std::map<int, int> layerResourcesOf; // a page's resources -> its layer's resources

    QByteArray read(qint64 from, qint64 to) const {
        if (from < 0 || to < from || to > size)
            malformed("parte ilegível");
        if (fd < 0)
            return held.mid(from, to - from);
        QByteArray bytes(to - from, Qt::Uninitialized);
        for (qint64 done = 0; done < bytes.size();) {
            const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, from + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                malformed("parte ilegível");
            done += n;
        }
        return bytes;
    }
    std::pair<qint64, qint64> extentOf(int number) const {
        const auto it = extents.find(number);
        if (it == extents.end())
            malformed("referência a objeto que falta");
        return it->second;
    }
    Object object(int number) const {
        const auto [from, to] = extentOf(number);
        return readObject(read(from, to), number);
    }
    // The same, for objects asked for in the order of the file: read a large piece at a time.
    Object nextObject(int number) const {
        constexpr qint64 kWindow = 1 << 18;
        const auto [from, to] = extentOf(number);
        if (from < windowFrom || to > windowFrom + window.size()) {
            window = read(from, std::max(to, std::min(size, from + kWindow)));
            windowFrom = from;
        }
        return readObject(QByteArray(window.constData() + (from - windowFrom), to - from), number);
    }
    // The object's dictionary, enough for what it refers to: a page's content stream is read
    // whole only when it is written.
    Object head(int number) const {
        constexpr qint64 kHead = 512;
        const auto [from, to] = extentOf(number);
        if (to - from > kHead) {
            try {
                Object o = readObject(read(from, from + kHead), number);
                if (o.lexed.stop < o.bytes.size())
                    return o; // its stream starts within
            } catch (const Error&) {
                // Cut inside a text or a name: read it whole.
            }
        }
        return readObject(read(from, to), number);
    }
};

Part readPart(const LayeredPart& given) {
    if (!given.file)
        malformed("parte que falta");
    Part p;
    QIODevice& file = *given.file;
    p.size = file.size();
    if (auto* onDisk = qobject_cast<QFileDevice*>(&file))
        p.fd = onDisk->handle();
    if (p.fd < 0) {
        if (!file.seek(0))
            malformed("parte ilegível");
        p.held = file.readAll();
        if (p.held.size() != p.size)
            malformed("parte ilegível");
    }
    p.xref = readCrossReference(file);
    p.extents = p.xref.extents();
    const int catalog = readObject("0 0 obj " + p.xref.trailer, 0).refValue("/Root");
    p.pagesRoot = p.object(catalog).refValue("/Pages");
    const Object root = p.object(p.pagesRoot);
    std::vector<int> kids;
    if (const auto at = root.valueOf("/Kids"))
        for (const auto& r : root.refs)
            if (r.token > *at)
                kids.push_back(r.number);
    if (kids.empty() || kids.size() % 2 != 0)
        malformed("parte sem páginas e camadas");
    const std::size_t half = kids.size() / 2;
    p.pages.assign(kids.begin(), kids.begin() + half);
    for (std::size_t i = 0; i < half; ++i) {
        const int resources = p.object(p.pages[i]).refValue("/Resources");
        const Object layer = p.object(kids[half + i]);
        const int layerResources = layer.refValue("/Resources");
        p.layerContentsOf[p.pages[i]] = layer.refValue("/Contents");
        if (resources == layerResources || p.layerResourcesOf.count(resources))
            malformed("recursos fora do lugar");
        p.layerResourcesOf[resources] = layerResources;
    }
    if (given.reversed)
        std::reverse(p.pages.begin(), p.pages.end());
    return p;
}

} // namespace

void joinLayeredPdf(QIODevice& out, const std::vector<LayeredPart>& given) {
    if (given.empty())
        malformed("nenhuma parte");
    std::vector<Part> parts;
    for (const LayeredPart& g : given)
        parts.push_back(readPart(g));
    const Part& first = parts.front();

    // What each part's pages use, found from the pages down (the first part also from its
    // trailer: catalog, information, identification); a page's layer brings its content and
    // what its resources name, never the layer page itself.
    std::vector<std::set<int>> used(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        std::vector<int> pending(part.pages.begin(), part.pages.end());
        if (p == 0)
            for (const auto& r : readObject("0 0 obj " + part.xref.trailer, 0).refs)
                pending.push_back(r.number);
        while (!pending.empty()) {
            const int number = pending.back();
            pending.pop_back();
            if (used[p].count(number))
                continue;
            if (number == part.pagesRoot && p != 0)
                continue; // the first part's tree lists every page
            used[p].insert(number);
            if (number == part.pagesRoot)
                continue; // its kids are the pages, already on the way
            const Object o = part.head(number);
            for (const auto& r : o.refs)
                if (!r.parent)
                    pending.push_back(r.number);
            if (const auto layer = part.layerContentsOf.find(number);
                layer != part.layerContentsOf.end())
                pending.push_back(layer->second);
            if (const auto res = part.layerResourcesOf.find(number);
                res != part.layerResourcesOf.end())
                for (const auto& r : part.object(res->second).refs)
                    pending.push_back(r.number);
        }
    }

    // New numbers in the order the objects were written, part after part; then the two
    // small streams that wrap each page's own content.
    std::vector<std::map<int, int>> renumbered(parts.size());
    int next = 1;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        std::vector<std::pair<qint64, int>> order;
        for (const int number : used[p])
            order.push_back({parts[p].extents.at(number).first, number});
        std::sort(order.begin(), order.end());
        for (const auto& [offset, number] : order)
            renumbered[p][number] = next++;
    }
    const int saveState = next++;
    const int restoreState = next++;
    const int size = next;
    const int root = renumbered[0].at(first.pagesRoot);
    auto newNumber = [&](std::size_t p, int number) {
        if (p != 0 && number == parts[p].pagesRoot)
            return root;
        const auto it = renumbered[p].find(number);
        if (it == renumbered[p].end())
            malformed("referência a objeto que falta");
        return it->second;
    };

    std::vector<qint64> offsets(size, 0);
    qint64 at = 0;
    // Tens of thousands of small objects: they go out a large piece at a time.
    QByteArray buffered;
    auto write = [&](int number, QByteArrayView bytes) {
        if (number > 0)
            offsets[number] = at;
        buffered.append(bytes);
        at += bytes.size();
        if (buffered.size() >= (1 << 18)) {
            out.write(buffered);
            buffered.clear();
        }
    };

    // The file's header, as the first part's writer made it.
    const qint64 firstObject = first.extents.empty()
                                   ? 0
                                   : std::min_element(first.extents.begin(), first.extents.end(),
                                                      [](const auto& a, const auto& b) {
                                                          return a.second.first < b.second.first;
                                                      })
                                         ->second.first;
    write(0, first.read(0, firstObject));

    for (std::size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        auto partObject = [&](int number) { return part.object(number); };
        // A subset's name after its descriptor's new number, in Qt's tag scheme.
        auto fontName = [&](int descriptor) {
            return renamedSubset(part.object(descriptor), newNumber(p, descriptor));
        };
        std::vector<std::pair<qint64, int>> order;
        for (const auto& [number, renamed] : renumbered[p])
            order.push_back({part.extents.at(number).first, number});
        std::sort(order.begin(), order.end());
        for (const auto& [offset, number] : order) {
            Object o = part.nextObject(number);
            if (const auto res = part.layerResourcesOf.find(number);
                res != part.layerResourcesOf.end())
                o = readObject(QByteArray::number(number) + " 0 obj\n" +
                                   mergedResources(o, part.object(res->second)) + "\nendobj\n",
                               number);
            std::vector<std::pair<Token, QByteArray>> edits;
            edits.push_back({o.tokens()[0], QByteArray::number(newNumber(p, number))});
            std::optional<std::size_t> contents;
            if (const auto layer = part.layerContentsOf.find(number);
                layer != part.layerContentsOf.end()) {
                contents = o.valueOf("/Contents");
                if (!contents || o.tokens()[*contents].kind != Token::Integer)
                    malformed("página sem conteúdo");
                const int own = o.refValue("/Contents");
                const int over = layer->second;
                Token span = o.tokens()[*contents];
                span.end = o.tokens()[*contents + 2].end;
                edits.push_back({span, "[" + QByteArray::number(saveState) + " 0 R " +
                                           QByteArray::number(newNumber(p, own)) + " 0 R " +
                                           QByteArray::number(restoreState) + " 0 R " +
                                           QByteArray::number(newNumber(p, over)) + " 0 R]"});
            }
            const bool isRoot = p == 0 && number == part.pagesRoot;
            std::optional<std::size_t> kidsAt, kidsEnd;
            if (isRoot) {
                kidsAt = o.valueOf("/Kids");
                const auto count = o.valueOf("/Count");
                if (!kidsAt || !count)
                    malformed("árvore de páginas ilegível");
                kidsEnd = valueEnd(o, *kidsAt);
                QByteArray list = "[\n";
                int pages = 0;
                for (std::size_t q = 0; q < parts.size(); ++q)
                    for (const int page : parts[q].pages) {
                        list += QByteArray::number(newNumber(q, page)) + " 0 R\n";
                        ++pages;
                    }
                Token span = o.tokens()[*kidsAt];
                span.end = o.tokens()[*kidsEnd - 1].end;
                edits.push_back({span, list + "]"});
                edits.push_back({o.tokens()[*count], QByteArray::number(pages)});
            }
            for (const auto& r : o.refs) {
                if (contents && r.token == *contents)
                    continue;
                if (kidsAt && r.token > *kidsAt && r.token < *kidsEnd)
                    continue;
                edits.push_back({o.tokens()[r.token], QByteArray::number(newNumber(p, r.number))});
            }
            if (o.isType("/FontDescriptor"))
                if (const auto name = o.valueOf("/FontName"))
                    edits.push_back({o.tokens()[*name], fontName(number)});
            if (o.valueOf("/BaseFont"))
                if (const auto descriptor = descriptorOf(o, partObject))
                    if (const auto edit = baseFontEdit(o, fontName(*descriptor)))
                        edits.push_back(*edit);
            write(newNumber(p, number), edited(o.bytes, std::move(edits)));
        }
    }
    // "q" and "Q" with the line end that keeps them apart from the next stream's first word.
    write(saveState, QByteArray::number(saveState) +
                         " 0 obj\n<<\n/Length 2\n>>\nstream\nq\n\nendstream\nendobj\n");
    write(restoreState, QByteArray::number(restoreState) +
                            " 0 obj\n<<\n/Length 2\n>>\nstream\nQ\n\nendstream\nendobj\n");

    QByteArray table = crossReferenceTable(size, [&](int n) { return offsets[n]; });
    // The first part's trailer (information, catalog, the archival file identifier) with the
    // new numbers and size.
    const Object trailer = readObject("0 0 obj " + first.xref.trailer, 0);
    std::vector<std::pair<Token, QByteArray>> edits;
    const auto sizeAt = trailer.valueOf("/Size");
    if (!sizeAt)
        malformed("trailer sem tamanho");
    edits.push_back({trailer.tokens()[*sizeAt], QByteArray::number(size)});
    for (const auto& r : trailer.refs)
        edits.push_back({trailer.tokens()[r.token], QByteArray::number(newNumber(0, r.number))});
    table += "trailer" + edited(trailer.bytes, std::move(edits)).mid(8);
    table += "startxref\n" + QByteArray::number(at) + "\n%%EOF\n";
    buffered.append(table);
    out.write(buffered);
}

} // namespace rpt
