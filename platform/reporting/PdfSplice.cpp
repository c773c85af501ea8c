/*
 * Reads both parts' cross-reference tables, works out what to keep and how to number it, and only
 * then writes. What is still held of the head goes out first, with its fonts' names and page tree
 * edited, then the tail's used objects under new numbers, then one table and trailer for all.
 * `offsets` and `at` tie these steps together: a write records where its object landed, so `out`
 * must stand right after the head bytes already sent. Some shape checks run between writes, so an
 * exception can leave `out` with part of the file.
 */
#include "platform/reporting/PdfSplice.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/PdfObjects.h"

#include <QByteArrayView>
#include <QIODevice>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace rpt {

using namespace pdf;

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
        // An object that began before this point is out already, at least in part; its remaining
        // bytes belong to the lead written below.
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
    // `used` ends the walk on cycles. /Parent is not followed, as it leads up to the page tree
    // rather than to something a page needs.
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
    // Objects are copied in the order they have in the tail; the page order is settled by
    // `tailKids` alone, so a reversed tail needs no other copying.
    std::sort(copyOrder.begin(), copyOrder.end());
    // Mapping the tail's page tree to the head's makes a copied page's /Parent point at the merged
    // tree without a case of its own. New numbers start at the head's size: with 40 there and
    // three objects copied, they get 40, 41 and 42 and the new size is 43.
    std::map<int, int> renumbered{{tailRootNumber, headRootNumber}};
    int next = head.size;
    for (const auto& [offset, number] : copyOrder)
        renumbered[number] = next++;
    const int size = next;

    // Offsets of head objects already sent stay right; those held back are replaced as they are
    // written, because edits change lengths.
    std::map<int, qint64> offsets = head.offsets;
    qint64 at = headWritten;
    auto write = [&](int number, QByteArrayView bytes) {
        offsets[number] = at;
        out.write(bytes.data(), bytes.size());
        at += bytes.size();
    };

    // What comes before the first object held back (the file's header when nothing went out).
    const qsizetype lead = held.front().first - headWritten;
    // With 5000 bytes sent and the first held object at 5120, the lead is 120 bytes.
    out.write(headRest.constData(), lead);
    at += lead;
    for (const auto& [offset, number] : held) {
        const QByteArrayView bytes = QByteArrayView(headRest).sliced(
            offset - headWritten, headExtents.at(number).second - offset);
        if (number != headRootNumber) {
            const Object& o = heldObjects.at(number);
            std::optional<std::pair<Token, QByteArray>> edit;
            // Head objects keep their numbers, so the descriptor's name is left alone and only
            // /BaseFont is brought into line with it.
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
        // One span from "[" to "]" replaces the list whole. The token positions fit `bytes`
        // because the object was parsed from the same range of `headRest`.
        Token span = headRoot->tokens()[*kids];
        span.end = headRoot->tokens()[close].end;
        write(number, edited(bytes, {{span, list},
                                     {headRoot->tokens()[*count], QByteArray::number(pages)}}));
    }

    // A tail subset's name, renamed after its descriptor's new number.
    auto tailFontName = [&](int descriptor) {
        const auto number = renumbered.find(descriptor);
        if (number == renumbered.end())
            malformed("referência a objeto que falta");
        // Works from the descriptor as it is in the tail, so the descriptor and the fonts that use
        // it arrive at the same name in whatever order they are copied.
        return renamedSubset(tailObject(descriptor), number->second);
    };
    for (const auto& [offset, number] : copyOrder) {
        const Object o = tailObject(number);
        std::vector<std::pair<Token, QByteArray>> edits;
        // The edits touch separate tokens, as `edited` needs: the object's own number, the numbers
        // in its references and a font name. Stream data behind the dictionary is copied as it is.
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

    QByteArray table = crossReferenceTable(size, [&](int n) { return offsets.at(n); });
    // The head's trailer (information, catalog, the archival file identifier) with the new size.
    const Object headTrailer = readObject("0 0 obj " + head.trailer, 0);
    const auto sizeAt = headTrailer.valueOf("/Size");
    if (!sizeAt)
        malformed("trailer sem tamanho");
    // `mid(8)` drops the "0 0 obj " put in front for parsing; the edit lies behind it, so those
    // eight characters have not moved.
    table += "trailer" +
             edited(headTrailer.bytes, {{headTrailer.tokens()[*sizeAt], QByteArray::number(size)}})
                 .mid(8);
    // `at` still marks the end of the last object, which is where the table begins, since the
    // table does not go through `write`.
    table += "startxref\n" + QByteArray::number(at) + "\n%%EOF\n";
    out.write(table);
}

} // namespace rpt
