#include "platform/reporting/PdfStream.h"

#include "platform/reporting/CheckedDevice.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/PdfLayerJoin.h"
#include "platform/reporting/PdfPart.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SafeFile.h"

#include <QDir>
#include <QFile>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>
#include <vector>

namespace rpt {

namespace {

// Below this many pages left when the generation ends, a second writer costs more (its own
// fonts, shaping and part) than it saves.
constexpr int kPagesWorthASecondWriter = 6;

// The owner gave up, or the other writer failed: what this one drew is of no use.
struct Stopped {};

// What of a page is drawn once the page count is known.
Page variablesOf(const Page& page) {
    Page out;
    out.number = page.number;
    out.setNumber = page.setNumber;
    out.pageSet = page.pageSet;
    for (const PageItem& item : page.items)
        if (item.kind == ItemKind::Text && (item.flags & PageItem::PageVariable))
            out.items.push_back(item);
    return out;
}

} // namespace

// Who draws which page. The front writer takes the pages from the first on as they are
// finished; once the count is known the back writer, if there is one, takes them from the last
// down, until the two meet. The first page is always the front writer's, so each part has a
// page however late its thread begins.
struct PdfStream::Dealing {
    std::mutex mutex;
    std::condition_variable changed;
    int ready = 0; // pages finished
    bool complete = false;
    int count = 0; // pages in all, once complete
    int front = 0; // the front writer's next page
    int back = -1; // one past the back writer's next page; -1 while it has not begun
    bool stopped = false;
    bool failed = false;
    bool frontEnded = false;
    std::exception_ptr frontError;

    int dealt() const { return front + (back >= 0 ? count - back : 0); }

    std::optional<int> nextFront() {
        std::unique_lock lock(mutex);
        for (;;) {
            if (stopped || failed)
                throw Stopped{};
            const int limit = back >= 0 ? back : ready;
            if (front < limit) {
                changed.notify_all();
                return front++;
            }
            if (complete)
                return std::nullopt;
            changed.wait(lock);
        }
    }
    std::optional<int> nextBack() {
        const std::lock_guard lock(mutex);
        if (stopped || failed)
            throw Stopped{};
        if (back - 1 < std::max(front, 1))
            return std::nullopt;
        changed.notify_all();
        return --back;
    }
    void fail() {
        const std::lock_guard lock(mutex);
        failed = true;
        changed.notify_all();
    }
};

// One part: the pages its dealing hands out, without their page variables, then one page of
// page variables for each, into a scratch file.
class PdfStream::Writer {
public:
    Writer(const Document& document, PdfFlavour flavour, const QString& target)
        : document_(document), flavour_(flavour), target_(target) {}

    void run(const std::function<std::optional<int>()>& next, Dealing& dealing) {
        file_ = openScratchFile();
        CheckedDevice checked(*file_);
        checked.open(QIODevice::WriteOnly);
        {
            PdfPart part(document_, checked, flavour_);
            while (!checked.failed()) {
                const std::optional<int> index = next();
                if (!index)
                    break;
                const std::shared_ptr<const Page> page = document_.page(*index);
                part.draw(*page, PageLayer::WithoutPageVariables);
                layers_.push_back(variablesOf(*page));
            }
            // The count is known once the dealing has ended without a failure.
            if (!checked.failed())
                for (const Page& layer : layers_)
                    part.draw(layer, PageLayer::PageVariablesOnly);
            part.end();
        }
        QString failure = checked.failure();
        if (failure.isEmpty() && !file_->flush())
            failure = file_->errorString();
        if (!failure.isEmpty()) {
            dealing.fail();
            // A full disk under the scratch file is a register that could not be written.
            throw Error(target_.isEmpty()
                            ? scratchWriteMessage(failure)
                            : cannotWriteMessage(
                                  target_, QStringLiteral("o arquivo temporário em \"%1\" não "
                                                          "pôde ser gravado: %2")
                                               .arg(QDir::tempPath(), failure)));
        }
    }

