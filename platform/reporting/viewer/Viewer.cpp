#include "platform/reporting/viewer/Viewer.h"

#include "platform/reporting/Page.h"
#include "platform/reporting/Printing.h"
#include "platform/reporting/Renderer.h"
#include "platform/reporting/Report.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

// The zoom of 100 %: the page at its real size on a screen of the forms' 96 dpi.
constexpr double kScreenDpi = 96.0;
constexpr int kMinPercentage = 10;
constexpr int kMaxPercentage = 400;
// Above this many pixels the page in view is drawn straight into the paint event (only
// the exposed part) instead of being kept as one image.
constexpr qint64 kMaxCachedPixels = 12'000'000;

} // namespace

Viewer::Viewer(QWidget* parent, const QString& name)
    : QAbstractScrollArea(parent), background_(160, 160, 160),
      pageColor_(palette().color(QPalette::Base)) {
    setObjectName(name);
    // The keyboard belongs to the window's controls (the page box scrolls the viewer).
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(kScrollStep);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    setStatus(QString());
}

Viewer::~Viewer() = default;

void Viewer::SetReport(rpt::Report* report) {
    if (report_ == report)
        return;
    if (report_)
        disconnect(report_, nullptr, this, nullptr);
    report_ = report;
    renderer_.reset();
    dropPageImage();
    current_ = 0;
    readyPages_ = 0;
    if (report_) {
        connect(report_, &rpt::Report::generationStarted, this, &Viewer::generationStarted);
        connect(report_, &rpt::Report::pageGenerated, this, &Viewer::pageReady);
        connect(report_, &rpt::Report::statusChanged, this, [this](const QString& status) {
            // The engine clears its status when it is done (successfully or not).
            if (status.isEmpty())
                generationEnded();
            else
                setStatus(status);
        });
        connect(report_, &QObject::destroyed, this, &Viewer::reportGone);
    }
    relayout();
    viewport()->update();
    setStatus(pageDescription());
    emit pageChanged();
}

const Document* Viewer::document() const {
    return report_ ? report_->document() : nullptr;
}

int Viewer::pageCount() const {
    const Document* doc = document();
    if (!doc)
        return 0;
    if (doc->isComplete())
        return doc->pageCount();
    return std::min(readyPages_, doc->pageCount());
}

void Viewer::generationStarted() {
    // The report is about to drop the pages shown: nothing of them may be used any more.
    renderer_.reset();
    dropPageImage();
    current_ = 0;
    readyPages_ = 0;
    relayout();
    viewport()->update();
}

void Viewer::pageReady(int pageNumber) {
    readyPages_ = std::max(readyPages_, pageNumber);
    if (pageNumber != 1)
        return;
    current_ = 0;
    relayout();
    verticalScrollBar()->setValue(0);
    emit pageChanged();
    // On screen now, whether or not the caller lets the event loop run while the rest is
    // generated.
    viewport()->repaint();
}

void Viewer::generationEnded() {
    // Page counts are known now (or, after a failure, there are no pages at all).
    if (!document())
        renderer_.reset();
    dropPageImage();
    current_ = std::clamp(current_, 0, std::max(0, pageCount() - 1));
    relayout();
    viewport()->update();
    setStatus(pageDescription());
}

void Viewer::reportGone() {
    renderer_.reset();
    dropPageImage();
    current_ = 0;
    relayout();
    viewport()->update();
    setStatus(QString());
    emit pageChanged();
}

void Viewer::setStatus(const QString& status) {
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged();
}

QString Viewer::pageDescription() const {
    const Document* doc = document();
    if (!doc || doc->pageCount() == 0 || !doc->isComplete() || !report_)
        return QString();
    return report_->pageSetDescPattern().arg(AbsolutePageNo()).arg(doc->pageCount());
}

void Viewer::SetZoomSetting(ZoomType setting) {
    zoomSetting_ = setting;
    relayout();
    viewport()->update();
}

void Viewer::SetZoomPercentage(int percentage) {
    zoomPercentage_ = std::clamp(percentage, kMinPercentage, kMaxPercentage);
    SetZoomSetting(zsPercentage);
}

void Viewer::setBackgroundColor(const QColor& color) {
    background_ = color;
    viewport()->update();
}

void Viewer::setPageColor(const QColor& color) {
    pageColor_ = color;
    dropPageImage();
    viewport()->update();
}

void Viewer::setDeadSpace(int pixels) {
    deadSpace_ = std::max(0, pixels);
    relayout();
    viewport()->update();
}

void Viewer::FirstPage() {
    showPage(0, 0);
}

void Viewer::PriorPage() {
    showPage(current_ - 1, current_ - 1);
}

void Viewer::NextPage() {
    showPage(current_ + 1, current_ + 1);
}

void Viewer::LastPage() {
    const int last = std::max(0, pageCount() - 1);
    showPage(last, last);
}

void Viewer::GotoPage(int pageNo) {
    showPage(pageNo - 1, pageNo - 1);
}

void Viewer::showPage(int index, int requested) {
    const int count = pageCount();
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    const bool moved = index != current_;
    if (moved) {
        current_ = index;
        dropPageImage();
        // Pages of one document share one paper: the zoom stays, the view starts at the top.
        verticalScrollBar()->setValue(0);
        viewport()->update();
        setStatus(pageDescription());
    }
    // A request beyond the pages tells its sender where it ended, so a page box showing
    // the number typed is put right.
    if (moved || requested != index)
        emit pageChanged();
}

