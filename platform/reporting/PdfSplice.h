#pragma once

#include <QByteArray>

class QIODevice;

namespace rpt {

// Joins two PDF files that Qt's PDF writer made of consecutive pages of one document, drawn
// side by side on two threads, into one file: the first part's objects stay as written, the
// second part's pages and everything they use (contents, resources, fonts, images) follow
// under new object numbers, and the first part's page tree lists both parts' pages. The
// second part's catalog, information and page tree are dropped; its font subsets keep their
// own objects, tagged with names of their own so no reader takes them for the first part's.
//
// The first part goes out while it is written: `headWritten` bytes of it are already in
// `out`; `headRest` holds the rest of it (at least its page tree, cross-reference table and
// trailer: what the writer puts out when it ends). Offsets in the head count from where its
// first byte went. Throws rpt::Error when either part is not the shape Qt writes.
// The tail's pages follow the head's in the order the tail lists them, or the other way
// round when it was written last page first.
enum class TailOrder { AsWritten, Reversed };

void splicePdf(QIODevice& out, qint64 headWritten, const QByteArray& headRest, QIODevice& tail,
               TailOrder order = TailOrder::AsWritten);

} // namespace rpt
