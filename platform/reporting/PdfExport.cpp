#include "platform/reporting/PdfExport.h"

#include "platform/reporting/CheckedDevice.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/PdfPart.h"
#include "platform/reporting/PdfSplice.h"
#include "platform/reporting/SafeFile.h"

#include <QFile>
#include <QIODevice>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace rpt {

namespace {

// Below this a second thread costs more (its own fonts, shaping and the join) than it saves.
constexpr std::size_t kPagesWorthTwoThreads = 6;

std::vector<int> allPages(const Document& document, const std::vector<int>& pages) {
    if (!pages.empty())
        return pages;
    std::vector<int> all(document.pageCount());
    for (int i = 0; i < document.pageCount(); ++i)
        all[i] = i;
    return all;
}

// Draws the pages of the list that `next` hands out, in that order, as one PDF into
// `device`. `beforeEnd` runs when the last page is drawn, before the writer puts out what it
// keeps for the end.
void drawPart(const Document& document, QIODevice& device, const std::vector<int>& list,
              const std::function<std::optional<std::size_t>()>& next, PdfFlavour flavour,
              const std::function<void()>& beforeEnd = {}) {
    PdfPart part(document, device, flavour);
    while (const std::optional<std::size_t> n = next())
        part.draw(list[*n]);
    if (beforeEnd)
        beforeEnd();
    part.end();
}

// Hands out the pages to two writers: one takes them from the front, the other from the
// back, until they meet, so both end together whatever each page costs. Each has a page of
// its own from the start (the first and the last), however late its thread begins. Once
// either writer has failed, stop() ends the dealing for both: the other's pages would be
// drawn for nothing.
class PageDealer {
public:
    explicit PageDealer(std::size_t count) : count_(count), front_(1), back_(count - 1) {}

    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    std::optional<std::size_t> fromFront() {
        const std::lock_guard lock(mutex_);
        if (stopped_)
            return std::nullopt;
        if (!frontBegun_) {
            frontBegun_ = true;
            return 0;
        }
        if (front_ >= back_)
            return std::nullopt;
        return front_++;
    }
    std::optional<std::size_t> fromBack() {
        const std::lock_guard lock(mutex_);
        if (stopped_)
            return std::nullopt;
        if (!backBegun_) {
            backBegun_ = true;
            return count_ - 1;
        }
        if (front_ >= back_)
            return std::nullopt;
        return --back_;
    }
    std::size_t dealt() {
        const std::lock_guard lock(mutex_);
        return (frontBegun_ ? front_ : 0) + (backBegun_ ? count_ - back_ : 0);
    }

private:
    std::mutex mutex_;
    const std::size_t count_;
    std::size_t front_; // the next page from the front
    std::size_t back_;  // one past the next page from the back
    bool frontBegun_ = false;
    bool backBegun_ = false;
    bool stopped_ = false;
};

// Passes the writer's output on to the target until hold(); keeps what comes after, which
// the splice rewrites (the page tree and the cross-reference table come last). Notes when
// the target refuses a write, so the drawing can stop there.
class HoldingDevice : public QIODevice {
public:
    explicit HoldingDevice(QIODevice& target) : target_(target) { open(QIODevice::WriteOnly); }

    bool isSequential() const override { return true; }
    void hold() { holding_ = true; }
    qint64 passed() const { return passed_; }
    const QByteArray& held() const { return held_; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (holding_) {
            held_.append(data, size);
            return size;
        }
        // A failed write is the target's to report (a checked device remembers it); the
        // count stays that of the writer, whose offsets the splice follows.
        if (target_.write(data, size) != size)
            failed_ = true;
        passed_ += size;
        return size;
    }

private:
    QIODevice& target_;
    bool holding_ = false;
    bool failed_ = false;
    qint64 passed_ = 0;
    QByteArray held_;
};

// The pages from the back, drawn last first into a scratch file by a thread of its own.
class TailPart {
public:
    TailPart(const Document& document, const std::vector<int>& list, PageDealer& dealer,
             PdfFlavour flavour)
        : file_(openScratchFile()), thread_([this, &document, &list, &dealer, flavour] {
              run(document, list, dealer, flavour);
          }) {}

    ~TailPart() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        if (thread_.joinable())
            thread_.join();
    }
    TailPart(const TailPart&) = delete;
    TailPart& operator=(const TailPart&) = delete;