void Viewer::relayout() {
    const Document* doc = document();
    if (!doc || doc->pageCount() == 0 || doc->pageWidth <= 0 || doc->pageHeight <= 0) {
        scale_ = 0;
        pageSize_ = QSize();
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    // The room of the viewport without scroll bars; it does not change when a bar comes or
    // goes, so the zoom never swings between two values.
    const QSize room = maximumViewportSize();
    const int space = 2 * deadSpace_;
    const double pw = doc->pageWidth;
    const double ph = doc->pageHeight;
    double scale = 0;
    switch (zoomSetting_) {
    case zsPageWidth: {
        scale = std::max(1, room.width() - space) / pw;
        if (ph * scale + space > room.height()) {
            // The page will be taller than the room: leave the vertical bar its place.
            const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
            scale = std::max(1, room.width() - space - bar) / pw;
        }
        break;
    }
    case zsWholePage:
        scale = std::min(std::max(1, room.width() - space) / pw,
                         std::max(1, room.height() - space) / ph);
        break;
    case zsPercentage:
        scale = PageRenderer::scaleForDpi(kScreenDpi) * zoomPercentage_ / 100.0;
        break;
    }
    const QSize size(std::max(1, static_cast<int>(std::lround(pw * scale))),
                     std::max(1, static_cast<int>(std::lround(ph * scale))));
    if (scale != scale_ || size != pageSize_)
        dropPageImage();
    scale_ = scale;
    pageSize_ = size;
    const QSize view = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, size.width() + space - view.width()));
    h->setPageStep(view.width());
    v->setRange(0, std::max(0, size.height() + space - view.height()));
    v->setPageStep(view.height());
}

QRect Viewer::pageRect() const {
    if (pageSize_.isEmpty())
        return QRect();
    const int contentWidth = pageSize_.width() + 2 * deadSpace_;
    const int viewWidth = viewport()->width();
    // Narrower than the view: centred across it.
    const int x = contentWidth <= viewWidth ? (viewWidth - pageSize_.width()) / 2
                                            : deadSpace_ - horizontalScrollBar()->value();
    const int y = deadSpace_ - verticalScrollBar()->value();
    return QRect(QPoint(x, y), pageSize_);
}

PageRenderer* Viewer::renderer() {
    const Document* doc = document();
    if (!doc)
        return nullptr;
    if (!renderer_)
        renderer_ = std::make_unique<PageRenderer>(*doc);
    return renderer_.get();
}

void Viewer::dropPageImage() {
    pageImage_ = QImage();
    imagePage_ = -1;
}

const QImage& Viewer::pageImage() {
    if (imagePage_ == current_ && !pageImage_.isNull())
        return pageImage_;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(pageSize_.width() * dpr)),
                       static_cast<int>(std::ceil(pageSize_.height() * dpr)));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(pageColor_);
    {
        QPainter painter(&image);
        renderer()->draw(painter, current_, scale_ * dpr);
    }
    image.setDevicePixelRatio(dpr);
    pageImage_ = std::move(image);
    imagePage_ = current_;
    return pageImage_;
}

void Viewer::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect page = pageRect();
    const Document* doc = document();
    const bool showing = doc && !page.isEmpty() && current_ < doc->pageCount() && renderer();
    // The ground around the page only: the page covers the rest.
    QRegion ground(event->rect());
    if (showing)
        ground -= page;
    for (const QRect& r : ground)
        painter.fillRect(r, background_);
    if (!showing || !event->rect().intersects(page))
        return;
    const qint64 pixels = qint64(page.width()) * page.height();
    if (pixels <= kMaxCachedPixels) {
        painter.drawImage(page.topLeft(), pageImage());
        return;
    }
    // Too big to keep: draw the exposed part only.
    painter.setClipRect(event->rect() & page);
    painter.fillRect(event->rect() & page, pageColor_);
    renderer()->draw(painter, current_, scale_, page.topLeft());
}

void Viewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void Viewer::wheelEvent(QWheelEvent* event) {
    QScrollBar* v = verticalScrollBar();
    const int dy = event->angleDelta().y();
    const bool down = dy < 0 && v->value() == v->maximum() && current_ + 1 < pageCount();
    const bool up = dy > 0 && v->value() == 0 && current_ > 0;
    if (!down && !up) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    if (down) {
        NextPage();
        v->setValue(0);
    } else {
        PriorPage();
        v->setValue(v->maximum());
    }
}

void Viewer::scrollContentsBy(int, int) {
    // The page may be centred in one direction and scrolled in the other: repaint whole.
    viewport()->update();
}

bool Viewer::Print() {
    if (!report_)
        return false;
    const Document* doc = report_->document();
    if (!doc || !doc->isComplete() || report_->isGenerating())
        return report_->print(this);
    // The print's last word stays (where a file went); an empty one gives the page back.
    const bool printed = printWithDialog(
        *doc, this, AbsolutePageNo(), report_->outputOptions(), [this](const QString& status) {
            setStatus(status.isEmpty() ? pageDescription() : status);
        });
    if (!printed)
        setStatus(pageDescription());
    return printed;
}

} // namespace rpt
