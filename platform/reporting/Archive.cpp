/*
 * Saves a report document to a binary file and rebuilds it from one. Writer and reader go through
 * the same sequence of signature, version, document header, fonts, images and pages, so field
 * order and integer widths must change in both together. Fonts and images precede the pages
 * because page items refer to them by index, and the reader checks those indexes against the
 * tables it has just loaded. The reader throws at the first part that does not fit, so a caller
 * gets a whole document or none.
 */
#include "platform/reporting/Archive.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/SafeFile.h"
#include "platform/ui/FileErrors.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

namespace rpt {

namespace {

const QByteArray kMagic("R10RAF\r\n", 8);
// The reader accepts exactly this number, so raising it shuts out files written before.
constexpr quint32 kVersion = 1;

// The second argument is a short word for the part that failed, shown in brackets after the file
// name.
Error badArchive(const QString& fileName, const QString& why) {
    return Error(QStringLiteral("O arquivo \"%1\" não é um arquivo de relatório válido (%2).")
                     .arg(fileName, why));
}

} // namespace

void writeArchive(const Document& document, const QString& fileName) {
    SafeFile file(fileName);
    // Written to the device directly, since QDataStream would put a length before the bytes and
    // the reader compares the raw start of the file.
    file.device().write(kMagic);
    QDataStream out(&file.device());
    // Pinning the stream version keeps the encoding of Qt types the same under later Qt releases;
    // readArchive() must set the same one.
    out.setVersion(QDataStream::Qt_6_4);
    out << kVersion;
    out << document.documentName << qint32(document.pageWidth) << qint32(document.pageHeight)
        << quint8(document.orientation) << qint32(document.paperSize) << document.isComplete();
    out << quint32(document.fonts().size());
    for (const FontSpec& f : document.fonts())
        out << f.family << f.size << f.bold << f.italic << f.underline << f.strikeOut;
    out << quint32(document.images().size());
    for (const QImage& image : document.images()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        out << png;
    }
    out << quint32(document.pageCount());
    for (int i = 0; i < document.pageCount(); ++i) {
        // Holding the shared pointer keeps the page alive while its items are written through the
        // reference.
        const std::shared_ptr<const Page> held = document.page(i);
        const Page& page = *held;
        out << qint32(page.pageSet) << qint32(page.setNumber) << quint32(page.items.size());
        for (const PageItem& item : page.items)
            out << quint8(item.kind) << item.flags << item.x << item.y << item.w << item.h
                << item.color << item.fill << item.ref << item.penWidth << item.text;
    }
    // Reached only after the last item has been written; an exception on the way skips the commit.
    file.commit();
}

std::unique_ptr<Document> readArchive(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2.")
                        .arg(fileName, ui::fileFailureReason(fileName, ui::FileAccess::Read)));
    if (file.read(kMagic.size()) != kMagic)
        throw badArchive(fileName, QStringLiteral("assinatura"));
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    const qint64 size = file.size();
    // Counts are checked against what the file can hold before anything is allocated.
    auto count = [&](quint32 n, qint64 minBytesEach) {
        // The product is taken in 64 bits, so a huge count cannot wrap round to a small one. With
        // 5000 bytes left, a count of 1000 fonts at 12 bytes each asks for 12000 and is refused.
        if (in.status() != QDataStream::Ok || qint64(n) * minBytesEach > size - file.pos())
            throw badArchive(fileName, QStringLiteral("tamanho"));
        return static_cast<int>(n);
    };
    quint32 version = 0;
    in >> version;
    // A file that ends before the version leaves it at 0, which fails here as well.
    if (version != kVersion)
        throw badArchive(fileName, QStringLiteral("versão %1").arg(version));

    auto doc = std::make_unique<Document>();
    qint32 width = 0, height = 0, paperSize = 0;
    quint8 orientation = 0;
    bool complete = false;
    in >> doc->documentName >> width >> height >> orientation >> paperSize >> complete;
    // The orientation is checked as a plain number before the cast, so only 0 and 1 ever become an
    // enum value.
    if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || orientation > 1)
        throw badArchive(fileName, QStringLiteral("página"));
    doc->pageWidth = width;
    doc->pageHeight = height;
    doc->orientation = static_cast<Orientation>(orientation);
    doc->paperSize = paperSize;

    quint32 n = 0;
    in >> n;
    const int fontCount = count(n, 12);
    for (int i = 0; i < fontCount; ++i) {
        FontSpec f;
        in >> f.family >> f.size >> f.bold >> f.italic >> f.underline >> f.strikeOut;
        doc->addFont(f);
    }
    in >> n;
    // Even an empty image block takes four bytes, its length prefix.
    const int imageCount = count(n, 4);
    for (int i = 0; i < imageCount; ++i) {
        QByteArray png;
        in >> png;
        QImage image;
        if (in.status() != QDataStream::Ok || !image.loadFromData(png, "PNG"))
            throw badArchive(fileName, QStringLiteral("imagem %1").arg(i + 1));
        doc->addImage(image);
    }
    in >> n;
    // A page needs at least twelve bytes: its two numbers and its item count, four each.
    const int pageCount = count(n, 12);
    for (int p = 0; p < pageCount; ++p) {
        // From here n is reused for the item count of each page; the page count is already held in
        // pageCount.
        qint32 pageSet = 0, setNumber = 0;
        in >> pageSet >> setNumber >> n;
        // An archive of some pages keeps their numbers, so these may exceed its page count.
        constexpr qint32 kMaxNumber = 1000000;
        if (pageSet < 0 || setNumber < 1 || pageSet > kMaxNumber || setNumber > kMaxNumber)
            throw badArchive(fileName, QStringLiteral("página %1").arg(p + 1));
        const int itemCount = count(n, 38);
        Page& page = doc->appendPage(pageSet, setNumber);
        page.items.resize(itemCount);
        for (PageItem& item : page.items) {
            quint8 kind = 0;
            in >> kind >> item.flags >> item.x >> item.y >> item.w >> item.h >> item.color >>
                item.fill >> item.ref >> item.penWidth >> item.text;
            item.kind = static_cast<ItemKind>(kind);
            // The range test relies on Text being the lowest kind and Image the highest. Text
            // needs a valid font index and Image a valid image index, while Rect and Line may
            // carry any ref. With 3 fonts, a text item may refer to 0, 1 or 2.
            const bool known = kind >= quint8(ItemKind::Text) && kind <= quint8(ItemKind::Image);
            const bool refOk =
                (item.kind == ItemKind::Text && item.ref >= 0 && item.ref < fontCount) ||
                (item.kind == ItemKind::Image && item.ref >= 0 && item.ref < imageCount) ||
                item.kind == ItemKind::Rect || item.kind == ItemKind::Line;
            if (in.status() != QDataStream::Ok || !known || !refOk)
                throw badArchive(fileName, QStringLiteral("página %1").arg(p + 1));
        }
    }
    // Bytes left over after the last page are an error too, not only a file that ends early.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        throw badArchive(fileName, QStringLiteral("fim"));
    doc->setComplete(complete);
    return doc;
}

} // namespace rpt
