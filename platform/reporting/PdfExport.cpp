#include "platform/reporting/PdfExport.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/PdfSplice.h"
#include "platform/reporting/Renderer.h"
#include "platform/reporting/SafeFile.h"
#include "platform/reporting/Units.h"

#include <QBuffer>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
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

// Draws the pages list[from, to) as one PDF into `device`. `beforeEnd` runs when the last
// page is drawn, before the writer puts out what it keeps for the end.
void drawPart(const Document& document, QIODevice& device, const std::vector<int>& list,
              std::size_t from, std::size_t to, PdfFlavour flavour,
              const std::function<void(std::size_t)>& beforePage,
              const std::function<void()>& beforeEnd = {}) {
    QPdfWriter writer(&device);
    writer.setResolution(kReferenceDpi);
    writer.setTitle(document.documentName);
    writer.setCreator(QStringLiteral("R10"));
    // Qt's PDF/A-1b mode writes the XMP identification (title, creator, creation date and
    // producer matching the document information), the sRGB output intent and the file
    // identifier, and drops every alpha; the pages are drawn exactly as in a plain PDF.
    if (flavour == PdfFlavour::ArchivalA1b)
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setPageLayout(pageLayoutOf(document));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("Não foi possível começar o PDF."));
    PageRenderer renderer(document);
    renderer.setSnapToPixels(false);
    const double scale = PageRenderer::scaleForDpi(writer.resolution());
    for (std::size_t n = from; n < to; ++n) {
        beforePage(n);
        if (n > from)
            writer.newPage();
        renderer.draw(painter, list[n], scale);
    }
    if (beforeEnd)
        beforeEnd();
    painter.end();
}

// Passes the writer's output on to the target until hold(); keeps what comes after, which
// the splice rewrites (the page tree and the cross-reference table come last).
class HoldingDevice : public QIODevice {
public:
    explicit HoldingDevice(QIODevice& target) : target_(target) { open(QIODevice::WriteOnly); }

    bool isSequential() const override { return true; }
    void hold() { holding_ = true; }
    qint64 passed() const { return passed_; }
    const QByteArray& held() const { return held_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (holding_) {
            held_.append(data, size);
            return size;
        }
        // A failed write is the target's to report (a checked device remembers it); the
        // count stays that of the writer, whose offsets the splice follows.
        target_.write(data, size);
        passed_ += size;
        return size;
    }

private:
    QIODevice& target_;
    bool holding_ = false;
    qint64 passed_ = 0;
    QByteArray held_;
};

// The second half of the pages, drawn into memory by a thread of its own.
class TailPart {
public:
    TailPart(const Document& document, const std::vector<int>& list, std::size_t from,
             PdfFlavour flavour)
        : thread_([this, &document, &list, from, flavour] { run(document, list, from, flavour); }) {
    }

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

    // Pages begun so far.
    int pagesBegun() {
        const std::lock_guard lock(mutex_);
        return done_;
    }

    // Waits for the last page, telling `progress` of each page begun meanwhile; throws what
    // the thread failed with.
    const QByteArray& finish(const std::function<void(int)>& progress) {
        std::unique_lock lock(mutex_);
        int told = -1;
        for (;;) {
            if (told != done_) {
                told = done_;
                lock.unlock();
                progress(told);
                lock.lock();
                continue;
            }
            if (finished_)
                break;
            changed_.wait(lock, [&] { return finished_ || done_ != told; });
        }
        lock.unlock();
        thread_.join();
        if (error_)
            std::rethrow_exception(error_);
        return pdf_;
    }

private:
    struct Stopped {};

    void run(const Document& document, const std::vector<int>& list, std::size_t from,
             PdfFlavour flavour) {
        try {
            QBuffer buffer(&pdf_);
            buffer.open(QIODevice::WriteOnly);
            drawPart(document, buffer, list, from, list.size(), flavour, [&](std::size_t n) {
                const std::lock_guard lock(mutex_);
                if (stop_)
                    throw Stopped{};
                done_ = static_cast<int>(n - from) + 1;
                changed_.notify_all();
            });
        } catch (const Stopped&) {
        } catch (...) {
            error_ = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    int done_ = 0; // pages begun
    bool finished_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
    QByteArray pdf_;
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
        drawPart(document, device, list, 0, list.size(), flavour,
                 [&](std::size_t n) { writing(n + 1); });
        return;
    }
    const std::size_t half = list.size() / 2;
    TailPart tail(document, list, half, flavour);
    HoldingDevice head(device);
    // One line per page, in order, as when one thread writes them all.
    std::size_t told = 0;
    auto begun = [&](std::size_t pages) {
        while (told < pages)
            writing(++told);
    };
    drawPart(
        document, head, list, 0, half, flavour,
        [&](std::size_t n) { begun(n + 1 + static_cast<std::size_t>(tail.pagesBegun())); },
        [&] { head.hold(); });
    const QByteArray& rest = tail.finish([&](int pages) { begun(half + pages); });
    splicePdf(device, head.passed(), head.held(), rest);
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