    int pages() const { return static_cast<int>(layers_.size()); }
    QFile& file() { return *file_; }

private:
    const Document& document_;
    const PdfFlavour flavour_;
    const QString target_;
    std::unique_ptr<QFile> file_;
    std::vector<Page> layers_;
};

PdfStream::PdfStream(const Document& document, QIODevice& out, PdfFlavour flavour,
                     StatusCallback status, QString target)
    : document_(document), out_(out), flavour_(flavour), status_(std::move(status)),
      target_(std::move(target)), dealing_(std::make_unique<Dealing>()),
      front_(std::make_unique<Writer>(document, flavour, target_)) {
    thread_ = std::make_unique<std::thread>([this] {
        // Told apart from the generating thread in a profiler or top.
        pthread_setname_np(pthread_self(), "r10-pdf-pages");
        Dealing& d = *dealing_;
        try {
            front_->run([&d] { return d.nextFront(); }, d);
        } catch (const Stopped&) {
        } catch (...) {
            const std::lock_guard lock(d.mutex);
            d.frontError = std::current_exception();
            d.failed = true;
        }
        const std::lock_guard lock(d.mutex);
        d.frontEnded = true;
        d.changed.notify_all();
    });
}

PdfStream::~PdfStream() {
    {
        const std::lock_guard lock(dealing_->mutex);
        dealing_->stopped = true;
        dealing_->changed.notify_all();
    }
    if (thread_ && thread_->joinable())
        thread_->join();
}

void PdfStream::pagesFinished(int count) {
    const std::lock_guard lock(dealing_->mutex);
    if (count > dealing_->ready) {
        dealing_->ready = count;
        dealing_->changed.notify_all();
    }
}

bool PdfStream::failed() const {
    const std::lock_guard lock(dealing_->mutex);
    return dealing_->failed;
}

void PdfStream::finish() {
    Dealing& d = *dealing_;
    const int count = document_.pageCount();
    bool second = false;
    {
        const std::lock_guard lock(d.mutex);
        d.complete = true;
        d.count = count;
        d.ready = count;
        second = count - d.front >= kPagesWorthASecondWriter;
        if (second)
            d.back = count;
        d.changed.notify_all();
    }
    // One line per page, in order, as when one writer draws them all.
    int told = 0;
    auto tell = [&] {
        int dealt = 0;
        {
            const std::lock_guard lock(d.mutex);
            dealt = d.dealt();
        }
        while (told < dealt)
            if (status_)
                status_(QStringLiteral("Gravando página %1 de %2").arg(++told).arg(count));
            else
                ++told;
    };
    std::exception_ptr backError;
    Writer back(document_, flavour_, target_);
    if (second) {
        try {
            back.run(
                [&]() -> std::optional<int> {
                    const std::optional<int> index = d.nextBack();
                    tell();
                    return index;
                },
                d);
        } catch (const Stopped&) {
        } catch (...) {
            backError = std::current_exception();
            d.fail();
        }
    }
    {
        std::unique_lock lock(d.mutex);
        while (!d.frontEnded) {
            lock.unlock();
            tell();
            lock.lock();
            if (!d.frontEnded)
                d.changed.wait(lock);
        }
    }
    thread_->join();
    tell();
    if (d.frontError)
        std::rethrow_exception(d.frontError);
    if (backError)
        std::rethrow_exception(backError);
    if (front_->pages() == 0) {
        // No page at all: what a PDF of an empty document is.
        exportPdf(document_, out_, {}, {}, flavour_);
        return;
    }
    std::vector<LayeredPart> parts{{&front_->file(), false}};
    if (back.pages() > 0)
        parts.push_back({&back.file(), true});
    joinLayeredPdf(out_, parts);
}

const Document& generatePdf(Report& report, const QString& fileName, const StatusCallback& status,
                            PdfFlavour flavour) {
    SafeFile file(fileName);
    std::unique_ptr<PdfStream> stream;
    const QMetaObject::Connection pages =
        QObject::connect(&report, &Report::pageGenerated, [&](int number) {
            if (!stream)
                stream = std::make_unique<PdfStream>(*report.document(), file.device(), flavour,
                                                     status, fileName);
            // The page just made is still the generator's; the ones before it are packed.
            stream->pagesFinished(number - 1);
            // A register whose pages cannot be written is not worth the queries of the rest
            // of a big day: the generation stops, and finish() reports the write failure.
            if (stream->failed())
                report.cancel();
        });
    // A failed generation drops its pages before the failure gets here: the drawing ends first.
    const QMetaObject::Connection failed =
        QObject::connect(&report, &Report::generationFailed, [&] { stream.reset(); });
    struct Disconnect {
        const QMetaObject::Connection& pages;
        const QMetaObject::Connection& failed;
        ~Disconnect() {
            QObject::disconnect(pages);
            QObject::disconnect(failed);
        }
    } disconnect{pages, failed};
    const Document& document = report.generate();
    if (stream)
        stream->finish();
    else
        exportPdf(document, file.device(), {}, status, flavour);
    file.commit();
    return document;
}

} // namespace rpt