    // Waits for the last page, calling `progress` whenever the thread begins a page
    // meanwhile; throws what the thread failed with.
    QIODevice& finish(const std::function<void()>& progress) {
        std::unique_lock lock(mutex_);
        for (;;) {
            const bool finished = finished_;
            changed_ = false;
            lock.unlock();
            progress();
            lock.lock();
            if (finished)
                break;
            wake_.wait(lock, [&] { return finished_ || changed_; });
        }
        lock.unlock();
        thread_.join();
        if (error_)
            std::rethrow_exception(error_);
        return *file_;
    }

private:
    struct Stopped {};

    void run(const Document& document, const std::vector<int>& list, PageDealer& dealer,
             PdfFlavour flavour) {
        try {
            CheckedDevice checked(*file_);
            checked.open(QIODevice::WriteOnly);
            drawPart(
                document, checked, list,
                [&]() -> std::optional<std::size_t> {
                    const std::lock_guard lock(mutex_);
                    if (stop_)
                        throw Stopped{};
                    // The scratch file's first failed write ends the drawing on both threads.
                    if (checked.failed()) {
                        dealer.stop();
                        return std::nullopt;
                    }
                    changed_ = true;
                    wake_.notify_all();
                    return dealer.fromBack();
                },
                flavour);
            QString failure = checked.failure();
            if (failure.isEmpty() && !file_->flush())
                failure = file_->errorString();
            if (!failure.isEmpty())
                throw Error(scratchWriteMessage(failure));
        } catch (const Stopped&) {
        } catch (...) {
            error_ = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        finished_ = true;
        wake_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool changed_ = false; // a page begun since the last look
    bool finished_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
    std::unique_ptr<QFile> file_;
    std::thread thread_; // last: starts once everything it uses exists
};

} // namespace

void exportPdf(const Document& document, QIODevice& device, const std::vector<int>& pages,
               const StatusCallback& status, PdfFlavour flavour) {
    const std::vector<int> list = allPages(document, pages);
    for (int i : list)
        if (i < 0 || i >= document.pageCount())
            throw Error(QStringLiteral("O relatório não tem a página %1.").arg(i + 1));
    auto writing = [&](std::size_t page) {
        if (status)
            status(QStringLiteral("Gravando página %1 de %2").arg(page).arg(list.size()));
    };
    if (list.size() < kPagesWorthTwoThreads || QThread::idealThreadCount() < 2) {
        // Nothing held back: the device only tells when a write failed.
        HoldingDevice watched(device);
        std::size_t n = 0;
        drawPart(
            document, watched, list,
            [&]() -> std::optional<std::size_t> {
                if (n == list.size() || watched.failed())
                    return std::nullopt;
                writing(n + 1);
                return n++;
            },
            flavour);
        return;
    }
    PageDealer dealer(list.size());
    // One line per page, in order, as when one thread writes them all.
    std::size_t told = 0;
    auto begun = [&] {
        for (const std::size_t pages = dealer.dealt(); told < pages;)
            writing(++told);
    };
    TailPart tail(document, list, dealer, flavour);
    HoldingDevice head(device);
    drawPart(
        document, head, list,
        [&]() -> std::optional<std::size_t> {
            // The target's first failed write ends the drawing on both threads.
            if (head.failed()) {
                dealer.stop();
                return std::nullopt;
            }
            const std::optional<std::size_t> n = dealer.fromFront();
            begun();
            return n;
        },
        flavour, [&] { head.hold(); });
    QIODevice& rest = tail.finish(begun);
    // The target has the failure to tell; a join would be written for nothing.
    if (head.failed())
        return;
    splicePdf(device, head.passed(), head.held(), rest, TailOrder::Reversed);
}

void exportPdf(const Document& document, const QString& fileName, const std::vector<int>& pages,
               const StatusCallback& status, PdfFlavour flavour) {
    // The pages are checked before the file is touched: a bad range keeps the old file.
    for (int i : pages)
        if (i < 0 || i >= document.pageCount())
            throw Error(QStringLiteral("O relatório não tem a página %1.").arg(i + 1));
    SafeFile file(fileName);
    // The PDF writer does not report failed writes; the safe file does, at commit.
    exportPdf(document, file.device(), pages, status, flavour);
    file.commit();
}

} // namespace rpt
